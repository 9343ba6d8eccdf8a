// fill_defects [tesselmar options] PICTURE: the program's pipeline as the options ask
// for it, then the stones judged one by one from their polygons, as a paver would
// judge them: a stone is odd when its aspect (the long side of its smallest bounding
// rectangle over the short one) is over 3, its area under 0.3 or over 2.5 times the
// median, or a corner under 30 degrees. Printed per 1000 stones:
//   seam    odd stones 0.75 to 2.5 spacings from an outline, where a fill meets the
//           outline's own rows
//   open    odd stones farther out
//   turned  open-field stones whose rectangle turns more than 25 degrees (the lines
//           of a square's sides, so modulo 90) from a neighbour's
//   band    stones in bands of one colour at most 4 spacings wide: their row order
//           (1 when every centroid lies on a course half a spacing, one and a half,
//           ... from the band's edge) and how many lie along the band (within 20
//           degrees of its edge's direction, modulo 90)
//   cross   stones that reach more than a pixel into another colour than their own
//   thin    stones of aspect over 3 more than 1.5 spacings from every outline
// Stones within a spacing of the picture's frame are cut by it, as at a kerb, and are
// left out of every measure but the crossing one. bench/fillDefects.sh runs it over
// the pictures and the fills.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "image/colourMap.h"
#include "image/edgeDistance.h"
#include "layout/fillOutlineMap.h"
#include "timedPipeline.h"

namespace {

constexpr double degreesPerRadian = 180.0 / std::numbers::pi;

struct Judged {
    Point2d centroid{};
    double area = 0.0;
    double aspect = 1.0;
    double turn = 0.0;  // of the smallest bounding rectangle, degrees modulo 90
    double sharpest = 180.0;
    bool whole = false;
};

double cross(Point2d o, Point2d a, Point2d b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

std::vector<Point2d> convexHull(std::vector<Point2d> p) {
    std::sort(p.begin(), p.end(),
              [](Point2d a, Point2d b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    if (p.size() < 3) return p;
    std::vector<Point2d> hull(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], p[i - 1]) <= 0) --k;
        hull[k++] = p[i - 1];
    }
    hull.resize(k - 1);
    return hull;
}

Judged judge(std::span<const Point2> points, double factor) {
    Judged j;
    const std::size_t n = points.size();
    if (n < 3) return j;
    std::vector<Point2d> p;
    for (Point2 q : points) p.push_back({q.x * factor, q.y * factor});
    double a = 0, cx = 0, cy = 0;
    for (std::size_t k = 0; k < n; ++k) {
        Point2d u = p[k], v = p[(k + 1) % n];
        double c = u.x * v.y - v.x * u.y;
        a += c, cx += (u.x + v.x) * c, cy += (u.y + v.y) * c;
    }
    if (std::fabs(a) < 1e-9) return j;
    j.area = std::fabs(a) / 2;
    j.centroid = {cx / (3 * a), cy / (3 * a)};
    const double sense = a > 0 ? 1.0 : -1.0;
    for (std::size_t k = 0; k < n; ++k) {
        Point2d prev = p[(k + n - 1) % n], at = p[k], next = p[(k + 1) % n];
        if (sense * cross(prev, at, next) <= 0) continue;  // straight or reflex
        Point2d e1{prev.x - at.x, prev.y - at.y}, e2{next.x - at.x, next.y - at.y};
        double l1 = std::hypot(e1.x, e1.y), l2 = std::hypot(e2.x, e2.y);
        if (l1 == 0 || l2 == 0) continue;
        double c = std::clamp((e1.x * e2.x + e1.y * e2.y) / (l1 * l2), -1.0, 1.0);
        j.sharpest = std::min(j.sharpest, std::acos(c) * degreesPerRadian);
    }
    // The smallest bounding rectangle has a side along a side of the hull.
    const std::vector<Point2d> hull = convexHull(p);
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < hull.size(); ++k) {
        Point2d u = hull[k], v = hull[(k + 1) % hull.size()];
        double len = std::hypot(v.x - u.x, v.y - u.y);
        if (len == 0) continue;
        double ux = (v.x - u.x) / len, uy = (v.y - u.y) / len;
        double lo = 1e300, hi = -1e300, lo2 = 1e300, hi2 = -1e300;
        for (Point2d q : hull) {
            double s = (q.x - u.x) * ux + (q.y - u.y) * uy,
                   t = -(q.x - u.x) * uy + (q.y - u.y) * ux;
            lo = std::min(lo, s), hi = std::max(hi, s), lo2 = std::min(lo2, t),
            hi2 = std::max(hi2, t);
        }
        double w = hi - lo, h = hi2 - lo2;
        if (w * h < best) {
            best = w * h;
            j.aspect = std::max(w, h) / std::max(1e-9, std::min(w, h));
            j.turn = std::fmod(std::atan2(uy, ux) * degreesPerRadian + 360.0, 90.0);
        }
    }
    j.whole = true;
    return j;
}

double turnGap90(double a, double b) {
    double gap = std::fmod(std::fabs(a - b), 90.0);
    return std::min(gap, 90.0 - gap);
}

// Whether a polygon holds a point: crossings of a ray to the right.
bool holdsPoint(std::span<const Point2> poly, double factor, double x, double y) {
    bool in = false;
    for (std::size_t i = 0, k = poly.size() - 1; i < poly.size(); k = i++) {
        double xi = poly[i].x * factor, yi = poly[i].y * factor;
        double xk = poly[k].x * factor, yk = poly[k].y * factor;
        if ((yi > y) != (yk > y) && x < (xk - xi) * (y - yi) / (yk - yi) + xi) in = !in;
    }
    return in;
}

double perThousand(long long count, long long of) {
    return of == 0 ? 0.0 : 1000.0 * static_cast<double>(count) / static_cast<double>(of);
}

}  // namespace

int main(int argc, char** argv) {
    // --header prints the table's head first.
    bool header = false;
    std::vector<char*> args;
    for (int k = 0; k < argc; ++k) {
        if (std::strcmp(argv[k], "--header") == 0)
            header = true;
        else
            args.push_back(argv[k]);
    }
    TimedPipeline timed;
    if (!runTimedPipeline(static_cast<int>(args.size()), args.data(), timed)) return 2;
    const PipelineRun& run = *timed.run;
    const Pavement& pavement = run.pavement;
    const RgbImage& source = *run.source;
    const double factor = run.factor;
    const FloatImage field = makeEdgeDistance(source, run.colours);
    const OutlineMap outlines(field);
    const ColourMap colours = makeColourMap(source, run.colours ? &*run.colours : nullptr);
    const double s = stoneSpacing(run.mosaic);
    const double w = source.width, h = source.height;

    const int32_t count = stoneCount(pavement);
    std::vector<Judged> stones(count);
    std::vector<double> areas;
    for (int32_t i = 0; i < count; ++i) {
        stones[i] = judge(stonePolygon(pavement, i), factor);
        if (stones[i].whole) areas.push_back(stones[i].area);
    }
    std::nth_element(areas.begin(), areas.begin() + areas.size() / 2, areas.end());
    const double medianArea = areas.empty() ? 0.0 : areas[areas.size() / 2];

    // Each stone's place: its distance to the outlines, whether the frame cuts it.
    std::vector<double> fromOutline(count);
    std::vector<char> atFrame(count);
    std::vector<OutlineReading> reading(count);
    for (int32_t i = 0; i < count; ++i) {
        const Point2d c = stones[i].centroid;
        reading[i] = outlines.at({static_cast<float>(c.x), static_cast<float>(c.y)});
        fromOutline[i] = reading[i].distance;
        atFrame[i] = !stones[i].whole || std::min({c.x, c.y, w - c.x, h - c.y}) < s;
    }

    long long seam = 0, seamOdd = 0, open = 0, openOdd = 0, away = 0, thin = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (atFrame[i]) continue;
        const Judged& j = stones[i];
        const bool odd = j.aspect > 3.0 || j.area < 0.3 * medianArea || j.area > 2.5 * medianArea ||
                         j.sharpest < 30.0;
        const double d = fromOutline[i] / s;
        if (d >= 0.75 && d <= 2.5) ++seam, seamOdd += odd;
        // TESSELMAR_WHY=1: each odd seam stone, for a look at the pavement.
        if (odd && d >= 0.75 && d <= 2.5 && std::getenv("TESSELMAR_WHY"))
            std::fprintf(stderr, "seam %d at %.0f,%.0f d %.2f aspect %.2f area %.2f corner %.0f\n",
                         i, j.centroid.x, j.centroid.y, d, j.aspect, j.area / medianArea,
                         j.sharpest);
        if (d > 2.5) ++open, openOdd += odd;
        if (d > 1.5) ++away, thin += j.aspect > 3.0;
    }

    // Neighbours by cells of 1.5 spacings.
    const double cell = 1.5 * s;
    const int cols = static_cast<int>(std::ceil(w / cell)) + 1,
              rows = static_cast<int>(std::ceil(h / cell)) + 1;
    std::vector<std::vector<int32_t>> cells(static_cast<std::size_t>(cols) * rows);
    auto cellOf = [&](Point2d c) {
        int x = std::clamp(static_cast<int>(c.x / cell), 0, cols - 1);
        int y = std::clamp(static_cast<int>(c.y / cell), 0, rows - 1);
        return std::pair{x, y};
    };
    for (int32_t i = 0; i < count; ++i)
        if (stones[i].whole) {
            auto [x, y] = cellOf(stones[i].centroid);
            cells[static_cast<std::size_t>(y) * cols + x].push_back(i);
        }
    long long turned = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (atFrame[i] || fromOutline[i] <= 2.5 * s) continue;
        auto [x, y] = cellOf(stones[i].centroid);
        bool apart = false;
        for (int dy = -1; dy <= 1 && !apart; ++dy)
            for (int dx = -1; dx <= 1 && !apart; ++dx) {
                int cx = x + dx, cy = y + dy;
                if (cx < 0 || cy < 0 || cx >= cols || cy >= rows) continue;
                for (int32_t k : cells[static_cast<std::size_t>(cy) * cols + cx]) {
                    if (k == i || atFrame[k]) continue;
                    Point2d a = stones[i].centroid, b = stones[k].centroid;
                    if (std::hypot(a.x - b.x, a.y - b.y) > cell) continue;
                    if (turnGap90(stones[i].turn, stones[k].turn) > 25.0) {
                        apart = true;
                        if (std::getenv("TESSELMAR_WHY"))
                            std::fprintf(
                                stderr, "turned %d at %.0f,%.0f d %.2f %.1f against %d %.1f\n", i,
                                a.x, a.y, fromOutline[i] / s, stones[i].turn, k, stones[k].turn);
                        break;
                    }
                }
            }
        turned += apart;
    }

    // Narrow bands: no pixel of the stone's colour within two spacings lies more than
    // two spacings from an outline.
    long long band = 0, along = 0;
    std::complex<double> phases = 0.0;
    const int reach = static_cast<int>(std::ceil(2.0 * s));
    for (int32_t i = 0; i < count; ++i) {
        if (atFrame[i] || !std::isfinite(fromOutline[i])) continue;
        const Point2d c = stones[i].centroid;
        const int col = std::clamp(static_cast<int>(c.x), 0, source.width - 1);
        const int row = std::clamp(static_cast<int>(c.y), 0, source.height - 1);
        const int own = colourIndex(colours, col, row);
        float widest = 0.0f;
        for (int y = std::max(1, row - reach); y <= std::min(source.height - 2, row + reach); ++y)
            for (int x = std::max(1, col - reach); x <= std::min(source.width - 2, col + reach);
                 ++x) {
                if ((x - col) * (x - col) + (y - row) * (y - row) > reach * reach) continue;
                if (colourIndex(colours, x, y) != own) continue;
                widest = std::max(widest, field.data[pixelIndex(field.width, x, y)]);
            }
        if (widest > 2.0 * s) continue;
        ++band;
        phases += std::polar(1.0, 2.0 * std::numbers::pi * fromOutline[i] / s);
        const Point2 away = reading[i].away;
        if (away == Point2{}) continue;
        double edge = std::atan2(away.x, -away.y) * degreesPerRadian;
        along += turnGap90(stones[i].turn, edge) < 20.0;
    }

    // Crossing: a pixel centre inside the stone, of another colour, more than a pixel
    // from the border between the two.
    long long crossing = 0;
    for (int32_t i = 0; i < count; ++i) {
        const std::span<const Point2> poly = stonePolygon(pavement, i);
        if (poly.size() < 3) continue;
        const int own = pavement.stones[i].colour;
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        for (Point2 q : poly)
            x0 = std::min(x0, q.x * factor), x1 = std::max(x1, q.x * factor),
            y0 = std::min(y0, q.y * factor), y1 = std::max(y1, q.y * factor);
        bool out = false;
        for (int y = std::max(0, static_cast<int>(y0));
             y <= std::min(source.height - 1, static_cast<int>(y1)) && !out; ++y)
            for (int x = std::max(0, static_cast<int>(x0));
                 x <= std::min(source.width - 1, static_cast<int>(x1)); ++x) {
                if (colourIndex(colours, x, y) == own) continue;
                if (!holdsPoint(poly, factor, x + 0.5, y + 0.5)) continue;
                if (outlines.at({x + 0.5f, y + 0.5f}).distance > 1.0f) {
                    out = true;
                    break;
                }
            }
        crossing += out;
    }

    if (header)
        std::printf("%-28s %6s %7s %7s %6s %7s %6s %6s %6s %6s %6s\n", "fill", "stones", "seam",
                    "open", "ratio", "turned", "band", "R", "along", "cross", "thin");
    // The fill's own options name the row: "rows 45" for --fill rows --fill-angle 45.
    std::string name;
    for (std::size_t k = 1; k + 1 < args.size(); ++k) {
        const std::string a = args[k];
        if (a == "--seed" || a == "--backend") {
            ++k;
            continue;
        }
        if (a == "--fill" || a == "--fill-angle") continue;
        name += (name.empty() ? "" : " ") + a;
    }
    if (name.empty()) name = "noise";
    const double seamRate = perThousand(seamOdd, seam), openRate = perThousand(openOdd, open);
    std::printf("%-28s %6d %7.1f %7.1f %6.2f %7.1f %6lld %6.3f %6.3f %6.1f %6.1f\n", name.c_str(),
                count, seamRate, openRate, openRate > 0 ? seamRate / openRate : 0.0,
                perThousand(turned, open), band, band ? std::abs(phases) / band : 0.0,
                band ? static_cast<double>(along) / band : 0.0, perThousand(crossing, count),
                perThousand(thin, away));
    return 0;
}
