// The grid plan's pages: a heading that says how the measures read, the zones in a
// light tint, the grid, and each set-out point with its measure in centimetres: a
// crossing's distance along its line from the nearest grid point, a point between
// lines its offsets from the lower left corner of its cell.
#include "output/gridPlanDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "output/templateDrawing.h"
#include "output/templateFonts.h"

namespace {

struct PageMap {
    Box2d ground;
    double left = 0.0, top = 0.0, mmPerMetre = 0.0;
    Point2d operator()(double x, double y) const {
        return {left + (x - ground.x0) * mmPerMetre, top + (ground.y1 - y) * mmPerMetre};
    }
};

void setFont(cairo_t* cr, double size, bool bold) {
    if (cairo_font_face_t* face = templateFace(bold))
        cairo_set_font_face(cr, face);
    else
        cairo_select_font_face(cr, templateFont, CAIRO_FONT_SLANT_NORMAL,
                               bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

double textWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}

// Text with its baseline at y, starting at x or centred on it.
void showText(cairo_t* cr, double x, double y, const std::string& text, bool centred = false) {
    cairo_move_to(cr, centred ? x - 0.5 * textWidth(cr, text) : x, y);
    cairo_show_text(cr, text.c_str());
}

std::string metres(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", std::round(value * 100.0) / 100.0);
    return text;
}

int64_t centimetres(double metres) {
    return static_cast<int64_t>(std::llround(metres * 100.0));
}

// The plan's zones share one grid (planTemplates): the half metre's, or the metre's.
bool anyFine(const TemplateJob& job) {
    return !job.setOut.empty() && job.setOut.front().spacing < wideGrid;
}

void drawHeading(cairo_t* cr, const TemplateJob& job, std::size_t page) {
    const GridSheets& sheets = job.gridSheets;
    cairo_set_source_rgb(cr, 0, 0, 0);
    setFont(cr, 3.2, true);
    const std::string title = "Malha de locacao " + sheetName(sheets.pages[page]) + ", folha " +
                              std::to_string(page + 1) + " de " +
                              std::to_string(sheets.pages.size()) +
                              ", escala 1:" + std::to_string(sheets.scale);
    showText(cr, gridPageMargin, gridPageMargin + 3.5, title);
    setFont(cr, 2.0, false);
    const std::string lines = anyFine(job) ? "Linhas a cada metro (tracejadas a cada 50 cm)"
                                           : std::string("Linhas a cada metro");
    showText(cr, gridPageMargin, gridPageMargin + 7.0,
             lines +
                 ", em metros do canto inferior esquerdo do pavimento. Nos cruzamentos: cm "
                 "ao longo da linha, do ponto");
    showText(cr, gridPageMargin, gridPageMargin + 9.6,
             "da malha mais proximo; entre as linhas, (x;y): cm do canto inferior esquerdo da "
             "celula. Una os pontos em linha reta, na ordem da linha desenhada.");
}

// The zones as the plan shows them, in a light tint: what the points set out.
void drawZones(cairo_t* cr, const Pavement& pavement, const PageMap& map) {
    const double m = pavement.realScale->metresPerPixel;
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    for (const Zone& zone : pavement.zones) {
        for (const std::vector<Point2>& ring : zone.rings) {
            for (std::size_t k = 0; k < ring.size(); ++k) {
                const Point2d p = map(ring[k].x * m, ring[k].y * m);
                k == 0 ? cairo_move_to(cr, p.x, p.y) : cairo_line_to(cr, p.x, p.y);
            }
            cairo_close_path(cr);
        }
        const StoneColour& colour = pavement.palette[zone.colour];
        auto mix = [](uint8_t value) { return 1.0 - 0.3 * (1.0 - value / 255.0); };
        cairo_set_source_rgb(cr, mix(colour.red), mix(colour.green), mix(colour.blue));
        cairo_fill(cr);
    }
}

// A metre's line solid, a half metre's lighter and dashed.
void strokeGridLine(cairo_t* cr, Point2d low, Point2d high, bool metre) {
    cairo_set_line_width(cr, metre ? 0.3 : 0.15);
    const double dash[] = {1.5, 1.0};
    cairo_set_dash(cr, dash, metre ? 0 : 2, 0.0);
    cairo_move_to(cr, low.x, low.y);
    cairo_line_to(cr, high.x, high.y);
    cairo_stroke(cr);
}

void drawGrid(cairo_t* cr, const TemplateJob& job, const PageMap& map) {
    const Box2d& g = map.ground;
    const bool fine = anyFine(job);
    for (int64_t k = centimetres(g.x0); k <= centimetres(g.x1); k += 50) {
        if (k % 100 != 0 && !fine) continue;
        const double x = static_cast<double>(k) / 100.0;
        const Point2d low = map(x, g.y0), high = map(x, g.y1);
        strokeGridLine(cr, low, high, k % 100 == 0);
    }
    for (int64_t k = centimetres(g.y0); k <= centimetres(g.y1); k += 50) {
        if (k % 100 != 0 && !fine) continue;
        const double y = static_cast<double>(k) / 100.0;
        const Point2d low = map(g.x0, y), high = map(g.x1, y);
        strokeGridLine(cr, low, high, k % 100 == 0);
    }
    cairo_set_dash(cr, nullptr, 0, 0.0);
}

// The lines' coordinates left of and below the drawing.
void drawGridLabels(cairo_t* cr, const TemplateJob& job, const PageMap& map) {
    const Box2d& g = map.ground;
    const int64_t step = anyFine(job) ? 50 : 100;
    cairo_set_source_rgb(cr, 0, 0, 0);
    setFont(cr, 2.2, false);
    for (int64_t k = centimetres(g.x0); k <= centimetres(g.x1); k += step) {
        const Point2d at = map(static_cast<double>(k) / 100.0, g.y0);
        showText(cr, at.x, at.y + 3.5, metres(static_cast<double>(k) / 100.0), true);
    }
    for (int64_t k = centimetres(g.y0); k <= centimetres(g.y1); k += step) {
        const Point2d at = map(g.x0, static_cast<double>(k) / 100.0);
        const std::string text = metres(static_cast<double>(k) / 100.0);
        showText(cr, at.x - 1.0 - textWidth(cr, text), at.y + 0.8, text);
    }
}

std::string measure(const SetOutPoint& point, double spacing) {
    if (point.kind == PointKind::crossing) return std::to_string(std::abs(point.alongCm));
    const int64_t step = centimetres(spacing);
    const int64_t x = centimetres(point.at.x), y = centimetres(point.at.y);
    const auto offset = [step](int64_t v) {
        return v - static_cast<int64_t>(std::floor(static_cast<double>(v) / step)) * step;
    };
    return "(" + std::to_string(offset(x)) + ";" + std::to_string(offset(y)) + ")";
}

// A measure's place beside its point: the first of the places round it that keeps
// clear of the measures placed before and of every point, or failing that the one
// that covers least of them. A crossing on a vertical line is read beside it, on a
// horizontal line above or below it.
struct LabelPlacer {
    std::vector<Box2d> taken;  // page millimetres, y down
    static double covered(const Box2d& a, const Box2d& b) {
        const Box2d shared = overlap(a, b);
        return isEmpty(shared) ? 0.0 : (shared.x1 - shared.x0) * (shared.y1 - shared.y0);
    }
    Box2d place(Point2d p, double width, double height, bool besideFirst) {
        const double gap = 0.7;
        const Point2d beside[] = {{p.x + gap, p.y - 0.5 * height},
                                  {p.x - gap - width, p.y - 0.5 * height}};
        const Point2d aboveBelow[] = {{p.x - 0.5 * width, p.y - gap - height},
                                      {p.x - 0.5 * width, p.y + gap}};
        const Point2d corners[] = {{p.x + gap, p.y - gap - height},
                                   {p.x + gap, p.y + gap},
                                   {p.x - gap - width, p.y - gap - height},
                                   {p.x - gap - width, p.y + gap}};
        std::vector<Point2d> tops;
        for (const Point2d& q : besideFirst ? beside : aboveBelow) tops.push_back(q);
        for (const Point2d& q : besideFirst ? aboveBelow : beside) tops.push_back(q);
        for (const Point2d& q : corners) tops.push_back(q);
        Box2d best{};
        double least = INFINITY;
        for (const Point2d& top : tops) {
            const Box2d box{top.x, top.y, top.x + width, top.y + height};
            double sum = 0.0;
            for (const Box2d& other : taken) sum += covered(box, other);
            if (sum < least) {
                least = sum;
                best = box;
            }
            if (sum == 0.0) break;
        }
        taken.push_back(best);
        return best;
    }
};

constexpr double measureSize = 1.7;  // mm: about 5 points
constexpr double dotRadius = 0.45;

void drawPoints(cairo_t* cr, const TemplateJob& job, const PageMap& map) {
    // A joining line runs within one cell of the grid: one of its ends is at most a
    // metre past the page. A point just past the edge is shown with its measure.
    const Box2d& g = map.ground;
    auto within = [&](Point2d p, double reach) {
        return p.x >= g.x0 - reach && p.x <= g.x1 + reach && p.y >= g.y0 - reach &&
               p.y <= g.y1 + reach;
    };
    auto near = [&](Point2d p) { return within(p, wideGrid); };
    // The joining lines, each zone's rings closed.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 0.25);
    for (const ZoneSettingOut& zone : job.setOut)
        for (const SetOutRing& ring : zone.rings) {
            for (std::size_t k = 0; k < ring.size(); ++k) {
                const SetOutPoint& a = ring[k];
                const SetOutPoint& b = ring[(k + 1) % ring.size()];
                if (!near(a.at) && !near(b.at)) continue;
                const Point2d p = map(a.at.x, a.at.y), q = map(b.at.x, b.at.y);
                cairo_move_to(cr, p.x, p.y);
                cairo_line_to(cr, q.x, q.y);
            }
        }
    cairo_stroke(cr);

    // The points, once each: a border two zones share is set out once.
    struct Shown {
        const SetOutPoint* point;
        double spacing;
    };
    std::vector<Shown> points;
    std::set<std::tuple<int64_t, int64_t>> seen;
    for (const ZoneSettingOut& zone : job.setOut)
        for (const SetOutRing& ring : zone.rings)
            for (const SetOutPoint& point : ring)
                if (within(point.at, 0.05) &&
                    seen.insert({centimetres(point.at.x), centimetres(point.at.y)}).second)
                    points.push_back({&point, zone.spacing});
    LabelPlacer placer;
    for (const Shown& shown : points) {
        const Point2d p = map(shown.point->at.x, shown.point->at.y);
        placer.taken.push_back(
            {p.x - dotRadius, p.y - dotRadius, p.x + dotRadius, p.y + dotRadius});
        cairo_new_sub_path(cr);
        cairo_arc(cr, p.x, p.y, dotRadius, 0.0, 2.0 * M_PI);
        if (shown.point->kind == PointKind::crossing) {
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_fill(cr);
        } else {
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_set_line_width(cr, 0.15);
            cairo_stroke(cr);
        }
    }
    // The measures on a white ground, legible over the lines they sit on.
    setFont(cr, measureSize, false);
    for (const Shown& shown : points) {
        const SetOutPoint& point = *shown.point;
        const std::string text = measure(point, shown.spacing);
        const Point2d p = map(point.at.x, point.at.y);
        const double height = measureSize;  // from the ascent to the descent
        const bool beside = point.kind != PointKind::crossing || point.vertical;
        const Box2d box = placer.place(p, textWidth(cr, text), height, beside);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, box.x0 - 0.15, box.y0 - 0.15, box.x1 - box.x0 + 0.3,
                        box.y1 - box.y0 + 0.3);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        showText(cr, box.x0, box.y0 + 0.8 * measureSize, text);
    }
}

}  // namespace

void drawGridPage(cairo_t* cr, const Pavement& pavement, const TemplateJob& job, std::size_t page) {
    cairo_identity_matrix(cr);
    cairo_scale(cr, pointsPerMm, pointsPerMm);
    const GridSheets& sheets = job.gridSheets;
    PageMap map;
    map.ground = gridPageGround(sheets, sheets.pages[page]);
    map.left = sheets.drawLeft;
    map.top = sheets.drawTop;
    map.mmPerMetre = 1000.0 / sheets.scale;
    const double width = sheets.tileWidth * map.mmPerMetre;
    const double height = sheets.tileHeight * map.mmPerMetre;

    drawHeading(cr, job, page);
    cairo_save(cr);
    // A label of a point near the edge may run a little past it, never to the margin.
    cairo_rectangle(cr, map.left - 1.0, map.top - 1.0, width + 4.0, height + 2.0);
    cairo_clip(cr);
    drawZones(cr, pavement, map);
    cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
    drawGrid(cr, job, map);
    drawPoints(cr, job, map);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 0.3);
    cairo_rectangle(cr, map.left, map.top, width, height);
    cairo_stroke(cr);
    drawGridLabels(cr, job, map);
}
