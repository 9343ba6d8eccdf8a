// Colour zones: every connected region of one colour of the picture traced into closed
// outlines in picture pixels, for the drawings and the order of a pavement that is
// built. Reads the colour regions (or the picture's red byte); the pipeline puts them in
// Pavement::zones.
#pragma once

#include <vector>

#include "image/ColourRegions.h"
#include "image/Image.h"
#include "layout/Pavement.h"

// How far Douglas-Peucker may move an outline from the line through the middles of
// the steps of its pixel border, in pixels. Whatever it removes, no outline strays
// more than half a pixel from the pixel border, nor the border from it: where it
// would, that stretch is simplified again more finely.
constexpr double zoneTolerance = 0.3;

struct TracedZones {
    std::vector<Zone> zones;
    std::vector<Zone> dropped;  // no rings: no zone covers their pixels
};

// The zones of a grid of colour indices (its width, height and index; the colours are
// not read). A zone is one 4-connected region of one colour: pixels that touch only at
// a corner belong to different zones, whose outlines meet at that corner, while a
// one-pixel neck holds a zone together. A region of fewer than smallestArea pixels is
// dropped: listed with its colour, area, border length and lowest, leftmost pixel
// corner, its pixels in no zone; the zones round it are outlined round it, as round
// a hole.
TracedZones traceZones(const ColourRegions& grid, double smallestArea);

// The pavement's zones, from its colour regions or, for black and white (regions
// null), from the picture's red byte; smallestArea as above, in square pixels.
TracedZones traceZones(const RgbImage& picture, const ColourRegions* regions, double smallestArea);
