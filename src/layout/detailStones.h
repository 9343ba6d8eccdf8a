// Detail stones: a part of the figure thinner than a stone (an ear, a strand of a
// tail, a thin leg) gets smaller stones of its own along its middle line, as pavers
// keep such details with stones cut to them. Laid with the fills only; the noise's
// pavement keeps the scatter as it is.
#pragma once

#include <cstdint>

#include "layout/Mosaic.h"

// A part is thin where its middle line lies less than this many spacings from its
// edges: narrower than a spacing, the room of one stone.
constexpr float thinPartSpacings = 0.5f;

// Appends the detail stones to a scattered mosaic, after its scattered stones, which
// keep their ids; their count leaves the spacing as the scatter set it. Returns how
// many it added. Draws nothing from the C library's generator.
int32_t addDetailStones(Mosaic& mosaic);
