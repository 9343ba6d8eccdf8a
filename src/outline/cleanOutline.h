// Outline clean-up: drops points that sit on their predecessor or where the
// outline runs straight on or turns straight back, then shrinks the polygon
// toward its centre, which opens the joints between stones.
#pragma once

#include <vector>

#include "image/Image.h"
#include "layout/Region.h"

// The centroid is taken over the junctions the region lists, before any point goes.
void cleanOutline(Region& region, const std::vector<Point2>& junctions, const RgbImage& source,
                  float halfSpacing);
