// Turning the mosaic's stones into the shapes the exact CPU label search measures
// distances to: the turned rectangle of an oriented render, the ellipse of a plain one.
#include "layout/stoneShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

std::vector<StoneShape> makeStoneShapes(const LabelStones& stones, LabelShape labelShape) {
    std::vector<StoneShape> shapes(stones.stones.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const Stone& stone = stones.stones[i];
        StoneShape& shape = shapes[i];
        shape.cx = stones.seeds[i].x;
        shape.cy = stones.seeds[i].y;
        // The OpenGL render turns with glRotatef, which converts degrees with the
        // true pi; 3.14159 belongs to the program's own radians-to-degrees step.
        double radians = static_cast<double>(stoneTurn(stone)) * std::numbers::pi / 180.0;
        shape.cosTurn = static_cast<float>(std::cos(radians));
        shape.sinTurn = static_cast<float>(std::sin(radians));
        shape.radius = stone.radius;
        shape.reachSquared = stone.radius * stone.radius;
        if (labelShape == LabelShape::oriented) {
            shape.halfX = std::fabs(stone.half.x);
            shape.halfY = std::fabs(stone.half.y);
            shape.outerRadius = std::hypot(shape.halfX, shape.halfY);
        } else {
            shape.inverseAspect = 1.0f / stone.aspect;
            shape.stretch = std::max(stone.aspect, 1.0f);
        }
    }
    return shapes;
}
