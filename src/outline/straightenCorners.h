// Corner straightening: corners wider than 120 degrees move onto the line
// between their neighbours, all but four of a region's vertices at most per pass.
#pragma once

#include "layout/Mosaic.h"

constexpr int straightenPasses = 5;

void straightenCorners(Mosaic& mosaic);
void straightenRegion(Region& region, const RgbImage& source);
