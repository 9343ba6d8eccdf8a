// Where a zone is set out from: its reference point and a second point that fixes how
// the molde is turned, both on the ground in the zones' units (pixels), and how the
// molde is laid. A molde's first zone gives the points; every other zone it serves
// takes them laid onto it, so that the crew sets the molde's two marks on the two.
#pragma once

#include <cstddef>
#include <vector>

#include "site/moldeRepeats.h"

struct ZonePlacement {
    Point2d reference;
    Point2d second;
    Lay lay;
};

// The outer ring's vertex farthest from the reference point: the far end of the
// longest line the two can fix.
Point2d secondPoint(const Zone& zone);

// A zone of no molde (the ground's) by its own points.
ZonePlacement ownPlacement(const Zone& zone);

// The molde's k-th zone. The first, and a copy laid as cut, keep their own reference
// point, which the tracer set on their outline.
ZonePlacement moldePlacement(const std::vector<Zone>& zones, const Molde& molde, std::size_t k);
