// Hand-made rings shared by the template tests.
#pragma once

#include <algorithm>
#include <vector>

#include "geometry/Point2.h"

inline std::vector<Point2> rectangle(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// The ring run the other way round: a hole's.
inline std::vector<Point2> reversed(std::vector<Point2> ring) {
    std::reverse(ring.begin(), ring.end());
    return ring;
}
