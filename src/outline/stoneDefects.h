// How whole and apart the finished stones are: what a laser cutter, a CAD area query
// or a stone count trips on. Counted, not mended: the tests and the benchmarks hold
// the pavement to it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "layout/Pavement.h"

// Overlaps this small (square pixels of the pavement's frame) are rounding.
constexpr double overlapTolerance = 0.01;

struct StoneDefects {
    int64_t stones = 0;
    int64_t withoutOutline = 0;    // fewer than three points
    int64_t withoutArea = 0;       // an outline that encloses nothing
    int64_t turnedOver = 0;        // clockwise, where every stone runs counter-clockwise
    int64_t selfCrossing = 0;      // an outline that crosses or touches itself
    int64_t overlappingPairs = 0;  // neighbours sharing more than overlapTolerance
    int64_t nested = 0;            // of those pairs, one lying wholly inside the other
    double faceArea = 0.0;         // of the simple stones, square pixels
    double meanFaceSide = 0.0;     // the mean square root of a simple stone's area, pixels
    std::vector<std::pair<int32_t, int32_t>> nestedPairs;  // the inner stone, the outer one

    int64_t total() const {
        return withoutOutline + withoutArea + turnedOver + selfCrossing + overlappingPairs;
    }
};

StoneDefects findStoneDefects(const Pavement& pavement);
