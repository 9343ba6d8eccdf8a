// Region: one stone's outline, first as indices into its mosaic's junction list,
// then as its own polygon. Both lists live in pools that the mosaic shares among
// its regions (Mosaic.h), so that a region takes only the room it needs.
#pragma once

#include <cstdint>

#include "geometry/Point2.h"

// A region keeps at most this many vertices and points; extraction stops adding
// beyond it.
constexpr int32_t regionRoom = 64;

// A region's vertices are entries first .. first + vertexCount - 1 of the mosaic's
// vertex pool, its points the same entries of the point pool: a polygon is made from
// the vertices and never gains a point, so the vertices' room holds it.
struct Region {
    int32_t first = 0;
    int16_t vertexCount = 0;
    int16_t pointCount = 0;
    Point2 centroid{};  // mean of the listed junctions
};
