// Outline clean-up: drops points that sit on their predecessor or where the
// outline runs straight on or turns straight back, then shrinks the polygon
// toward its centre, which opens the joints between stones.
#pragma once

#include "image/Image.h"
#include "outline/Region.h"

void cleanOutline(Region& region, const RgbImage& source, float halfSpacing);
