// The stones as Boost.Geometry sees them, for the defect count and for the last resort
// that keeps stones apart: one conversion, one measure of an overlap.
#pragma once

#include <span>

#include "geometry/Point2.h"
#include "geometry/boostGeometry.h"

namespace stonePolygons {

namespace bg = boost::geometry;
using Polygon = bg::model::polygon<Point2d, false>;  // counter-clockwise, as the stones run
using Polygons = bg::model::multi_polygon<Polygon>;
using Box = bg::model::box<Point2d>;

// The stone's outline, closed as Boost.Geometry keeps a ring.
Polygon polygonOf(std::span<const Point2> points);

// The area two stones share, square pixels.
double overlapArea(const Polygon& a, const Polygon& b);

}  // namespace stonePolygons
