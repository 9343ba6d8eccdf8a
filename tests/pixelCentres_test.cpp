// The pixel sums of relaxation are the same bits whatever the threads: each stone's
// centres summed in float in row order, bottom row first, also when a stone's pixels
// lie farther from its seed than the bands reach.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "layout/pixelCentres.h"

namespace {

// Stones on a grid of 6 pixels, each holding its own cell, a few pixels of the
// background between them; optionally stone 0 also holds the top rows of the picture.
Mosaic gridMosaic(bool farPixels) {
    Mosaic mosaic;
    mosaic.width = 150;
    mosaic.height = 900;
    const int columns = mosaic.width / 6, rows = mosaic.height / 6;
    mosaic.stoneCount = columns * rows;
    mosaic.stones.resize(mosaic.stoneCount);
    mosaic.seeds.resize(mosaic.stoneCount);
    mosaic.pixelCounts.resize(mosaic.stoneCount);
    for (int32_t i = 0; i < mosaic.stoneCount; ++i) {
        mosaic.stones[i].half = {1.5f, 1.0f};
        mosaic.seeds[i] = {static_cast<float>(i % columns) * 6 + 3,
                           static_cast<float>(i / columns) * 6 + 3};
    }
    mosaic.labels.resize(pixelIndex(mosaic.width, 0, mosaic.height));
    for (int row = 0; row < mosaic.height; ++row)
        for (int col = 0; col < mosaic.width; ++col) {
            const int32_t id = (row / 6) * columns + col / 6;
            mosaic.labels[pixelIndex(mosaic.width, col, row)] =
                (row * 7 + col * 3) % 29 == 0 ? backgroundId : id;
        }
    // Enough of them, so far up, that the float sums round: a sum taken in pieces
    // would differ in the last bits.
    if (farPixels)
        for (int row = mosaic.height - 100; row < mosaic.height; ++row)
            for (int col = 0; col < mosaic.width; ++col)
                mosaic.labels[pixelIndex(mosaic.width, col, row)] = 0;
    return mosaic;
}

// Each stone's sums as one thread takes them, in row order.
void rowOrderSums(const Mosaic& mosaic, std::vector<Point2>& sums, std::vector<int32_t>& counts) {
    sums.assign(mosaic.stoneCount, Point2{});
    counts.assign(mosaic.stoneCount, 0);
    for (int row = 0; row < mosaic.height; ++row)
        for (int col = 0; col < mosaic.width; ++col) {
            const int32_t id = mosaic.labels[pixelIndex(mosaic.width, col, row)];
            if (id >= mosaic.stoneCount) continue;
            sums[id].x += static_cast<float>(col) + 0.5f;
            sums[id].y += static_cast<float>(row) + 0.5f;
            ++counts[id];
        }
}

TEST(PixelCentres, RowOrderSumsOnAnyThreads) {
    for (bool farPixels : {false, true})
        for (const char* threads : {"1", "4"}) {
            SCOPED_TRACE(std::string(farPixels ? "far pixels, " : "near pixels, ") + threads);
            Mosaic mosaic = gridMosaic(farPixels);
            std::vector<Point2> sums;
            std::vector<int32_t> counts;
            rowOrderSums(mosaic, sums, counts);
            setenv("TESSELMAR_THREADS", threads, 1);
            sumPixelCentres(mosaic);
            unsetenv("TESSELMAR_THREADS");
            EXPECT_EQ(mosaic.pixelCounts, counts);
            bool same = true;
            for (int32_t i = 0; i < mosaic.stoneCount; ++i)
                same &= mosaic.seeds[i].x == sums[i].x && mosaic.seeds[i].y == sums[i].y;
            EXPECT_TRUE(same);
        }
}

}  // namespace
