// Region: one stone's outline, first as indices into its mosaic's junction list,
// then as its own polygon.
#pragma once

#include <array>
#include <cstdint>

#include "image/Point2.h"

// A region keeps at most this many vertices and points; extraction stops adding
// beyond it rather than write past the record.
constexpr int32_t regionRoom = 64;

struct Region {
    int32_t vertexCount = 0;
    int32_t pointCount = 0;
    std::array<int32_t, regionRoom> vertices{};  // junction indices, sorted by angle
    std::array<Point2, regionRoom> points{};     // the finished polygon
    Point2 centroid{};                           // mean of the listed junctions
};
