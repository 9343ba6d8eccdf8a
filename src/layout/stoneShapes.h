// The distance shapes of the label render, reduced to what the exact CPU search
// needs: each stone's centre, turn and extent, and its squared distance to a point.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "layout/renderLabels.h"

struct StoneShape {
    float cx = 0.0f, cy = 0.0f;  // the seed
    float cosTurn = 1.0f, sinTurn = 0.0f;
    float halfX = 0.0f, halfY = 0.0f;  // oriented: the rectangle's half extents
    float inverseAspect = 1.0f;        // plain: the ellipse's x scale
    float reachSquared = 0.0f;         // radius squared: nothing at or beyond it
    float radius = 0.0f;
    // Lower bounds of the distance from the distance c to the centre: oriented,
    // c - outerRadius (the rectangle's circumradius); plain, c / stretch.
    float outerRadius = 0.0f;
    float stretch = 1.0f;
};

// Oriented: squared Euclidean distance from (x, y) to the turned rectangle, 0 inside.
inline float rectangleDistanceSquared(const StoneShape& s, float x, float y) {
    float dx = x - s.cx, dy = y - s.cy;
    float u = s.cosTurn * dx + s.sinTurn * dy;
    float v = s.cosTurn * dy - s.sinTurn * dx;
    float qx = std::max(std::fabs(u) - s.halfX, 0.0f);
    float qy = std::max(std::fabs(v) - s.halfY, 0.0f);
    return qx * qx + qy * qy;
}

// Plain: squared elliptical distance, the x of the stone's frame divided by its aspect.
inline float ellipseDistanceSquared(const StoneShape& s, float x, float y) {
    float dx = x - s.cx, dy = y - s.cy;
    float u = (s.cosTurn * dx + s.sinTurn * dy) * s.inverseAspect;
    float v = s.cosTurn * dy - s.sinTurn * dx;
    return u * u + v * v;
}

// The shapes of the stones, for an oriented or a plain render.
std::vector<StoneShape> makeStoneShapes(const LabelStones& stones, LabelShape shape);
