// The fill measures: each stone's outline from the exact outline map, its row from
// the fill's own guide, then medians and the circular mean of the row phases.
#include "layout/fillOrder.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "layout/fillGuide.h"
#include "layout/fillOutlineMap.h"

namespace {

double median(std::vector<double>& values) {
    if (values.empty()) return 0.0;
    auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1) return *middle;
    return (*middle + *std::max_element(values.begin(), middle)) / 2.0;
}

// The outline's direction at outline pixel `at`, in degrees: the main axis of the
// outline pixels within `radius` of it. The direction from a point to its nearest
// outline pixel steps with the pixels' staircase; the axis of a stretch of outline
// does not.
double outlineDegrees(const FloatImage& field, int32_t at, float radius) {
    int32_t col = at % field.width, row = at / field.width;
    int reach = static_cast<int>(std::ceil(radius));
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (int y = std::max(0, row - reach); y <= std::min(field.height - 1, row + reach); ++y)
        for (int x = std::max(0, col - reach); x <= std::min(field.width - 1, col + reach); ++x) {
            double dx = x - col, dy = y - row;
            if (dx * dx + dy * dy > static_cast<double>(radius) * radius) continue;
            if (field.data[pixelIndex(field.width, x, y)] >= outlinePixelLimit) continue;
            n += 1, sx += dx, sy += dy, sxx += dx * dx, syy += dy * dy, sxy += dx * dy;
        }
    double cxx = sxx / n - (sx / n) * (sx / n), cyy = syy / n - (sy / n) * (sy / n);
    double cxy = sxy / n - (sx / n) * (sy / n);
    return 0.5 * std::atan2(2.0 * cxy, cxx - cyy) * 180.0 / std::numbers::pi;
}

}  // namespace

double lineAngleGap(double a, double b) {
    double gap = std::fmod(std::fabs(a - b), 180.0);
    return std::min(gap, 180.0 - gap);
}

FillOrder measureFillOrder(std::span<const Point2> centres, std::span<const float> turns,
                           const FloatImage& field, float spacing, const FillPattern& pattern) {
    const OutlineMap outlines(field);
    FillPattern rows = pattern;
    if (rows.kind == FillKind::noise) rows.kind = FillKind::rows, rows.angle = 0.0;
    const FillGuide guide(rows, field, spacing);
    std::vector<double> openGaps, nearGaps;
    std::complex<double> phases = 0.0;
    for (std::size_t i = 0; i < centres.size(); ++i) {
        OutlineReading outline = outlines.at(centres[i]);
        double alongOutline =
            outlines.empty()
                ? 0.0
                : outlineDegrees(field, outlines.nearestPixel(centres[i]), std::max(3.0f, spacing));
        if (outline.distance < nearOutlineSpacings * spacing)
            nearGaps.push_back(lineAngleGap(turns[i], alongOutline));
        if (outline.distance <= openAreaSpacings * spacing) continue;
        double across;
        if (rows.kind == FillKind::contour && !outlines.empty()) {
            openGaps.push_back(lineAngleGap(turns[i], alongOutline));
            across = outline.distance;
        } else if (rows.kind == FillKind::fan) {
            // Unsigned: the distance to the nearest arc, whichever side it lies.
            RowPlacement arc = guide.place(centres[i]);
            openGaps.push_back(lineAngleGap(turns[i], arc.angle));
            across = std::hypot(arc.move.x, arc.move.y);
        } else {
            // Straight rows, also the contour rows' where there is no outline.
            double radians = rows.angle * std::numbers::pi / 180.0;
            openGaps.push_back(lineAngleGap(turns[i], rows.angle));
            across = -std::sin(radians) * centres[i].x + std::cos(radians) * centres[i].y;
        }
        phases += std::polar(1.0, 2.0 * std::numbers::pi * across / spacing);
    }
    FillOrder order;
    order.openStones = static_cast<int64_t>(openGaps.size());
    order.nearStones = static_cast<int64_t>(nearGaps.size());
    order.openMedianGap = median(openGaps);
    order.nearMedianGap = median(nearGaps);
    if (!openGaps.empty()) order.rowOrder = std::abs(phases) / static_cast<double>(openGaps.size());
    return order;
}
