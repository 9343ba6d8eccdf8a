// Corner straightening: corners wider than 120 degrees move onto the line
// between their neighbours, all but four of a region's vertices at most per pass.
#pragma once

#include "layout/Mosaic.h"
#include "outline/junctionOwners.h"

constexpr int straightenPasses = 5;

void straightenCorners(Mosaic& mosaic);
// Region r's pass: moves the junctions it lists, shared with its neighbours; with
// owners, only where their outlines stay whole.
void straightenRegion(Mosaic& mosaic, int32_t r, const JunctionOwners* owners = nullptr);
