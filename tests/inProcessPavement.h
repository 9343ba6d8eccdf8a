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
#include "outline/makePolygons.h"
#include "outline/snapOutlines.h"
#include "outline/straightenCorners.h"

// picture, distance and colours must outlive the mosaic, which points to them;
// without colours, black and white by the red byte.
inline Mosaic cpuPavement(const RgbImage& picture, const FloatImage& distance, unsigned seed,
                          float stoneSize = defaultStoneSize,
                          const ColourRegions* colours = nullptr) {
    std::srand(seed);
    Mosaic mosaic = scatterStones(picture, distance, stoneSize);
    mosaic.colours = colours;
    const PerlinNoise noise = makeOrientationNoise();
    mosaic.renderer = LabelRenderer::cpu;
    renderLabels(mosaic, LabelShape::plain);
    relaxStones(mosaic, noise);
    extractJunctions(mosaic);
    straightenCorners(mosaic);
    snapOutlines(mosaic);
    makePolygons(mosaic);
    return mosaic;
}
