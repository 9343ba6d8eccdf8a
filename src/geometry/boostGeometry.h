// Point2d as Boost.Geometry sees it: the zones' simplification, areas and lengths, the
// stones' validity, overlaps and cuts all work on the one double point of the program.
#pragma once

// GCC 12 sees a variable of Boost 1.74's rescaling policy as perhaps uninitialised
// where its validity test is instantiated for these types; it is set on every path.
// Clang knows no such warning, and would warn of the unknown name.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <boost/geometry/geometries/register/point.hpp>
#pragma GCC diagnostic pop

#include "geometry/Point2.h"

BOOST_GEOMETRY_REGISTER_POINT_2D(Point2d, double, boost::geometry::cs::cartesian, x, y)
