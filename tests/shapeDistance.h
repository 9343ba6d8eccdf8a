// The distance that the label render defines from a point to a stone's shape,
// computed in double straight from the stone's numbers: the reference every
// renderer test measures the renders against.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "layout/Mosaic.h"

// A stone's geometry in double, turned once.
struct ExactShape {
    double cx, cy, cosTurn, sinTurn, aspect, halfX, halfY, reach;
};

inline ExactShape exactShape(const Stone& stone, Point2 seed) {
    double turn = stoneTurn(stone) * std::numbers::pi / 180.0;
    return {seed.x,       seed.y,       std::cos(turn), std::sin(turn),
            stone.aspect, stone.half.x, stone.half.y,   stone.reach};
}

inline ExactShape exactShape(const Mosaic& mosaic, int32_t id) {
    return exactShape(mosaic.stones[id], mosaic.seeds[id]);
}

// Plain: the elliptical distance, the x of the stone's frame divided by its aspect.
// Oriented: the Euclidean distance to the turned rectangle, 0 inside it.
inline double exactDistance(const ExactShape& s, double x, double y, LabelShape shape) {
    double dx = x - s.cx, dy = y - s.cy;
    double u = s.cosTurn * dx + s.sinTurn * dy;
    double v = -s.sinTurn * dx + s.cosTurn * dy;
    if (shape == LabelShape::plain) return std::hypot(u / s.aspect, v);
    return std::hypot(std::max(std::fabs(u) - s.halfX, 0.0), std::max(std::fabs(v) - s.halfY, 0.0));
}

// At the centre of pixel (col, row).
inline double exactDistance(const Mosaic& mosaic, int32_t id, int col, int row, LabelShape shape) {
    return exactDistance(exactShape(mosaic, id), col + 0.5, row + 0.5, shape);
}

inline const char* shapeName(LabelShape shape) {
    return shape == LabelShape::plain ? "plain" : "oriented";
}
