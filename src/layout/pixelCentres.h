// The sums that relaxation moves each stone by: for every stone, the count of its
// pixels in the label image and the sum of their centres.
#pragma once

#include "layout/Mosaic.h"

// Overwrites mosaic.pixelCounts and mosaic.seeds with each stone's pixel count and
// the sum of its pixel centres. The sums are float32 and taken in row order, bottom
// row first: the rounding of those sums is part of where a stone lands, so the order
// is fixed, whatever the threads.
void sumPixelCentres(Mosaic& mosaic);
