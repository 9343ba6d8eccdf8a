// Edge snapping: corners on the other colour's side of the picture's outline are
// pulled toward it; then every region gets its own polygon, cleaned and shrunk.
#pragma once

#include "layout/Mosaic.h"

constexpr int snapPasses = 5;

void snapOutlines(Mosaic& mosaic);
// One region's pass: moves the junctions it lists, shared with its neighbours.
// colours: the picture's colour regions, or null for black and white by the red byte.
void snapRegionToEdges(Region& region, std::vector<Point2>& junctions, const RgbImage& source,
                       const FloatImage& distance, const ColourRegions* colours = nullptr);
