// Labels set beside their points without overprinting: a greedy placer that tries
// each label at places around its point, nearest first and then farther out with a
// leader line back to it, and keeps the first place clear of the labels already set,
// the points' marks, the boxes it is told to keep clear and, where room allows, the
// figure's outlines. In millimetres on the page, y down.
#pragma once

#include <cstddef>
#include <vector>

#include "geometry/Point2.h"

struct LabelBox {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
};
bool boxesMeet(const LabelBox& a, const LabelBox& b);

struct LabelRequest {
    Point2d anchor;  // the point the label names
    double width = 0.0, height = 0.0;
};

struct LabelScene {
    LabelBox bounds;                  // every label lies within
    std::vector<LabelBox> keepClear;  // the points' marks, other text
    std::vector<Point2d> outline;     // segments, two points each: crossed only if need be
    double gap = 0.4;                 // between a label and what it keeps clear of
    double farthest = 16.0;           // a label this far from its point at most
};

struct PlacedLabel {
    bool placed = false;
    LabelBox box;
    bool leader = false;       // away from its point: a line joins the two
    bool overOutline = false;  // no place clear of the outlines was found
};

// One for each request, in their order; a label that finds no place clear of the
// others is left unplaced. The labels with the fewest free places choose first.
std::vector<PlacedLabel> placeLabels(const std::vector<LabelRequest>& labels,
                                     const LabelScene& scene);

// The point of the box nearest to p: where a leader line ends.
Point2d nearestOnBox(const LabelBox& box, Point2d p);
