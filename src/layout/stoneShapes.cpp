// Turning the mosaic's stones into the shapes the exact CPU label search measures
// distances to: the turned rectangle of an oriented render, the ellipse of a plain one.
#include "layout/stoneShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "image/largeBuffer.h"
#include "threads/workers.h"

namespace {

// Shapes a thread makes at a time: a few hundred microseconds of work.
constexpr int64_t shapeChunk = 8192;

// The seed, the turn and the reach, shared by both shapes.
template <typename Shape>
Shape placedShape(const LabelStones& stones, int32_t i) {
    const Stone& stone = stones.stones[i];
    Shape shape;
    shape.cx = stones.seeds[i].x;
    shape.cy = stones.seeds[i].y;
    // The OpenGL render turns with glRotatef, which converts degrees with the
    // true pi; 3.14159 belongs to the program's own radians-to-degrees step.
    double radians = static_cast<double>(stoneTurn(stone)) * std::numbers::pi / 180.0;
    shape.cosTurn = static_cast<float>(std::cos(radians));
    shape.sinTurn = static_cast<float>(std::sin(radians));
    shape.reach = stone.reach;
    return shape;
}

// Every render makes its shapes afresh, 8 MB of them at a quarter of a million
// stones: in pages of 2 MB they take a few faults instead of two thousand, each of
// which the kernel clears in turn on the calling thread.
template <typename Shape>
std::vector<Shape> shapeBuffer(std::size_t count) {
    std::vector<Shape> shapes;
    assignLarge(shapes, count, Shape{});
    return shapes;
}

}  // namespace

std::vector<OrientedShape> orientedShapes(const LabelStones& stones,
                                          std::span<const int32_t> order) {
    std::vector<OrientedShape> shapes = shapeBuffer<OrientedShape>(order.size());
    // Each shape on its own: the threads change nothing but the time.
    parallelFor(static_cast<int64_t>(shapes.size()), shapeChunk, [&](int64_t k) {
        const int32_t i = order[k];
        OrientedShape& shape = shapes[k] = placedShape<OrientedShape>(stones, i);
        shape.halfX = std::fabs(stones.stones[i].half.x);
        shape.halfY = std::fabs(stones.stones[i].half.y);
        shape.outerRadius = std::hypot(shape.halfX, shape.halfY);
    });
    return shapes;
}

std::vector<PlainShape> plainShapes(const LabelStones& stones, std::span<const int32_t> order) {
    std::vector<PlainShape> shapes = shapeBuffer<PlainShape>(order.size());
    parallelFor(static_cast<int64_t>(shapes.size()), shapeChunk, [&](int64_t k) {
        const int32_t i = order[k];
        PlainShape& shape = shapes[k] = placedShape<PlainShape>(stones, i);
        shape.inverseAspect = 1.0f / stones.stones[i].aspect;
        shape.stretch = std::max(stones.stones[i].aspect, 1.0f);
    });
    return shapes;
}
