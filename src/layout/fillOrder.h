// How well the stones of a pavement follow the rows of its fill, measured from their
// centres and turns alone, as from the stones CSV: the median angle of the open-area
// stones off the rows, their row order, and the stones near outlines off the outline.
#pragma once

#include <cstdint>
#include <span>

#include "geometry/Point2.h"
#include "image/Image.h"
#include "layout/fillPattern.h"

struct FillOrder {
    int64_t openStones = 0;  // centres more than 1.5 spacings from every outline
    int64_t nearStones = 0;  // centres less than a spacing from an outline
    // Degrees, 0 to 90: the open-area stones off their rows' direction (the outline's
    // for contour rows, the arcs' for a fan), and the stones near outlines off the outline's.
    double openMedianGap = 0.0;
    double nearMedianGap = 0.0;
    // The length of the mean of exp(2 pi i phase) over the open-area stones, the
    // phase being the distance across the rows in spacings (the distance to the
    // outline for contour rows, to the nearest arc for a fan): 1 when every centre
    // lies on a row line one spacing from the next, about 0 when they lie anywhere.
    double rowOrder = 0.0;
};

// An open-area stone lies more than this many spacings from every outline; a stone
// near an outline, less than the other.
constexpr double openAreaSpacings = 1.5;
constexpr double nearOutlineSpacings = 1.0;

// The smallest difference of two undirected line angles in degrees: 0 to 90.
double lineAngleGap(double a, double b);

// Stone i centred at centres[i], turned by turns[i] degrees; the outlines are those of
// the edge distance field; the rows those of the pattern at that spacing. The noise
// has no rows: its open-area stones are measured against straight rows at angle 0.
FillOrder measureFillOrder(std::span<const Point2> centres, std::span<const float> turns,
                           const FloatImage& field, float spacing, const FillPattern& pattern);
