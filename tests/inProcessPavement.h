// A pavement built inside the test's own process: the program's stages from the
// scatter to the finished outlines, in the order src/app/main.cpp runs them, with
// the exact CPU renderer.
#pragma once

#include <cstdlib>

#include "layout/PerlinNoise.h"
#include "layout/relaxStones.h"
#include "layout/renderLabels.h"
#include "layout/scatterStones.h"
#include "outline/junctions.h"
#include "outline/snapOutlines.h"
#include "outline/straightenCorners.h"

// picture and distance must outlive the mosaic, which points to them.
inline Mosaic cpuPavement(const RgbImage& picture, const FloatImage& distance, unsigned seed,
                          float stoneSize = defaultStoneSize) {
    std::srand(seed);
    Mosaic mosaic = scatterStones(picture, distance, stoneSize);
    const PerlinNoise noise = makeOrientationNoise();
    mosaic.renderer = LabelRenderer::cpu;
    renderLabels(mosaic, LabelShape::plain);
    relaxStones(mosaic, noise);
    extractJunctions(mosaic);
    straightenCorners(mosaic);
    snapOutlines(mosaic);
    return mosaic;
}
