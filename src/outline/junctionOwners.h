// Which regions list each junction, so that a junction is moved only where every
// stone around it keeps an outline that neither crosses itself nor turns over: a
// move made for one stone bends the corners of all its neighbours too.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "layout/Mosaic.h"

// A junction is listed by one to four regions (a corner, a border point, an inner
// point where three or four regions meet).
struct JunctionOwners {
    std::vector<std::array<int32_t, 4>> regions;  // -1 past the last owner
};

JunctionOwners junctionOwners(const Mosaic& mosaic);

// Moves junction k to `to` unless that makes the outline of a region that lists it
// run clockwise, or its edges at k cross another of its edges; says whether it moved.
bool moveJunctionKeepingOutlines(Mosaic& mosaic, const JunctionOwners& owners, int32_t k,
                                 Point2 to);
