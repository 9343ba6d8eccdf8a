// Box2d: an axis-aligned box in double, from its lower-left corner (x0, y0) to its
// upper-right one (x1, y1): a ring's extent, a sheet's window in millimetres, the part
// of the picture a window or a tile shows.
#pragma once

#include <algorithm>
#include <limits>

#include "geometry/Point2.h"

struct Box2d {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
};

// The box of no point at all: the first point extended into it is the whole box.
constexpr Box2d emptyBox{
    std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};

inline void extend(Box2d& box, Point2d p) {
    box.x0 = std::min(box.x0, p.x);
    box.y0 = std::min(box.y0, p.y);
    box.x1 = std::max(box.x1, p.x);
    box.y1 = std::max(box.y1, p.y);
}

// The part two boxes share; empty (see isEmpty) when they share none.
inline Box2d overlap(const Box2d& a, const Box2d& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

inline bool isEmpty(const Box2d& box) {
    return box.x0 >= box.x1 || box.y0 >= box.y1;
}
