// The last resort for stones that the outline stages left crossing into a neighbour:
// a stone that a laser cutter, a CAD area query or a count would trip on is mended
// here, at the end, and counted. The stages before it keep such stones rare (a few
// in ten thousand); a pavement in real units must have none.
#pragma once

#include <cstdint>

#include "layout/Pavement.h"

struct SeparatedStones {
    int64_t clipped = 0;  // cut back to where its earlier neighbour ends
    int64_t removed = 0;  // crossing itself, lying inside another, or cut to nothing
};

// Every stone left simple, counter-clockwise and apart from the others by more than
// overlapTolerance: of two that overlap, the later one (by index) gives way, and one
// lying wholly inside the other goes.
SeparatedStones separateStones(Pavement& pavement);
