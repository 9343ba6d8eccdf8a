// Stone set-up: the stone count from the picture's area, the per-stone arrays,
// and every stone scattered at random with a random shape.
#include "layout/scatterStones.h"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "image/largeBuffer.h"
#include "layout/curveOrder.h"

int64_t stoneCountFor(int32_t width, int32_t height, float stoneSize) {
    // The area is an int32 product in the original arithmetic; pictures the loader
    // accepts stay below 2^31 pixels, so the wider product is the same number.
    double area = static_cast<double>(static_cast<int64_t>(width) * height);
    double perStone = static_cast<double>(stoneSize) * (4.0 * static_cast<double>(stoneSize));
    double count = std::trunc(area / perStone);
    return count > 1e18 ? INT64_MAX : static_cast<int64_t>(count);
}

void initStone(Stone& stone, float reach, float stoneSize) {
    float h = stoneSize * 0.5f;
    stone.reach = reach;
    stone.randomAngle = static_cast<float>(std::rand() % 360);
    stone.aspect = static_cast<float>(static_cast<double>(std::rand() % 150) / 100.0 + 0.5);
    // A square of the stone size, stretched along its x axis by the aspect.
    stone.half = {h * stone.aspect, h};
}

// The stones numbered in the curve's order of their seeds, the draws as they were:
// every stage reads the per-stone arrays at the stones of a part of the picture,
// which in the order of the draws would be scattered over the whole arrays.
static void numberAlongCurve(Mosaic& mosaic) {
    const std::vector<int32_t> order = curveOrder(mosaic.seeds, mosaic.width, mosaic.height);
    std::vector<Point2> seeds(order.size());
    std::vector<Stone> stones(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        seeds[k] = mosaic.seeds[order[k]];
        stones[k] = mosaic.stones[order[k]];
    }
    mosaic.seeds = std::move(seeds);
    mosaic.stones = std::move(stones);
}

Mosaic scatterStones(const RgbImage& source, const FloatImage& distance, float stoneSize) {
    int64_t count = stoneCountFor(source.width, source.height, stoneSize);
    assert(count >= 1 && count <= maxStoneCount && "callers refuse such pictures first");
    Mosaic mosaic;
    mosaic.width = source.width;
    mosaic.height = source.height;
    mosaic.source = &source;
    mosaic.distance = &distance;
    mosaic.stoneCount = static_cast<int32_t>(count);

    assignLarge(mosaic.labels, pixelIndex(source.width, 0, source.height), backgroundId);
    mosaic.seeds.assign(count, Point2{});
    mosaic.pixelCounts.assign(count, 0);
    mosaic.stones.assign(count, Stone{});

    // Four draws a stone, in this order: x, y, random angle, aspect.
    for (int32_t i = 0; i < mosaic.stoneCount; ++i) {
        mosaic.seeds[i].x = static_cast<float>(std::rand() % source.width);
        mosaic.seeds[i].y = static_cast<float>(std::rand() % source.height);
        initStone(mosaic.stones[i], stoneReach, stoneSize);
    }
    numberAlongCurve(mosaic);
    return mosaic;
}

Mosaic scatterStones(const RgbImage& source, const std::optional<ColourRegions>& colours,
                     const FloatImage& distance, float stoneSize) {
    Mosaic mosaic = scatterStones(source, distance, stoneSize);
    mosaic.colours = colours ? &*colours : nullptr;
    return mosaic;
}
