// Edge snapping: corners on the other colour's side of the picture's outline are
// pulled toward it. The last stage that reads the edge distance field.
#pragma once

#include "layout/Mosaic.h"

constexpr int snapPasses = 5;

void snapOutlines(Mosaic& mosaic);
// Region r's pass: moves the junctions it lists, shared with its neighbours. Colours
// come from the mosaic's colour regions, or black and white by the red byte.
void snapRegionToEdges(Mosaic& mosaic, int32_t r);
