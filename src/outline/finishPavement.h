// The last stage: each stone's colour decided once, by the picture under its
// outline's centroid, and the finished outlines moved out of the mosaic into the
// Pavement record that every output reads.
#pragma once

#include "layout/Mosaic.h"
#include "layout/Pavement.h"

// A stone that ended without an outline (one that lost every pixel of the label image
// in relaxation lies at the picture's corner, coloured by the pixel there) is drawn
// nowhere. The plain program lists it, and the records of its runs keep it. Where the
// pipeline works on its own picture (resampled, or cut by --threshold) it is left out:
// at stones of half a pixel about half of them end so, and the corner's colour would
// tip the count of a colour.
enum class OutlinelessStones { listed, leftOut };

// Takes the polygons out of the mosaic (its point pool is left empty); reads the
// picture and its colour regions for the last time.
Pavement finishPavement(Mosaic& mosaic, OutlinelessStones outlineless = OutlinelessStones::listed);

// A pavement made on a picture resampled factor times, brought back to the picture's
// own frame: every point, centre and size divided by the factor, areas by its square.
void returnToPictureFrame(Pavement& pavement, int factor);
