// The templates' pages: the setting-out plan and the moldes' sheets, drawn with
// cairo in millimetres. Text is cairo's own (show_text), so that a PDF reader can
// search it and copy it.
#include "output/templateDrawing.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>

#include "geometry/clipRing.h"
#include "image/stoneColours.h"
#include "layout/stoneSizing.h"
#include "output/templateFonts.h"
#include "site/labelPlacement.h"
#include "site/moldePlacement.h"

namespace {

// Millimetres from the page's top-left corner, y down.
using PagePoint = Point2d;

enum class Align { left, centre, right };

std::string format(const char* pattern, double a, double b = 0.0) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// As the order prints it, so that the plan and the order's file agree to the digit.
std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Glyphs where the font puts them: unhinted, their advances unrounded. A recording
// surface would otherwise round them to its units, here whole millimetres.
void setFont(cairo_t* cr, double size, bool bold) {
    static cairo_font_options_t* const unhinted = [] {
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        return options;
    }();
    cairo_set_font_options(cr, unhinted);
    // The faces opened before any file was begun; a caller that set up none (the
    // tests that draw pages directly) gets the font by name.
    if (cairo_font_face_t* face = templateFace(bold))
        cairo_set_font_face(cr, face);
    else
        cairo_select_font_face(cr, templateFont, CAIRO_FONT_SLANT_NORMAL,
                               bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

double textWidth(cairo_t* cr, const std::string& text, double size, bool bold = false) {
    setFont(cr, size, bold);
    const std::string shown = printableText(text);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, shown.c_str(), &extents);
    return extents.x_advance;
}

// Text on its baseline at y; x is its left end, middle or right end.
void showText(cairo_t* cr, double x, double y, const std::string& text, double size,
              Align align = Align::left, bool bold = false) {
    const double width = textWidth(cr, text, size, bold);
    const double left = align == Align::left     ? x
                        : align == Align::centre ? x - 0.5 * width
                                                 : x - width;
    const std::string shown = printableText(text);
    cairo_move_to(cr, left, y);
    cairo_show_text(cr, shown.c_str());
}

// Text on a white ground, legible over any stone colour.
void showLabel(cairo_t* cr, double x, double y, const std::string& text, double size, Align align) {
    const double width = textWidth(cr, text, size);
    const double left = align == Align::left ? x : x - width;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, left - 0.3, y - 0.8 * size, width + 0.6, 1.05 * size);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    showText(cr, left, y, text, size);
}

// The longest head of text that fits the width, with "..." when cut.
std::string fitted(cairo_t* cr, const std::string& text, double size, double width) {
    if (textWidth(cr, text, size) <= width) return text;
    std::string cut = text;
    while (!cut.empty() && textWidth(cr, cut + "...", size) > width) cut.pop_back();
    return cut + "...";
}

void setStoneColour(cairo_t* cr, const StoneColour& colour, double tint = 1.0) {
    // tint 1: the colour itself; below it, mixed with the paper's white.
    auto mix = [tint](uint8_t value) { return 1.0 - tint * (1.0 - value / 255.0); };
    cairo_set_source_rgb(cr, mix(colour.red), mix(colour.green), mix(colour.blue));
}

void line(cairo_t* cr, PagePoint a, PagePoint b, double width) {
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    cairo_stroke(cr);
}

// A segment added to the path: a page's many short lines go out in one stroke, as
// each stroke costs the PDF surface far more than its points.
void segment(cairo_t* cr, PagePoint a, PagePoint b) {
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
}

// A zone's rings as one path, through a map from pixels to the page.
template <typename Map>
void zonePath(cairo_t* cr, const std::vector<std::vector<Point2>>& rings, Map toPage) {
    for (const std::vector<Point2>& ring : rings) {
        for (std::size_t k = 0; k < ring.size(); ++k) {
            const PagePoint p = toPage(ring[k].x, ring[k].y);
            k == 0 ? cairo_move_to(cr, p.x, p.y) : cairo_line_to(cr, p.x, p.y);
        }
        cairo_close_path(cr);
    }
}

std::string metres(double value) {
    return format("%g", std::round(value * 1e6) / 1e6);
}

// ---- The plan

// Where the pavement lies on the plan's page: metres on the ground to the page.
struct PlanMap {
    double left = 0.0, bottom = 0.0;  // the pavement's bottom-left corner on the page
    double mmPerMetre = 0.0;
    double width = 0.0, height = 0.0;  // the drawing, mm
    PagePoint operator()(double x, double y) const {
        return {left + x * mmPerMetre, bottom - y * mmPerMetre};
    }
};

constexpr double planText = 2.4;  // mm: about 7 points

void drawPlanZones(cairo_t* cr, const Pavement& pavement, const TemplateJob& job,
                   const PlanMap& map) {
    const double m = pavement.realScale->metresPerPixel;
    auto toPage = [&](double x, double y) { return map(x * m, y * m); };
    // Zones smaller than a stone have no rings: the ground shows where they lie.
    const PagePoint corner = map(0.0, 0.0);
    cairo_rectangle(cr, corner.x, corner.y - map.height, map.width, map.height);
    if (job.ground >= 0)
        setStoneColour(cr, pavement.palette[static_cast<std::size_t>(job.ground)]);
    else
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    for (const Zone& zone : pavement.zones) {
        zonePath(cr, zone.rings, toPage);
        setStoneColour(cr, pavement.palette[zone.colour]);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
        cairo_set_line_width(cr, 0.12);
        cairo_stroke(cr);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 0.3);
    cairo_rectangle(cr, corner.x, corner.y - map.height, map.width, map.height);
    cairo_stroke(cr);
}

// Lines every `spacing` metres from the bottom-left corner, labelled below and left.
void drawPlanGrid(cairo_t* cr, const PlanMap& map, double widthMetres, double heightMetres,
                  double spacing) {
    cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
    for (int k = 0; k * spacing <= widthMetres + 1e-9; ++k) {
        const PagePoint low = map(k * spacing, 0.0), high = map(k * spacing, heightMetres);
        line(cr, low, high, 0.12);
    }
    for (int k = 0; k * spacing <= heightMetres + 1e-9; ++k) {
        const PagePoint low = map(0.0, k * spacing), high = map(widthMetres, k * spacing);
        line(cr, low, high, 0.12);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (int k = 0; k * spacing <= widthMetres + 1e-9; ++k) {
        const PagePoint at = map(k * spacing, 0.0);
        showText(cr, at.x, at.y + 1.5 + planText, metres(k * spacing), planText, Align::centre);
    }
    for (int k = 0; k * spacing <= heightMetres + 1e-9; ++k) {
        const PagePoint at = map(0.0, k * spacing);
        showText(cr, at.x - 1.5, at.y + 0.35 * planText, metres(k * spacing), planText,
                 Align::right);
    }
}

// Where each zone is set out from, as the plan, the table and the moldes give it:
// a zone a molde serves takes the molde's points laid onto it.
struct ZoneSetting {
    ZonePlacement placement;
    int molde = -1;     // index in the job, -1 for the ground's zones and the grid's
    bool grid = false;  // set out from the grid plan
};
// The settings of the zones first .. last - 1 (all of them by default).
std::vector<ZoneSetting> zoneSettings(const Pavement& pavement, const TemplateJob& job,
                                      std::size_t first = 0, std::size_t last = SIZE_MAX) {
    last = std::min(last, pavement.zones.size());
    std::vector<ZoneSetting> settings;
    for (std::size_t z = first; z < last; ++z)
        settings.push_back({ownPlacement(pavement.zones[z]), -1});
    for (std::size_t m = 0; m < job.moldes.size(); ++m) {
        const Molde& molde = job.moldes[m].molde;
        for (std::size_t k = 0; k < molde.zones.size(); ++k) {
            const std::size_t z = static_cast<std::size_t>(molde.zones[k]);
            if (z < first || z >= last) continue;
            settings[z - first] = {moldePlacement(pavement.zones, molde, k), static_cast<int>(m)};
        }
    }
    for (const ZoneSettingOut& zone : job.setOut) {
        const auto z = static_cast<std::size_t>(zone.zone);
        if (z >= first && z < last) settings[z - first].grid = true;
    }
    return settings;
}

constexpr double planLabelSize = 1.8;  // mm

// A label's box around its text, as a PDF reader measures the text: the font's
// ascent above the baseline and its descent below.
constexpr double labelAscent = 0.95, labelDescent = 0.27;

std::string planLabelText(const Zone& zone, const ZoneSetting& setting, double m, bool full) {
    if (!full) return zoneName(zone);
    const std::string lay = layText(setting.placement.lay);
    return zoneName(zone) +
           format(" (%.2f; %.2f)", setting.placement.reference.x * m,
                  setting.placement.reference.y * m) +
           (lay.empty() ? "" : " " + lay) + (setting.grid ? " malha" : "");
}

// Each zone's label placed clear of the others and of the outlines where room allows:
// in full (its id, its reference point, how its molde is laid or that the grid sets it
// out), or, when they do not all fit so, its id alone, and the table of zones on pages
// of their own.
struct PlanLabels {
    std::vector<std::string> texts;
    std::vector<PlacedLabel> placed;
    bool full = true;
};

PlanLabels placePlanLabels(cairo_t* cr, const Pavement& pavement,
                           const std::vector<ZoneSetting>& settings, const PlanMap& map) {
    const double m = pavement.realScale->metresPerPixel, size = planLabelSize;
    LabelScene scene;
    scene.bounds = {map.left, map.bottom - map.height, map.left + map.width, map.bottom};
    for (const ZoneSetting& setting : settings) {
        const PagePoint at =
            map(setting.placement.reference.x * m, setting.placement.reference.y * m);
        scene.keepClear.push_back({at.x - 0.7, at.y - 0.7, at.x + 0.7, at.y + 0.7});
    }
    for (const Zone& zone : pavement.zones)
        for (const std::vector<Point2>& ring : zone.rings)
            for (std::size_t k = 0; k < ring.size(); ++k) {
                const Point2 a = ring[k], b = ring[(k + 1) % ring.size()];
                scene.outline.push_back(map(a.x * m, a.y * m));
                scene.outline.push_back(map(b.x * m, b.y * m));
            }
    PlanLabels labels;
    for (bool full : {true, false}) {
        labels.full = full;
        labels.texts.clear();
        std::vector<LabelRequest> requests;
        for (std::size_t z = 0; z < pavement.zones.size(); ++z) {
            labels.texts.push_back(planLabelText(pavement.zones[z], settings[z], m, full));
            const PagePoint at =
                map(settings[z].placement.reference.x * m, settings[z].placement.reference.y * m);
            requests.push_back({at, textWidth(cr, labels.texts.back(), size) + 0.6,
                                (labelAscent + labelDescent) * size + 0.2});
        }
        labels.placed = placeLabels(requests, scene);
        if (std::all_of(labels.placed.begin(), labels.placed.end(),
                        [](const PlacedLabel& label) { return label.placed; }))
            break;
    }
    return labels;
}

// Each zone's reference point, and its label where it was placed, on a white ground,
// with a line back to its point when it stands away from it.
void drawPlanReferences(cairo_t* cr, const Pavement& pavement,
                        const std::vector<ZoneSetting>& settings, const PlanLabels& labels,
                        const PlanMap& map) {
    const double m = pavement.realScale->metresPerPixel, size = planLabelSize;
    for (std::size_t z = 0; z < pavement.zones.size(); ++z) {
        const PagePoint at =
            map(settings[z].placement.reference.x * m, settings[z].placement.reference.y * m);
        const PlacedLabel& label = labels.placed[z];
        if (label.placed && label.leader) {
            cairo_set_source_rgb(cr, 0, 0, 0);
            line(cr, at, nearestOnBox(label.box, at), 0.1);
        }
        cairo_new_path(cr);  // not from where the last text ended
        cairo_arc(cr, at.x, at.y, 0.6, 0.0, 2.0 * M_PI);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 0.15);
        cairo_stroke(cr);
    }
    for (std::size_t z = 0; z < pavement.zones.size(); ++z) {
        const PlacedLabel& label = labels.placed[z];
        if (!label.placed) continue;
        const LabelBox& box = label.box;
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        showText(cr, box.x0 + 0.3, box.y0 + 0.1 + labelAscent * size, labels.texts[z], size);
    }
}

// One row of the legend: its cells, and where each column ends or starts.
struct LegendRow {
    const StoneColour* colour = nullptr;  // a swatch; none for the header and the total
    std::string cells[4];
    bool bold = false;
};

std::vector<LegendRow> legendRows(const Pavement& pavement, const StoneOrder& order) {
    std::vector<LegendRow> rows;
    rows.push_back({nullptr, {"cor", "a pavimentar", "pedras", "toneladas"}, true});
    auto cells = [](const std::string& name, const OrderLine& line) {
        LegendRow row;
        row.cells[0] = name;
        row.cells[1] = fixed(line.areaToPave, areaDecimals) + " m2";
        row.cells[2] = std::to_string(line.stones);
        row.cells[3] = fixed(line.tonnes, tonneDecimals) + " t";
        return row;
    };
    for (const OrderLine& line : order.lines) {
        const StoneColour& colour = pavement.palette[static_cast<std::size_t>(line.colour)];
        LegendRow row = cells(colourLabel(colour) + " (" + stoneKind(colour).name + ")", line);
        row.colour = &colour;
        rows.push_back(row);
    }
    LegendRow total = cells("total", order.total);
    total.bold = true;
    rows.push_back(total);
    return rows;
}

// What the tonnes count besides the stones' faces: their depth and the waste.
std::string depthAndWasteText(const StoneOrder& order) {
    return format("Toneladas com altura %.2f cm", order.stoneDepth * 100.0) +
           (order.depthGiven ? "" : " (cubos)") + " e perda " + format("%g%%", order.wastePercent);
}

void drawLegend(cairo_t* cr, const Pavement& pavement, const StoneOrder& order, double left,
                double top, double width, double lineHeight) {
    const std::vector<LegendRow> rows = legendRows(pavement, order);
    double size = 0.68 * lineHeight;
    // Column widths from their widest cell; the whole shrunk to the room it has.
    double widths[4] = {};
    for (const LegendRow& row : rows)
        for (int c = 0; c < 4; ++c)
            widths[c] = std::max(widths[c], textWidth(cr, row.cells[c], size, row.bold));
    const double swatch = 1.2 * size, gap = 2.5;
    double total = swatch + 1.0 + widths[0] + widths[1] + widths[2] + widths[3] + 3 * gap;
    const double shrink = std::min(1.0, width / total);
    size *= shrink;
    for (double& w : widths) w *= shrink;
    // The name left-aligned, the numbers right-aligned at their column's end.
    const double nameLeft = left + (swatch + 1.0) * shrink;
    double ends[4];
    ends[0] = nameLeft + widths[0];
    for (int c = 1; c < 4; ++c) ends[c] = ends[c - 1] + gap * shrink + widths[c];
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const LegendRow& row = rows[r];
        const double baseline = top + (r + 1) * lineHeight - 0.3 * lineHeight;
        if (row.colour) {
            cairo_rectangle(cr, left, baseline - 0.8 * size, swatch * shrink, 0.9 * size);
            setStoneColour(cr, *row.colour);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_set_line_width(cr, 0.1);
            cairo_stroke(cr);
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        showText(cr, nameLeft, baseline, row.cells[0], size, Align::left, row.bold);
        for (int c = 1; c < 4; ++c)
            showText(cr, ends[c], baseline, row.cells[c], size, Align::right, row.bold);
    }
    // Under the total, what its tonnes count besides the faces.
    const double baseline = top + (rows.size() + 1) * lineHeight - 0.3 * lineHeight;
    showText(cr, nameLeft, baseline, fitted(cr, depthAndWasteText(order), size, width), size);
}

// A bar of `length` metres at 1:scale in four parts, black and white in turn.
void drawPlanScaleBar(cairo_t* cr, double left, double baseline, double length, int scale) {
    const double barLength = length * 1000.0 / scale, part = barLength / 4.0;
    for (int k = 0; k < 4; ++k) {
        cairo_rectangle(cr, left + k * part, baseline - 1.6, part, 1.2);
        cairo_set_source_rgb(cr, k % 2 ? 1.0 : 0.0, k % 2 ? 1.0 : 0.0, k % 2 ? 1.0 : 0.0);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 0.12);
        cairo_stroke(cr);
    }
    const double size = 0.8 * planText;
    showText(cr, left, baseline + 1.9, "0", size, Align::centre);
    showText(cr, left + 2 * part, baseline + 1.9, metres(length / 2.0), size, Align::centre);
    showText(cr, left + barLength, baseline + 1.9, metres(length) + " m", size, Align::left);
}

std::string jointText(const StoneOrder& order) {
    return format("Juntas: %.1f mm", order.jointWidth * 1000.0);
}

void drawTitleBlock(cairo_t* cr, const Pavement& pavement, const TemplateRequest& request,
                    const TemplateJob& job, const StoneOrder& order, const PlanFrame& frame,
                    const std::string& zonesText, double left, double width, double lineHeight) {
    const RealScale& scale = *pavement.realScale;
    const double size = 0.68 * lineHeight, top = frame.blockTop;
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 0.25);
    cairo_rectangle(cr, left, top, width, frame.pageHeight - planMargin - top);
    cairo_stroke(cr);
    const double spacing =
        spacingPerStoneSize * static_cast<double>(scale.stoneSize) * scale.metresPerPixel;
    const std::vector<std::string> lines = {
        "Imagem: " + request.pictureName,
        format("Pavimento: %.3f m x %.3f m", pavement.width * scale.metresPerPixel,
               pavement.height * scale.metresPerPixel),
        format("Espacamento das pedras: %.2f cm", spacing * 100.0),
        jointText(order),
        request.seed ? "Semente: " + std::to_string(*request.seed)
                     : std::string("Semente: do relogio (sem --seed)"),
        "Moldes: " + std::to_string(job.moldes.size()) + ", em " +
            std::to_string(job.moldeSheetCount) + " folhas " + paperName(job.paper) +
            (job.setOut.empty()
                 ? std::string()
                 : "; malha: " + std::to_string(job.gridSheets.pages.size()) + " folhas"),
        zonesText,
        "Imprima em tamanho real (100%, sem ajustar a pagina)",
        "e confira a barra de 10 cm de cada folha.",
    };
    const double inner = left + 2.0, room = width - 4.0;
    double baseline = top + lineHeight;
    showText(cr, inner, baseline, "TESSELMAR - planta de locacao", size, Align::left, true);
    for (const std::string& text : lines) {
        baseline += lineHeight;
        showText(cr, inner, baseline, fitted(cr, text, size, room), size);
    }
    baseline += lineHeight;
    const std::string scaleText = "Escala 1:" + std::to_string(frame.scale);
    showText(cr, inner, baseline, scaleText, size, Align::left, true);
    const double barLeft = inner + textWidth(cr, scaleText, size, true) + 4.0;
    const double barRoom = std::max(5.0, left + width - barLeft - 12.0);
    drawPlanScaleBar(cr, barLeft, baseline, scaleBarLength(frame.scale, barRoom), frame.scale);
}

constexpr int titleLines = 12;  // the title block's lines, its scale bar's included
constexpr double titleWidth = 80.0;

double planLineHeight(const Pavement& pavement, Paper paper) {
    const double rows =
        std::max<double>(static_cast<double>(pavement.palette.size()) + 3.0, titleLines);
    // A long palette shrinks the lines rather than the drawing.
    const double room = 0.4 * paperSize(paper).width;
    return std::min(3.6, room / rows);
}

// ---- The table of zones

constexpr double tableLine = 4.0;  // mm a row

std::size_t tableRowsPerPage(const PlanFrame& frame) {
    const double room = frame.pageHeight - 2.0 * planMargin - planHeading - 2.0 * tableLine;
    return std::max<std::size_t>(1, static_cast<std::size_t>(room / tableLine));
}

// ---- A molde's sheet

constexpr double cutLine = 0.4;  // mm: the outline the crew cuts along

// Where the sheet's window lies: millimetres on the ground to the page.
struct SheetMap {
    BoxMm window;
    SheetFrame frame;
    PagePoint operator()(double x, double y) const {
        return {frame.windowLeft + (x - window.x0), frame.windowTop + (window.y1 - y)};
    }
};

// Points on the ground as a path on the sheet.
void pathThrough(cairo_t* cr, const std::vector<PointMm>& points, bool closed,
                 const SheetMap& map) {
    if (points.size() < 2) return;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const PagePoint p = map(points[k].x, points[k].y);
        k == 0 ? cairo_move_to(cr, p.x, p.y) : cairo_line_to(cr, p.x, p.y);
    }
    if (closed) cairo_close_path(cr);
}

// Crosshair targets in the strips this sheet shares with its neighbours, at the same
// places on the ground on both sheets, so that the two lie one over the other.
void drawRegistration(cairo_t* cr, const SheetMap& map, const SheetGrid& grid, SheetCell cell) {
    const BoxMm& w = map.window;
    const double half = 0.5 * sheetOverlap;
    std::vector<std::pair<double, double>> marks;
    for (double f : {1.0 / 3.0, 2.0 / 3.0}) {
        const double y = w.y0 + f * (w.y1 - w.y0), x = w.x0 + f * (w.x1 - w.x0);
        if (cell.column > 0) marks.push_back({w.x0 + half, y});
        if (cell.column + 1 < grid.columns) marks.push_back({w.x1 - half, y});
        if (cell.row > 0) marks.push_back({x, w.y1 - half});
        if (cell.row + 1 < grid.rows) marks.push_back({x, w.y0 + half});
    }
    cairo_new_path(cr);
    for (const auto& [x, y] : marks) {
        const PagePoint at = map(x, y);
        cairo_new_sub_path(cr);
        cairo_arc(cr, at.x, at.y, 2.5, 0.0, 2.0 * M_PI);
        segment(cr, {at.x - 3.5, at.y}, {at.x + 3.5, at.y});
        segment(cr, {at.x, at.y - 3.5}, {at.x, at.y + 3.5});
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 0.18);
    cairo_stroke(cr);
    // Where a neighbour's paper will end once the sheets are laid together.
    if (cell.column > 0)
        segment(cr, map(w.x0 + sheetOverlap, w.y0), map(w.x0 + sheetOverlap, w.y1));
    if (cell.column + 1 < grid.columns)
        segment(cr, map(w.x1 - sheetOverlap, w.y0), map(w.x1 - sheetOverlap, w.y1));
    if (cell.row > 0) segment(cr, map(w.x0, w.y1 - sheetOverlap), map(w.x1, w.y1 - sheetOverlap));
    if (cell.row + 1 < grid.rows)
        segment(cr, map(w.x0, w.y0 + sheetOverlap), map(w.x1, w.y0 + sheetOverlap));
    const double dash = 1.5;
    cairo_set_dash(cr, &dash, 1, 0.0);
    cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
    cairo_set_line_width(cr, 0.12);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0.0);
}

// Crop marks in the margin, along the window's edges: where the paper is cut.
void drawCropMarks(cairo_t* cr, const SheetFrame& frame) {
    const double x0 = frame.windowLeft, y0 = frame.windowTop;
    const double x1 = x0 + frame.windowWidth, y1 = y0 + frame.windowHeight;
    const double near = 0.8, far = sheetMargin - unprintedEdge - 0.4;
    for (double x : {x0, x1}) {
        segment(cr, {x, y0 - near}, {x, y0 - far});
        segment(cr, {x, y1 + near}, {x, y1 + far});
    }
    for (double y : {y0, y1}) {
        segment(cr, {x0 - near, y}, {x0 - far, y});
        segment(cr, {x1 + near, y}, {x1 + far, y});
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 0.15);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
    cairo_set_line_width(cr, 0.08);
    cairo_rectangle(cr, x0, y0, frame.windowWidth, frame.windowHeight);
    cairo_stroke(cr);
}

// Inside the window, clear of the strips a neighbour's sheet covers: where what the
// sheet says stays in sight once the sheets are cut and laid together.
constexpr double windowInset = sheetOverlap + 1.5;

// The pavement's grid on the ground every 10 cm, its metre lines heavier, each line
// named by its coordinate at both ends, so that the molde can be laid from strings
// along the site's grid as well as from its reference point. The coordinates are
// those of the molde's own zone, which they name; a copy lies elsewhere.
void drawSiteGrid(cairo_t* cr, const SheetMap& map, const std::string& zone) {
    const BoxMm& w = map.window;
    constexpr double step = 100.0;  // mm
    const long firstX = static_cast<long>(std::ceil(w.x0 / step));
    const long lastX = static_cast<long>(std::floor(w.x1 / step));
    const long firstY = static_cast<long>(std::ceil(w.y0 / step));
    const long lastY = static_cast<long>(std::floor(w.y1 / step));
    for (int heavy = 0; heavy < 2; ++heavy) {
        cairo_new_path(cr);
        for (long k = firstX; k <= lastX; ++k)
            if ((k % 10 == 0) == (heavy == 1))
                segment(cr, map(k * step, w.y0), map(k * step, w.y1));
        for (long k = firstY; k <= lastY; ++k)
            if ((k % 10 == 0) == (heavy == 1))
                segment(cr, map(w.x0, k * step), map(w.x1, k * step));
        cairo_set_source_rgb(cr, 0.55, 0.7, 0.95);  // light: the cut line stays the darkest
        cairo_set_line_width(cr, heavy ? 0.3 : 0.12);
        cairo_stroke(cr);
    }
    const double size = 2.2;
    const double top = map.frame.windowTop + windowInset + 9.0;
    const double bottom = map.frame.windowTop + map.frame.windowHeight - windowInset - 6.0;
    const double left = map.frame.windowLeft + windowInset;
    const double right = map.frame.windowLeft + map.frame.windowWidth - windowInset;
    for (long k = firstX; k <= lastX; ++k) {
        const double x = map(k * step, 0.0).x;
        const std::string text = zone + format(": x = %.2f m", k * step / 1000.0);
        if (x < left || x + 0.8 + textWidth(cr, text, size) > right) continue;
        for (double y : {top, bottom}) showLabel(cr, x + 0.8, y, text, size, Align::left);
    }
    for (long k = firstY; k <= lastY; ++k) {
        const double y = map(0.0, k * step).y;
        if (y < top + 3.0 || y > bottom - 3.0) continue;
        const std::string text = zone + format(": y = %.2f m", k * step / 1000.0);
        showLabel(cr, left, y - 0.8, text, size, Align::left);
        showLabel(cr, right, y - 0.8, text, size, Align::right);
    }
}

// The molde's zone, its stone and the sheet's place, at the window's four corners:
// a cut or a neighbour's sheet that takes one leaves the others.
void drawWindowLabels(cairo_t* cr, const Pavement& pavement, const MoldePrint& molde,
                      SheetCell cell, const SheetMap& map) {
    const Zone& first = pavement.zones[static_cast<std::size_t>(molde.molde.zones.front())];
    const StoneColour& colour = pavement.palette[first.colour];
    const std::string text = zoneName(first) + " " + sheetName(cell) + " - " + colourLabel(colour) +
                             " (" + stoneKind(colour).name + ")";
    const double size = 3.0;
    const double left = map.frame.windowLeft + windowInset;
    const double right = map.frame.windowLeft + map.frame.windowWidth - windowInset;
    const double top = map.frame.windowTop + windowInset + size;
    const double bottom = map.frame.windowTop + map.frame.windowHeight - windowInset;
    for (double y : {top, bottom}) {
        showLabel(cr, left, y, text, size, Align::left);
        showLabel(cr, right, y, text, size, Align::right);
    }
}

// The molde's reference point, and every zone it serves with its own, in metres:
// the molde is laid with its point on each of them in turn.
void drawReference(cairo_t* cr, const Pavement& pavement, const MoldePrint& molde,
                   const SheetMap& map) {
    const double m = pavement.realScale->metresPerPixel;
    const Zone& first = pavement.zones[static_cast<std::size_t>(molde.molde.zones.front())];
    const double x = first.reference.x * m * 1000.0, y = first.reference.y * m * 1000.0;
    const BoxMm& w = map.window;
    if (x < w.x0 || x > w.x1 || y < w.y0 || y > w.y1) return;
    const PagePoint at = map(x, y);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_new_path(cr);
    cairo_arc(cr, at.x, at.y, 1.8, 0.0, 2.0 * M_PI);
    cairo_set_line_width(cr, 0.3);
    cairo_stroke(cr);
    line(cr, {at.x - 5.0, at.y}, {at.x + 5.0, at.y}, 0.2);
    line(cr, {at.x, at.y - 5.0}, {at.x, at.y + 5.0}, 0.2);

    // The list, packed into lines half the window wide, beside the point on the side
    // with more room.
    const double size = 2.6, step = 3.4, room = 0.5 * map.frame.windowWidth - 8.0;
    std::vector<std::string> lines = {molde.molde.zones.size() > 1
                                          ? "Ponto de referencia, molde de " +
                                                std::to_string(molde.molde.zones.size()) +
                                                " zonas iguais:"
                                          : std::string("Ponto de referencia:")};
    std::string current;
    for (std::size_t k = 0; k < molde.molde.zones.size(); ++k) {
        const Zone& zone = pavement.zones[static_cast<std::size_t>(molde.molde.zones[k])];
        const ZonePlacement placement = moldePlacement(pavement.zones, molde.molde, k);
        const std::string lay = layText(placement.lay);
        const std::string item =
            zoneName(zone) +
            format(" (%.3f; %.3f) m", placement.reference.x * m, placement.reference.y * m) +
            (lay.empty() ? "" : " " + lay);
        const std::string joined = current.empty() ? item : current + ", " + item;
        if (!current.empty() && textWidth(cr, joined, size) > room) {
            lines.push_back(current + ",");
            current = item;
        } else {
            current = joined;
        }
    }
    lines.push_back(current);
    const bool right = at.x < map.frame.windowLeft + 0.5 * map.frame.windowWidth;
    const bool below = at.y < map.frame.windowTop + 0.5 * map.frame.windowHeight;
    const double textX = right ? at.x + 6.0 : at.x - 6.0;
    double baseline = below ? at.y + 6.0 + size : at.y - 6.0 - (lines.size() - 1) * step;
    for (const std::string& text : lines) {
        showLabel(cr, textX, baseline, text, size, right ? Align::left : Align::right);
        baseline += step;
    }
}

// A 10 cm bar in centimetres, black and white in turn, to check the printer's scale.
void drawCheckBar(cairo_t* cr, double left, double top) {
    const double size = 2.2;
    cairo_set_source_rgb(cr, 0, 0, 0);
    showText(cr, left, top + 2.2, "10 cm: imprima em tamanho real (100%) e confira com uma regua",
             size);
    // The black centimetres; the white ones are the paper.
    for (int k = 0; k < 10; k += 2) cairo_rectangle(cr, left + 10.0 * k, top + 3.6, 10.0, 2.0);
    cairo_fill(cr);
    cairo_rectangle(cr, left, top + 3.6, 100.0, 2.0);
    for (double x : {0.0, 100.0}) segment(cr, {left + x, top + 2.8}, {left + x, top + 6.4});
    cairo_set_line_width(cr, 0.15);
    cairo_stroke(cr);
    showText(cr, left, top + 8.6, "0", size, Align::centre);
    showText(cr, left + 50.0, top + 8.6, "5", size, Align::centre);
    showText(cr, left + 100.0, top + 8.6, "10 cm", size, Align::centre);
}

// The pavement's axes as they lie on the sheet: x to the right, y up.
void drawAxes(cairo_t* cr, double left, double bottom) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    segment(cr, {left, bottom}, {left + 10.0, bottom});
    segment(cr, {left, bottom}, {left, bottom - 7.0});
    cairo_set_line_width(cr, 0.3);
    cairo_stroke(cr);
    auto head = [&](PagePoint tip, PagePoint sideA, PagePoint sideB) {
        cairo_move_to(cr, tip.x, tip.y);
        cairo_line_to(cr, sideA.x, sideA.y);
        cairo_line_to(cr, sideB.x, sideB.y);
        cairo_close_path(cr);
    };
    head({left + 12.0, bottom}, {left + 10.0, bottom - 1.0}, {left + 10.0, bottom + 1.0});
    head({left, bottom - 9.0}, {left - 1.0, bottom - 7.0}, {left + 1.0, bottom - 7.0});
    cairo_fill(cr);
    showText(cr, left + 13.0, bottom + 1.0, "x", 2.8, Align::left, true);
    showText(cr, left + 1.5, bottom - 7.5, "y", 2.8, Align::left, true);
}

// Where the assembly map lies in the band, and its scale: the molde's grid of sheets
// fitted to the room right of the axes, clear of the crop mark at the window's lower
// right corner.
struct MapPlace {
    double left = 0.0, top = 0.0;  // on the page
    double k = 0.0;                // map millimetres per millimetre on the ground
    double cellWidth = 0.0, cellHeight = 0.0;
};
constexpr double bandLabelRoom = 44.0;

// Room left of and above the map for its row numbers and column letters.
constexpr double mapRowRoom = 3.2, mapColumnRoom = 2.0;

MapPlace mapPlace(const SheetGrid& grid, const SheetFrame& frame) {
    MapPlace place;
    place.left = sheetMargin + bandLabelRoom + 128.0 + mapRowRoom;
    place.top = frame.windowTop + frame.windowHeight + 1.5 + mapColumnRoom;
    const double width = frame.pageWidth - sheetMargin - 1.5 - place.left;
    const double height = sheetBand - 2.0 - mapColumnRoom;
    const double stepX = grid.windowWidth - sheetOverlap, stepY = grid.windowHeight - sheetOverlap;
    place.k = std::min(width / (grid.columns * stepX), height / (grid.rows * stepY));
    place.cellWidth = stepX * place.k;
    place.cellHeight = stepY * place.k;
    return place;
}

// The columns' letters above the map and the rows' numbers left of it, every one
// that its cell has room for, the first and the last always.
void drawMapNames(cairo_t* cr, const SheetGrid& grid, const MapPlace& place) {
    const double size = std::min(1.5, 0.9 * mapColumnRoom);
    cairo_set_source_rgb(cr, 0, 0, 0);
    const double letterWidth = textWidth(cr, columnLetters(grid.columns - 1), size) + 0.4;
    const int32_t everyColumn =
        std::max<int32_t>(1, static_cast<int32_t>(std::ceil(letterWidth / place.cellWidth)));
    for (int32_t c = 0; c < grid.columns; ++c)
        if (c % everyColumn == 0 || c + 1 == grid.columns)
            showText(cr, (c + 0.5) * place.cellWidth, -0.4, columnLetters(c), size, Align::centre);
    const int32_t everyRow =
        std::max<int32_t>(1, static_cast<int32_t>(std::ceil((size + 0.2) / place.cellHeight)));
    for (int32_t r = 0; r < grid.rows; ++r)
        if (r % everyRow == 0 || r + 1 == grid.rows)
            showText(cr, -0.4, (r + 0.5) * place.cellHeight + 0.35 * size, std::to_string(r + 1),
                     size, Align::right);
}

// The molde's sheets in small, as every one of its sheets shows them: the grid's lines
// through the middles of the overlaps, where the sheets meet once laid together (the
// sheets printed are those the outline crosses or holds), the outline and the
// reference point. In map millimetres from the map's top-left corner.
void drawMapContent(cairo_t* cr, const Pavement& pavement, const MoldePrint& molde,
                    const MapPlace& place) {
    const SheetGrid& grid = molde.sheets.grid;
    const double half = 0.5 * sheetOverlap;
    auto toMap = [&](double x, double y) {
        return PagePoint{(x - grid.left - half) * place.k, (grid.top - half - y) * place.k};
    };
    // The sheets printed, shaded; the others are the cells left white.
    for (const SheetCell& cell : molde.sheets.sheets)
        cairo_rectangle(cr, cell.column * place.cellWidth, cell.row * place.cellHeight,
                        place.cellWidth, place.cellHeight);
    cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
    cairo_fill(cr);
    drawMapNames(cr, grid, place);
    for (int32_t c = 0; c <= grid.columns; ++c)
        segment(cr, {c * place.cellWidth, 0.0},
                {c * place.cellWidth, grid.rows * place.cellHeight});
    for (int32_t r = 0; r <= grid.rows; ++r)
        segment(cr, {0.0, r * place.cellHeight},
                {grid.columns * place.cellWidth, r * place.cellHeight});
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_set_line_width(cr, 0.08);
    cairo_stroke(cr);
    // Without the points a map this small cannot show.
    const double step = 0.2 / place.k;
    for (const RingMm& ring : molde.rings) {
        PointMm last = ring.front();
        PagePoint at = toMap(last.x, last.y);
        cairo_move_to(cr, at.x, at.y);
        for (const PointMm& p : ring) {
            if (std::hypot(p.x - last.x, p.y - last.y) < step) continue;
            last = p;
            at = toMap(p.x, p.y);
            cairo_line_to(cr, at.x, at.y);
        }
        cairo_close_path(cr);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 0.15);
    cairo_stroke(cr);
    const double m = pavement.realScale->metresPerPixel * 1000.0;
    const Zone& first = pavement.zones[static_cast<std::size_t>(molde.molde.zones.front())];
    const PagePoint ref = toMap(first.reference.x * m, first.reference.y * m);
    cairo_new_path(cr);
    cairo_arc(cr, ref.x, ref.y, 0.5, 0.0, 2.0 * M_PI);
    cairo_fill(cr);
}

// The molde's map, which the PDF holds once for all its sheets, with this sheet darker.
void drawAssemblyMap(cairo_t* cr, const MoldePrint& molde, const SheetPlace& place,
                     const SheetFrame& frame) {
    const MapPlace map = mapPlace(molde.sheets.grid, frame);
    const SheetCell current = molde.sheets.sheets[place.sheet];
    cairo_set_source_surface(cr, place.map, map.left, map.top);
    cairo_paint(cr);
    cairo_rectangle(cr, map.left + current.column * map.cellWidth,
                    map.top + current.row * map.cellHeight, map.cellWidth, map.cellHeight);
    cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.35);
    cairo_fill(cr);
}

void drawSheetBand(cairo_t* cr, const Pavement& pavement, const TemplateJob& job,
                   const SheetPlace& place, const SheetFrame& frame) {
    const MoldePrint& molde = job.moldes[place.molde];
    const SheetCell cell = molde.sheets.sheets[place.sheet];
    const Zone& first = pavement.zones[static_cast<std::size_t>(molde.molde.zones.front())];
    const double top = frame.windowTop + frame.windowHeight + 1.0, left = sheetMargin;
    cairo_set_source_rgb(cr, 0, 0, 0);
    showText(cr, left, top + 5.5, zoneName(first) + " " + sheetName(cell), 5.5, Align::left, true);
    const double size = 2.1, room = bandLabelRoom;
    showText(cr, left, top + 9.0,
             "molde " + std::to_string(place.molde + 1) + " de " +
                 std::to_string(job.moldes.size()) + ", folha " + std::to_string(place.sheet + 1) +
                 " de " + std::to_string(molde.sheets.sheets.size()),
             size);
    // The count first, so that a cut label still says how many pieces to lay.
    const std::string count = std::to_string(molde.molde.zones.size());
    std::string zones = molde.molde.zones.size() > 1 ? count + "x, " + count + " zonas iguais:"
                                                     : std::string("1x, zona");
    for (int32_t z : molde.molde.zones) {
        zones += ' ';
        zones += zoneName(pavement.zones[static_cast<std::size_t>(z)]);
    }
    showText(cr, left, top + 12.0, fitted(cr, zones, size, room), size);
    drawAssemblyMap(cr, molde, place, frame);
}

// A recording is drawn once and painted on many pages: a drawing call that failed in
// it (cairo keeps the failure in the context, not in the surface) would leave every
// page without it and the file reported whole. Memory is the one way such a call
// fails; it ends the writing as memory that ran out anywhere does.
cairo_surface_t* finishedRecording(cairo_t* cr, cairo_surface_t* surface) {
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    if (status == CAIRO_STATUS_SUCCESS) return surface;
    cairo_surface_destroy(surface);
    assert(status == CAIRO_STATUS_NO_MEMORY && "a recording fails only for lack of memory");
    throw std::bad_alloc();
}

}  // namespace

cairo_surface_t* sheetFurniture(const SheetFrame& frame) {
    const cairo_rectangle_t extents{0.0, 0.0, frame.pageWidth, frame.pageHeight};
    cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    cairo_t* cr = cairo_create(surface);
    drawCropMarks(cr, frame);
    const double top = frame.windowTop + frame.windowHeight + 1.0;
    drawCheckBar(cr, sheetMargin + bandLabelRoom + 2.0, top);
    drawAxes(cr, sheetMargin + bandLabelRoom + 108.0, top + 10.5);
    return finishedRecording(cr, surface);
}

cairo_surface_t* moldeMap(const Pavement& pavement, const TemplateJob& job, std::size_t molde) {
    const MoldePrint& print = job.moldes[molde];
    const MapPlace place = mapPlace(print.sheets.grid, sheetFrame(print.sheets.grid));
    const cairo_rectangle_t extents{
        -mapRowRoom, -mapColumnRoom, print.sheets.grid.columns * place.cellWidth + mapRowRoom + 1.0,
        print.sheets.grid.rows * place.cellHeight + mapColumnRoom + 1.0};
    cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    cairo_t* cr = cairo_create(surface);
    drawMapContent(cr, pavement, print, place);
    return finishedRecording(cr, surface);
}

std::string printableText(const std::string& text) {
    // Valid UTF-8 passes; a byte that breaks it turns the whole text to ASCII.
    std::size_t k = 0;
    bool valid = true;
    while (k < text.size() && valid) {
        const unsigned char c = static_cast<unsigned char>(text[k]);
        const std::size_t length = c < 0x80         ? 1
                                   : (c >> 5) == 6  ? 2
                                   : (c >> 4) == 14 ? 3
                                   : (c >> 3) == 30 ? 4
                                                    : 0;
        valid = length > 0 && k + length <= text.size();
        for (std::size_t i = 1; valid && i < length; ++i)
            valid = (static_cast<unsigned char>(text[k + i]) >> 6) == 2;
        k += std::max<std::size_t>(length, 1);
    }
    std::string shown = text;
    for (char& c : shown)
        if (c == '\0' || (!valid && static_cast<unsigned char>(c) >= 0x80)) c = '?';
    return shown;
}

double planBlockHeight(const Pavement& pavement, Paper paper) {
    const double rows =
        std::max<double>(static_cast<double>(pavement.palette.size()) + 3.0, titleLines);
    return rows * planLineHeight(pavement, paper) + 2.0;
}

bool drawPlanPage(cairo_t* cr, const Pavement& pavement, const TemplateRequest& request,
                  const TemplateJob& job, const StoneOrder& order, const PlanFrame& frame) {
    cairo_identity_matrix(cr);
    cairo_scale(cr, pointsPerMm, pointsPerMm);
    const double m = pavement.realScale->metresPerPixel;
    const double widthMetres = pavement.width * m, heightMetres = pavement.height * m;
    PlanMap map;
    map.mmPerMetre = 1000.0 / frame.scale;
    map.width = widthMetres * map.mmPerMetre;
    map.height = heightMetres * map.mmPerMetre;
    map.left = frame.drawLeft + 0.5 * (frame.drawWidth - map.width);
    map.bottom = frame.drawTop + 0.5 * (frame.drawHeight + map.height);

    cairo_set_source_rgb(cr, 0, 0, 0);
    showText(cr, planMargin, planMargin + 4.0,
             "Planta de locacao, escala 1:" + std::to_string(frame.scale) +
                 " - medidas em metros a partir do canto inferior esquerdo (0; 0)",
             planText * 1.2, Align::left, true);
    drawPlanZones(cr, pavement, job, map);
    drawPlanGrid(cr, map, widthMetres, heightMetres, gridSpacing(frame.scale, 8.0));
    const std::vector<ZoneSetting> settings = zoneSettings(pavement, job);
    const PlanLabels labels = placePlanLabels(cr, pavement, settings, map);
    drawPlanReferences(cr, pavement, settings, labels, map);

    const double lineHeight = planLineHeight(pavement, request.paper);
    const double titleLeft = frame.pageWidth - planMargin - titleWidth;
    drawLegend(cr, pavement, order, planMargin, frame.blockTop, titleLeft - planMargin - 4.0,
               lineHeight);
    const std::string zonesText =
        "Zonas: " + std::to_string(pavement.zones.size()) +
        (labels.full ? ", todas rotuladas na planta" : "; coordenadas na tabela das zonas");
    drawTitleBlock(cr, pavement, request, job, order, frame, zonesText, titleLeft, titleWidth,
                   lineHeight);
    return !labels.full;
}

int zoneTablePages(const Pavement& pavement, const PlanFrame& frame) {
    const std::size_t rows = tableRowsPerPage(frame);
    return static_cast<int>((pavement.zones.size() + rows - 1) / rows);
}

void drawZoneTablePage(cairo_t* cr, const Pavement& pavement, const TemplateJob& job,
                       const PlanFrame& frame, int page) {
    cairo_identity_matrix(cr);
    cairo_scale(cr, pointsPerMm, pointsPerMm);
    const double m = pavement.realScale->metresPerPixel;
    const std::size_t rows = tableRowsPerPage(frame);
    const std::size_t first = static_cast<std::size_t>(page) * rows;
    const std::vector<ZoneSetting> settings = zoneSettings(pavement, job, first, first + rows);
    cairo_set_source_rgb(cr, 0, 0, 0);
    showText(cr, planMargin, planMargin + 4.0,
             "Tabela das zonas (" + std::to_string(page + 1) + " de " +
                 std::to_string(zoneTablePages(pavement, frame)) +
                 ") - pontos em metros a partir do canto inferior esquerdo (0; 0)",
             planText * 1.2, Align::left, true);
    const char* heads[] = {"n.",   "zona", "cor", "area", "ponto de referencia", "segundo ponto",
                           "molde"};
    // Left ends of the columns, in shares of the page's width inside its margins.
    const double shares[] = {0.0, 0.05, 0.12, 0.36, 0.46, 0.64, 0.82};
    const double room = frame.pageWidth - 2.0 * planMargin;
    auto row = [&](double baseline, const std::string(&cells)[7], bool bold) {
        for (int c = 0; c < 7; ++c) {
            const double left = planMargin + shares[c] * room;
            const double width = (c + 1 < 7 ? shares[c + 1] : 1.0) * room - shares[c] * room - 1.5;
            showText(cr, left, baseline, fitted(cr, cells[c], planText, width), planText,
                     Align::left, bold);
        }
    };
    double baseline = planMargin + planHeading + tableLine;
    std::string head[7];
    for (int c = 0; c < 7; ++c) head[c] = heads[c];
    row(baseline, head, true);
    for (std::size_t z = first; z < std::min(first + rows, pavement.zones.size()); ++z) {
        const Zone& zone = pavement.zones[z];
        const ZoneSetting& setting = settings[z - first];
        const StoneColour& colour = pavement.palette[zone.colour];
        const std::string lay = layText(setting.placement.lay);
        std::string cells[7] = {
            std::to_string(z + 1),
            zoneName(zone),
            colourLabel(colour) + " (" + stoneKind(colour).name + ")",
            fixed(zone.area * m * m, 3) + " m2",
            format("(%.3f; %.3f)", setting.placement.reference.x * m,
                   setting.placement.reference.y * m),
            format("(%.3f; %.3f)", setting.placement.second.x * m, setting.placement.second.y * m),
            setting.grid ? std::string("malha")
            : setting.molde < 0
                ? std::string("sem molde")
                : std::to_string(setting.molde + 1) + (lay.empty() ? "" : ", " + lay),
        };
        baseline += tableLine;
        row(baseline, cells, false);
    }
}

void drawMoldeSheet(cairo_t* cr, const Pavement& pavement, const TemplateJob& job,
                    const SheetPlace& place) {
    cairo_identity_matrix(cr);
    cairo_scale(cr, pointsPerMm, pointsPerMm);
    const MoldePrint& molde = job.moldes[place.molde];
    const SheetCell cell = molde.sheets.sheets[place.sheet];
    SheetMap map;
    map.frame = sheetFrame(molde.sheets.grid);
    map.window = sheetWindow(molde.sheets.grid, cell);
    const Zone& first = pavement.zones[static_cast<std::size_t>(molde.molde.zones.front())];

    // The molde at 1:1, clipped to the window: a light tint of its stone, so that a
    // large zone does not empty the toner, and the outline to cut along. Only what
    // comes near the window goes into the page.
    cairo_save(cr);
    cairo_rectangle(cr, map.frame.windowLeft, map.frame.windowTop, map.frame.windowWidth,
                    map.frame.windowHeight);
    cairo_clip(cr);
    const BoxMm near{map.window.x0 - 2.0, map.window.y0 - 2.0, map.window.x1 + 2.0,
                     map.window.y1 + 2.0};
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    for (const RingMm& ring : molde.rings) pathThrough(cr, clipToBox(ring, near), true, map);
    setStoneColour(cr, pavement.palette[first.colour], 0.25);
    cairo_fill(cr);
    drawSiteGrid(cr, map, zoneName(first));  // over the tint, under the line to cut along
    for (const RingMm& ring : molde.rings)
        for (const Stretch& stretch : stretchesNear(ring, near))
            pathThrough(cr, stretch.points, stretch.closed, map);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, cutLine);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    drawRegistration(cr, map, molde.sheets.grid, cell);
    drawReference(cr, pavement, molde, map);
    drawWindowLabels(cr, pavement, molde, cell, map);
    cairo_restore(cr);

    cairo_set_source_surface(cr, place.furniture, 0.0, 0.0);
    cairo_paint(cr);
    drawSheetBand(cr, pavement, job, place, map.frame);
}
