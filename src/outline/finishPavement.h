// The last stage: each stone's colour decided once, by the picture under its
// outline's centroid, and the finished outlines moved out of the mosaic into the
// Pavement record that every output reads.
#pragma once

#include "layout/Mosaic.h"
#include "layout/Pavement.h"

// Takes the polygons out of the mosaic (its point pool is left empty); reads the
// picture and its colour regions for the last time. A stone that ended without a
// polygon (fewer than three corners) is left out of the record: one that lost every pixel of the
// label image in relaxation lies at the picture's corner, coloured by the pixel there, and is drawn
// nowhere, so the counts, the order and the tables would list stones that no drawing
// shows and no crew lays. At stones of half a pixel about half of them end so.
Pavement finishPavement(Mosaic& mosaic);

// A pavement made on a picture resampled factor times, brought back to the picture's
// own frame: every point, centre and size divided by the factor, areas by its square.
void returnToPictureFrame(Pavement& pavement, int factor);
