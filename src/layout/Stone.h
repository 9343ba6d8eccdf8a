// Stone: the shape of one stone, a rectangle in its own frame centred on its seed.
#pragma once

#include <array>
#include <optional>

#include "geometry/Point2.h"

struct Stone {
    float reach = 0.0f;        // past this distance the stone's shape claims no pixel
    float aspect = 1.0f;       // extent along its own x axis over extent along its y axis
    float randomAngle = 0.0f;  // whole degrees 0..359, the turn until relaxation sets one
    // Set by the first relaxation step; until then the first render uses randomAngle.
    std::optional<float> angle;
    // The rectangle's half length along its own x axis and half width along its y
    // axis: it spans -half .. half. Its corners follow from it (stoneCorners), so a
    // million stones do not keep four points each.
    Point2 half{};
};

// The rectangle's corners, counter-clockwise from the bottom-left one.
inline std::array<Point2, 4> stoneCorners(const Stone& stone) {
    Point2 h = stone.half;
    return {Point2{-h.x, -h.y}, Point2{h.x, -h.y}, Point2{h.x, h.y}, Point2{-h.x, h.y}};
}

// The turn the label render uses for a stone, in degrees counter-clockwise.
inline float stoneTurn(const Stone& stone) {
    return stone.angle.value_or(stone.randomAngle);
}
