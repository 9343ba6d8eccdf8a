// Junction extraction: pixel corners where three or more regions meet, points
// where two regions meet the picture's border, and the picture's corners, kept
// once in a list shared by all regions and sorted around each region's centre.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/Mosaic.h"
#include "outline/Region.h"

// The shared list: junctionCapacity entries allocated (128 at start, doubling),
// the first junctionCount in use.
extern std::vector<Point2> junctions;
extern int32_t junctionCount;
extern int32_t junctionCapacity;

// Appends a position and returns its index.
int32_t appendJunction(Point2 position);

void extractJunctions(Mosaic& mosaic);
void sortRegionVertices(Region& region);
// Orders two junction indices by their angle around the centre that
// sortRegionVertices set: -1, 0 or +1.
int compareByAngle(int32_t a, int32_t b);
void updateCentroid(Region& region);
