// The area a polygon encloses, whichever way it runs: one formula for every count of
// stone faces (the CSV, the summary, the order).
#pragma once

#include <span>

#include "geometry/Point2.h"

// The shoelace area of the closed polygon, in double; 0 for fewer than three points.
double polygonArea(std::span<const Point2> points);
