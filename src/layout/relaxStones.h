// Relaxation: twenty rounds of moving each stone to the centre of its pixels,
// setting stones near an outline at half the spacing from it and turning them
// along it, turning the others by the orientation noise or laying them on the rows
// of the mosaic's fill.
#pragma once

#include "layout/Mosaic.h"
#include "layout/PerlinNoise.h"

constexpr int relaxIterations = 20;

// Starts from a rendered label image; ends with the render of the final stones.
void relaxStones(Mosaic& mosaic, const PerlinNoise& noise);
