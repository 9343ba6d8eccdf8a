// The first rounds of relaxation on a label image of half the picture's resolution:
// those rounds move the stones of a random scatter far and settle nothing a pixel
// decides, and a quarter of the pixels cost about half the render. Each coarse pixel
// stands for the 2 x 2 pixels it covers, at their common corner. The coarse image
// lives at the start of the mosaic's label image, which takes no more memory.
#pragma once

#include "layout/Mosaic.h"
#include "layout/pixelSums.h"

// Whether the mosaic's stones are large enough for the coarse rounds (several coarse
// pixels a stone), its renders the exact CPU ones, and its stones not laid in real units.
bool coarseRoundsFit(const Mosaic& mosaic);

// The label image turned coarse in place, each coarse pixel from the first of its four,
// as where the first coarse render starts.
void shrinkLabels(Mosaic& mosaic);

// The oriented render of the mosaic's stones on the coarse image.
void renderCoarseLabels(Mosaic& mosaic);

// Each stone's pixel count on the coarse image and the sum of its pixels' centres in
// the picture's own pixels, as float sums in row order, bottom row first; a stone
// with no coarse pixel keeps its seed.
void accumulateCoarseCentres(Mosaic& mosaic, PixelSumScratch& scratch);

// The coarse image spread back over the whole label image, each coarse pixel over its
// four, as where the first fine render starts.
void growLabels(Mosaic& mosaic);
