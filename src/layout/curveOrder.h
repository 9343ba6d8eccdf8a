// The order of points along a Hilbert curve over the picture: points near each other
// on the picture come near each other in the order, so arrays kept in it are read
// in runs where the picture's pixels are walked row by row or block by block.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "geometry/Point2.h"

// The place of cell (x, y) along the Hilbert curve that fills a square of 2^bits
// cells a side; x and y lie below 2^bits, bits at most 32.
uint64_t hilbertPlace(uint32_t x, uint32_t y, int bits);

// The indices of the points (each inside a picture of width x height pixels) in the
// curve's order of the pixels they lie in; points of one pixel keep their own order.
std::vector<int32_t> curveOrder(std::span<const Point2> points, int32_t width, int32_t height);
