// Edge snapping: corners on the other colour's side of the picture's outline are
// pulled toward it; then every region gets its own polygon, cleaned and shrunk.
#pragma once

#include "layout/Mosaic.h"

constexpr int snapPasses = 5;

void snapOutlines(Mosaic& mosaic);
void snapRegionToEdges(Region& region, const RgbImage& source, const FloatImage& distance);
