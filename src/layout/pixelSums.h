// Relaxation's pixel sums: for every stone, the sum of the centres of the label
// pixels that name it and their count, as float32 sums taken in row order.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "geometry/Point2.h"

// One band of rows' sums: eight bytes a stone, and its counts.
struct BandSums {
    std::vector<unsigned char> sums;
    std::vector<int32_t> counts;
};

// Scratch the sums keep from one round to the next.
struct PixelSumScratch {
    std::vector<BandSums> bands;
    std::vector<char> inexact;
};

// Pixel (col, row) of the width x height labels has its centre at unit (2 col + 1,
// 2 row + 1); labels at or past stoneCount name no stone. seeds and counts, one a
// stone, get each stone's sums and count, bit for bit those of adding every centre to
// a float32 in row order, bottom row first.
void sumLabelPixels(std::span<const int32_t> labels, int32_t width, int32_t height,
                    int32_t stoneCount, float unit, std::span<Point2> seeds,
                    std::span<int32_t> counts, PixelSumScratch& scratch);
