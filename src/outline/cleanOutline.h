// Outline clean-up: drops points that sit on their predecessor or where the
// outline runs straight on or turns straight back, then shrinks the polygon
// toward its centre, which opens the joints between stones.
#pragma once

#include <cstdint>

#include "layout/Mosaic.h"

// Cleans region r's polygon. The centroid is taken over the junctions the region
// lists, before any point goes.
void cleanOutline(Mosaic& mosaic, int32_t r, float halfSpacing);
