// Junction extraction: pixel corners where three or more regions meet, points
// where two regions meet the picture's border, and the picture's corners, kept
// once in the mosaic's list and sorted around each region's centre.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/Mosaic.h"

// Fills mosaic.junctions from the label image, and every region's vertex list,
// sorted counter-clockwise around the region's centre.
void extractJunctions(Mosaic& mosaic);
void sortRegionVertices(Mosaic& mosaic, int32_t r);
// The mean of the current positions of the junctions region r lists; (0, 0) for none.
void updateCentroid(Mosaic& mosaic, int32_t r);

// Border junctions lie exactly on the picture's frame and are recognised by exact
// comparison; later stages neither move nor remove them.
inline bool onBorder(Point2 p, float width, float height) {
    return p.x == 0.0f || p.x == width || p.y == 0.0f || p.y == height;
}
