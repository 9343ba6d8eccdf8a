// Setting up a mosaic: the stone count, the random scatter of stones, and the
// whole layout and outline pipeline run in order.
#pragma once

#include <cstdint>
#include <functional>

#include "layout/Mosaic.h"

constexpr float defaultStoneSize = 4.0f;
constexpr float stoneReach = 200.0f;
// Stone ids share 16 bits with the background id 65535.
constexpr int64_t maxStoneCount = 65535;

// floor(width x height / (4 x stoneSize^2)), computed as the pipeline does.
int64_t stoneCountFor(int32_t width, int32_t height, float stoneSize);

void initStone(Stone& stone, float radius, float stoneSize);

// Scatters the stones (four rand() draws each: x, y, random angle, aspect), calls
// openPavement (which creates the pavement window, or whatever target the label
// render needs, and may choose mosaic.renderer), makes the mosaic active, runs
// the pipeline and prints "Mosaico digital criado!". The stone count must lie
// in 1..maxStoneCount; callers refuse other pictures first.
Mosaic& buildMosaic(Mosaic& mosaic, const RgbImage& source, const FloatImage& distance,
                    float stoneSize, const std::function<void(Mosaic&)>& openPavement = {});

// The stages after the set-up, in order: the first label render, relaxation,
// junctions, straightening, snapping with the clean-up.
void runPipeline(Mosaic& mosaic);

// Only the set-up part of buildMosaic: fields, arrays, the scattered stones.
void scatterStones(Mosaic& mosaic, const RgbImage& source, const FloatImage& distance,
                   float stoneSize);
