// The pixel sums of relaxation are the bits of adding each stone's pixel centres to a
// float32 in row order, bottom row first: taken by runs and in integers where that is
// exact, in bands of rows on any number of threads, and again in float where a
// stone's sums round.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "layout/Mosaic.h"
#include "layout/pixelSums.h"

namespace {

struct Labels {
    int32_t width, height, stones;
    std::vector<int32_t> ids;
};

// Stones on a grid of cells, each holding its own cell with a few pixels of the
// background and of an id past the last stone among them; optionally stone 0 also
// holds the top rows, so many and so far up that its float sums round.
Labels gridLabels(int32_t width, int32_t height, int32_t cell, bool farPixels) {
    const int32_t columns = (width + cell - 1) / cell, rows = (height + cell - 1) / cell;
    Labels labels{width, height, columns * rows, {}};
    labels.ids.resize(pixelIndex(width, 0, height));
    for (int32_t row = 0; row < height; ++row)
        for (int32_t col = 0; col < width; ++col) {
            int32_t id = (row / cell) * columns + col / cell;
            if ((row * 7 + col * 3) % 29 == 0) id = backgroundId;
            if ((row * 5 + col * 11) % 31 == 0) id = labels.stones + 3;
            if (farPixels && row >= height - 100) id = 0;
            labels.ids[pixelIndex(width, col, row)] = id;
        }
    return labels;
}

// The sums as the relaxation has always taken them: one pixel at a time.
void rowOrderSums(const Labels& labels, float unit, std::vector<Point2>& sums,
                  std::vector<int32_t>& counts) {
    sums.assign(labels.stones, Point2{});
    counts.assign(labels.stones, 0);
    for (int32_t row = 0; row < labels.height; ++row)
        for (int32_t col = 0; col < labels.width; ++col) {
            const int32_t id = labels.ids[pixelIndex(labels.width, col, row)];
            if (id >= labels.stones) continue;
            sums[id].x += static_cast<float>(2 * col + 1) * unit;
            sums[id].y += static_cast<float>(2 * row + 1) * unit;
            ++counts[id];
        }
}

struct SumCase {
    const char* name;
    int32_t width, height, cell;
    bool farPixels;
};

TEST(PixelSums, SameBitsAsRowOrder) {
    const SumCase cases[] = {
        {"cells of 6 on a width past 64 columns", 150, 90, 6, false},
        {"cells of 100, runs across 64 columns", 301, 40, 100, false},
        {"a single column", 1, 50, 4, false},
        {"cells of 16, rows in bands", 600, 640, 16, false},
        {"a stone far up whose sums round", 600, 640, 16, true},
    };
    for (const SumCase& c : cases)
        for (float unit : {0.5f, 1.0f})
            for (const char* threads : {"1", "3"}) {
                SCOPED_TRACE(std::string(c.name) +
                             (unit == 0.5f ? ", pixels, " : ", coarse pixels, ") + threads +
                             " threads");
                const Labels labels = gridLabels(c.width, c.height, c.cell, c.farPixels);
                std::vector<Point2> expected;
                std::vector<int32_t> expectedCounts;
                rowOrderSums(labels, unit, expected, expectedCounts);
                if (c.farPixels) {
                    // The case bites only if stone 0's float sum is not its exact one.
                    double exact = 0.0;
                    for (int32_t row = 0; row < labels.height; ++row)
                        for (int32_t col = 0; col < labels.width; ++col)
                            if (labels.ids[pixelIndex(labels.width, col, row)] == 0)
                                exact += (2.0 * row + 1.0) * unit;
                    ASSERT_NE(static_cast<double>(expected[0].y), exact);
                }
                // What the last round left must not show through.
                std::vector<Point2> seeds(labels.stones, Point2{7.0f, 9.0f});
                std::vector<int32_t> counts(labels.stones, 5);
                PixelSumScratch scratch;
                setenv("TESSELMAR_THREADS", threads, 1);
                sumLabelPixels(labels.ids, labels.width, labels.height, labels.stones, unit, seeds,
                               counts, scratch);
                unsetenv("TESSELMAR_THREADS");
                EXPECT_EQ(counts, expectedCounts);
                int32_t differing = 0;
                for (int32_t i = 0; i < labels.stones; ++i)
                    differing += seeds[i].x != expected[i].x || seeds[i].y != expected[i].y;
                EXPECT_EQ(differing, 0);
            }
}

}  // namespace
