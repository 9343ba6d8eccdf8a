// Stone set-up: how many stones a picture gets, and the random scatter of stones
// with their shapes, drawn from the C library's generator.
#pragma once

#include <cstdint>
#include <optional>

#include "layout/Mosaic.h"

constexpr float defaultStoneSize = 4.0f;
constexpr float stoneReach = 200.0f;
// The most stones a pavement may have. While it is made, a stone takes about 120
// bytes (its shape, seed, outline and corners; bench/bigPicture.sh measures them), so
// 16 million stones take about 2 GB beside the picture. The label ids would allow
// a few more.
constexpr int64_t maxStoneCount = 16'000'000;
static_assert(maxStoneCount <= labelIdCount, "every stone needs a label id of its own");

// floor(width x height / (4 x stoneSize^2)), computed as the pipeline does.
int64_t stoneCountFor(int32_t width, int32_t height, float stoneSize);

void initStone(Stone& stone, float reach, float stoneSize);

// A mosaic of the picture's size with its per-stone arrays and every stone placed
// at random: four rand() draws a stone (x, y, random angle, aspect). The stone
// count must lie in 1..maxStoneCount; callers refuse other pictures first. The
// mosaic keeps pointers to source and distance, which must outlive it.
Mosaic scatterStones(const RgbImage& source, const FloatImage& distance, float stoneSize);
// The same scatter for a pavement that may have colour regions; the mosaic points to
// them too, when there are.
Mosaic scatterStones(const RgbImage& source, const std::optional<ColourRegions>& colours,
                     const FloatImage& distance, float stoneSize);
