// Narrow bands: a stroke of one colour only a few stones wide (a wave, a ribbon of a
// logo, a leg) is laid by pavers in courses along its length, however the open
// ground around it is laid. How wide the band is at a point, and the course there.
#pragma once

#include <optional>

#include "geometry/Point2.h"
#include "image/Image.h"
#include "layout/fillOutlineMap.h"

// The widest band laid in courses along it, in spacings.
constexpr float narrowBandSpacings = 4.0f;

// Half the width of the band at `from`: the edge distance field's value on the band's
// middle line, reached by climbing the field from `from`. Nothing when the climb
// passes `limit` (a wide area) or meets the picture's frame.
std::optional<float> bandHalfWidth(const FloatImage& field, Point2 from, float limit);

// Where a stone goes to lie on its course of a band halfWidth wide each side of its
// middle: the courses share the width evenly, each about a spacing wide.
struct BandCourse {
    Point2 move{};
    float angle = 0.0f;  // along the band, degrees counter-clockwise
};
// `at` is the outline map's reading at the stone; nothing when it has no direction.
std::optional<BandCourse> bandCourse(const OutlineReading& at, float halfWidth, float spacing);
