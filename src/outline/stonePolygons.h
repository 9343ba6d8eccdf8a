// The stones as Boost.Geometry sees them, for the defect count and for the last resort
// that keeps stones apart: one conversion, one measure of an overlap.
#pragma once

#include <span>

// GCC 12 sees a variable of Boost 1.74's rescaling policy as perhaps uninitialised
// where its validity test is instantiated for these types; it is set on every path.
// Clang knows no such warning, and would warn of the unknown name.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#pragma GCC diagnostic pop

#include "image/Point2.h"

namespace stonePolygons {

namespace bg = boost::geometry;
using Point = bg::model::d2::point_xy<double>;
using Polygon = bg::model::polygon<Point, false>;  // counter-clockwise, as the stones run
using Polygons = bg::model::multi_polygon<Polygon>;
using Box = bg::model::box<Point>;

// The stone's outline, closed as Boost.Geometry keeps a ring.
Polygon polygonOf(std::span<const Point2> points);

// The area two stones share, square pixels.
double overlapArea(const Polygon& a, const Polygon& b);

}  // namespace stonePolygons
