// The distance shapes of the label render, reduced to what the exact CPU search
// needs: each stone's centre, turn and extent, its squared distance to a point, and
// a lower bound of that distance from the distance to its centre. One type for each
// render, so that a million stones keep only what their render reads.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "layout/renderLabels.h"

// Oriented render: the turned rectangle.
struct OrientedShape {
    float cx = 0.0f, cy = 0.0f;  // the seed
    float cosTurn = 1.0f, sinTurn = 0.0f;
    float halfX = 0.0f, halfY = 0.0f;  // the rectangle's half extents
    float reach = 0.0f;                // nothing at or beyond it
    float outerRadius = 0.0f;          // the rectangle's circumradius
};

// Plain render: the ellipse.
struct PlainShape {
    float cx = 0.0f, cy = 0.0f;
    float cosTurn = 1.0f, sinTurn = 0.0f;
    float inverseAspect = 1.0f;  // the ellipse's x scale
    float reach = 0.0f;
    float stretch = 1.0f;  // its longer semi-axis over the reach's: max(aspect, 1)
};

// Squared Euclidean distance from (x, y) to the turned rectangle, 0 inside.
inline float distanceSquared(const OrientedShape& s, float x, float y) {
    float dx = x - s.cx, dy = y - s.cy;
    float u = s.cosTurn * dx + s.sinTurn * dy;
    float v = s.cosTurn * dy - s.sinTurn * dx;
    float qx = std::max(std::fabs(u) - s.halfX, 0.0f);
    float qy = std::max(std::fabs(v) - s.halfY, 0.0f);
    return qx * qx + qy * qy;
}

// Squared elliptical distance, the x of the stone's frame divided by its aspect.
inline float distanceSquared(const PlainShape& s, float x, float y) {
    float dx = x - s.cx, dy = y - s.cy;
    float u = (s.cosTurn * dx + s.sinTurn * dy) * s.inverseAspect;
    float v = s.cosTurn * dy - s.sinTurn * dx;
    return u * u + v * v;
}

// No point at the distance c from the centre lies nearer to the shape than this.
inline float lowerFromCentreDistance(const OrientedShape& s, float c) {
    return c - s.outerRadius;
}
inline float lowerFromCentreDistance(const PlainShape& s, float c) {
    return c / s.stretch;
}
// Its inverse: the farthest centre distance whose lower bound is at most lower.
inline float centreDistanceFor(const OrientedShape& s, float lower) {
    return lower + s.outerRadius;
}
inline float centreDistanceFor(const PlainShape& s, float lower) {
    return lower * s.stretch;
}

// The shapes of the stones, for an oriented or a plain render, in the order given:
// shape k is that of stone order[k].
std::vector<OrientedShape> orientedShapes(const LabelStones& stones,
                                          std::span<const int32_t> order);
std::vector<PlainShape> plainShapes(const LabelStones& stones, std::span<const int32_t> order);
