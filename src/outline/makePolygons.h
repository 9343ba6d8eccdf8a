// Stone polygons: every region's corners, snapped and straightened, copied out of
// the shared junctions into the region's own polygon, which is then cleaned and
// shrunk on its own.
#pragma once

#include "layout/Mosaic.h"

// Fills every region's polygon. Reads the junctions and the regions' vertices; the
// edge distance field and the label image are no longer needed. A joint width in
// pixels sets the joints between the stones; 0 leaves the drawing's own (cleanOutline).
void makePolygons(Mosaic& mosaic, float jointWidth = 0.0f);
