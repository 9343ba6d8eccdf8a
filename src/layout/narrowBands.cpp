// The band's half width by a climb of the edge distance field along its gradient,
// which runs straight across the band to its middle line, where the field stops
// growing.
#include "layout/narrowBands.h"

#include <algorithm>
#include <cmath>

#include "image/edgeDistance.h"

std::optional<float> bandHalfWidth(const FloatImage& field, Point2 from, float limit) {
    Point2 p = from;
    PixelPlace at = pixelUnder(p.x, p.y, field.width, field.height);
    float best = sampleClamped(field, at.col, at.row);
    // The field grows by at most a pixel a pixel: past this many steps it has passed
    // the limit or runs along a flat ridge.
    const int steps = static_cast<int>(std::ceil(limit)) + 4;
    for (int k = 0; k < steps && best <= limit; ++k) {
        Point2 g = sobelGradient(field, at.col, at.row);
        if (normalize2(g) == 0.0f) break;  // the frame, or a flat top
        p = p + g;
        at = pixelUnder(p.x, p.y, field.width, field.height);
        const float value = sampleClamped(field, at.col, at.row);
        if (value <= best) break;
        best = value;
    }
    if (best > limit) return std::nullopt;
    // The frame's pixels hold more than any distance: a band the frame cuts is wide.
    if (at.col == 0 || at.row == 0 || at.col == field.width - 1 || at.row == field.height - 1)
        return std::nullopt;
    return best;
}

std::optional<BandCourse> bandCourse(const OutlineReading& at, float halfWidth, float spacing) {
    if (at.away == Point2{}) return std::nullopt;
    const float width = 2.0f * halfWidth;
    const float courses = std::max(1.0f, std::round(width / spacing));
    const float pitch = width / courses;
    float line = 0.5f * pitch + std::round((at.distance - 0.5f * pitch) / pitch) * pitch;
    line = std::clamp(line, 0.5f * pitch, std::max(0.5f * pitch, halfWidth));
    BandCourse course;
    course.move = (line - at.distance) * at.away;
    course.angle = toDegrees(std::atan2(at.away.y, at.away.x)) - 90.0f;
    return course;
}
