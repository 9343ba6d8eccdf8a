// A corner of a polygon drawn rounded, as the stone look's outlines and the PDF's
// curved fills take it.
#pragma once

#include "geometry/Point2.h"

// The straight edge from the corner before arrives at `from`, and a cubic curve through
// the two controls leaves the corner at `to`.
struct RoundCorner {
    Point2 from, control1, control2, to;
};
