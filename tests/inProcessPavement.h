// A pavement built inside the test's own process by the program's own pipeline,
// with the exact CPU renderer and a fixed seed.
#pragma once

#include "app/makePavement.h"
#include "layout/scatterStones.h"

inline Pavement cpuPavement(const RgbImage& picture, unsigned seed,
                            float stoneSize = defaultStoneSize, const ColourRequest& colours = {}) {
    Options options;
    options.seed = seed;
    options.backend = BackendChoice::cpu;
    options.stoneSize = stoneSize;
    options.stoneSizeGiven = true;
    options.colours = colours;
    return makePavement(picture, options);
}
