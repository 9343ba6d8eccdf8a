// Relaxation: the centroid step on a hand-made label image, its pixel sums the bits of
// adding each stone's pixel centres to a float32 in row order (taken by runs and in
// integers where that is exact, in bands of rows on any number of threads, and again
// in float where a stone's sums round), and twenty rounds on a picture of one black
// disc, where stones must line up along its outline.
#include "layout/relaxStones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "app/makePavement.h"
#include "image/edgeDistance.h"
#include "layout/PerlinNoise.h"
#include "layout/pixelSums.h"

namespace {

RgbImage whitePicture(int width, int height) {
    return RgbImage{width, height, std::vector<uint8_t>(3 * pixelIndex(width, 0, height), 255)};
}

// The program's pipeline on the CPU renderer from a seed, as far as a stage.
std::unique_ptr<PipelineRun> runTo(const RgbImage& picture, unsigned seed, Stage last,
                                   float stoneSize = 4.0f) {
    Options options;
    options.seed = seed;
    options.backend = BackendChoice::cpu;
    options.stoneSize = stoneSize;
    options.stoneSizeGiven = true;
    return runPipeline(picture, options, last);
}

void setLabel(Mosaic& mosaic, int col, int row, int32_t id) {
    mosaic.labels[pixelIndex(mosaic.width, col, row)] = id;
}

// A 32 x 16 white picture (no outline anywhere) and three stones whose first
// label image is drawn by hand: stone 0 owns the bottom half, stone 2 the top
// left quarter, stone 1 nothing; the rest is background and one id past the end.
TEST(RelaxStones, MovesStonesToTheCentroidOfTheirPixelsAndSkipsOtherIds) {
    RgbImage picture = whitePicture(32, 16);
    std::unique_ptr<PipelineRun> run = runTo(picture, 3, Stage::scatter, 6.5f);
    Mosaic& mosaic = run->mosaic;
    ASSERT_EQ(mosaic.stoneCount, 3);
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 32; ++col)
            setLabel(mosaic, col, row, row < 8 ? 0 : (col < 8 ? 2 : backgroundId));
    setLabel(mosaic, 31, 15, 300);

    std::vector<int> reported;
    mosaic.onIteration = [&](int done, int total) {
        EXPECT_EQ(total, 20);
        reported.push_back(done);
        if (done != 1) return;
        EXPECT_EQ(mosaic.pixelCounts, (std::vector<int32_t>{256, 0, 64}));
        EXPECT_EQ(mosaic.seeds[0], (Point2{16, 4}));
        EXPECT_EQ(mosaic.seeds[1], (Point2{0, 0}));  // no pixel: the corner
        EXPECT_EQ(mosaic.seeds[2], (Point2{4, 12}));
        // The noise at (x / height, y / width): (1, 0.125) and (0.25, 0.375).
        EXPECT_EQ(mosaic.stones[0].angle, 4.70024395f);
        EXPECT_EQ(mosaic.stones[1].angle, 2.8125f);  // the noise is 0 at (0, 0)
        EXPECT_EQ(mosaic.stones[2].angle, 12.3676176f);
    };
    relaxStones(mosaic, makeOrientationNoise());
    std::vector<int> expected(20);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(reported, expected);
}

// A 256 x 256 picture with a black disc of radius 60 in the middle.
struct PixelLabels {
    int32_t width, height, stones;
    std::vector<int32_t> ids;
};

// Stones on a grid of cells, each holding its own cell with a few pixels of the
// background and of an id past the last stone among them; optionally stone 0 also
// holds the top rows, so many and so far up that its float sums round.
PixelLabels pixelSumLabels(int32_t width, int32_t height, int32_t cell, bool farPixels) {
    const int32_t columns = (width + cell - 1) / cell, rows = (height + cell - 1) / cell;
    PixelLabels labels{width, height, columns * rows, {}};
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
void rowOrderPixelSums(const PixelLabels& labels, float unit, std::vector<Point2>& sums,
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

struct PixelSumCase {
    const char* name;
    int32_t width, height, cell;
    bool farPixels;
};

TEST(PixelSums, SameBitsAsRowOrder) {
    const PixelSumCase cases[] = {
        {"cells of 6 on a width past 64 columns", 150, 90, 6, false},
        {"cells of 100, runs across 64 columns", 301, 40, 100, false},
        {"a single column", 1, 50, 4, false},
        {"cells of 16, rows in bands", 600, 640, 16, false},
        {"a stone far up whose sums round", 600, 640, 16, true},
    };
    for (const PixelSumCase& c : cases)
        for (float unit : {0.5f, 1.0f})
            for (const char* threads : {"1", "3"}) {
                SCOPED_TRACE(std::string(c.name) +
                             (unit == 0.5f ? ", pixels, " : ", coarse pixels, ") + threads +
                             " threads");
                const PixelLabels labels = pixelSumLabels(c.width, c.height, c.cell, c.farPixels);
                std::vector<Point2> expected;
                std::vector<int32_t> expectedCounts;
                rowOrderPixelSums(labels, unit, expected, expectedCounts);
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

RgbImage discPicture() {
    RgbImage picture = whitePicture(256, 256);
    for (int row = 0; row < 256; ++row)
        for (int col = 0; col < 256; ++col)
            if (std::hypot(col + 0.5 - 128.0, row + 0.5 - 128.0) < 60.0)
                for (int c = 0; c < 3; ++c) picture.data[3 * pixelIndex(256, col, row) + c] = 0;
    return picture;
}

// The difference of two undirected angles in degrees, 0 to 90.
float lineAngleGap(float a, float b) {
    float gap = std::fmod(std::fabs(a - b), 180.0f);
    return std::min(gap, 180.0f - gap);
}

TEST(RelaxStones, LinesStonesUpAlongAnOutlineAndTurnTheOthersByTheNoise) {
    RgbImage picture = discPicture();
    std::unique_ptr<PipelineRun> run = runTo(picture, 17, Stage::relaxation);
    const Mosaic& mosaic = run->mosaic;
    const FloatImage& field = run->distance;

    float spacing = stoneSpacing(mosaic);
    ASSERT_EQ(spacing, 8.0f);
    int nearOutline = 0, alongTangent = 0;
    std::vector<int32_t> open;
    for (int32_t i = 0; i < mosaic.stoneCount; ++i) {
        Point2 seed = mosaic.seeds[i];
        const Stone& stone = mosaic.stones[i];
        float d = sampleClamped(field, static_cast<int>(seed.x), static_cast<int>(seed.y));
        SCOPED_TRACE(::testing::Message() << "stone " << i << " at " << seed.x << "," << seed.y);
        if (d < spacing) {
            ++nearOutline;
            EXPECT_NEAR(d, 4.0f, 1.5f);
            // The chamfer field of a pixelated circle bends its own gradient up
            // to 15 degrees off the radius near the staircase's steps; most
            // stones still lie within 10 degrees of the true tangent.
            float tangent = toDegrees(std::atan2(seed.y - 128.0f, seed.x - 128.0f)) + 90;
            float gap = lineAngleGap(stoneTurn(stone), tangent);
            EXPECT_LE(gap, 16.0f);
            alongTangent += gap <= 10.0f;
        } else {
            open.push_back(i);
        }
    }
    // The noise is smooth and slow: neighbours in open areas turn alike, while
    // the turns across the picture still differ widely.
    float neighbourGaps = 0.0f, widestGap = 0.0f;
    int neighbours = 0;
    for (int32_t a : open)
        for (int32_t b : open) {
            Point2 apart = mosaic.seeds[a] - mosaic.seeds[b];
            float gap = lineAngleGap(stoneTurn(mosaic.stones[a]), stoneTurn(mosaic.stones[b]));
            widestGap = std::max(widestGap, gap);
            if (a < b && std::hypot(apart.x, apart.y) < 12.0f) neighbourGaps += gap, ++neighbours;
        }
    // Random turns would differ by 45 degrees on average; these about 18.
    ASSERT_GT(neighbours, 1000);
    EXPECT_LT(neighbourGaps / neighbours, 25.0f);
    EXPECT_GT(widestGap, 60.0f);
    // A ring of about 2 x pi x 64 / 8 stones just outside the outline, a
    // shorter one inside.
    EXPECT_GT(nearOutline, 60);
    EXPECT_GE(alongTangent, nearOutline * 0.9);
    EXPECT_GT(open.size(), 600u);
    int owned = std::accumulate(mosaic.pixelCounts.begin(), mosaic.pixelCounts.end(), 0);
    EXPECT_EQ(owned, 256 * 256);
}

// The core library keeps its asserts in the builds the tests use.
TEST(RelaxStonesDeathTest, StopsWithoutADistanceField) {
    RgbImage picture = whitePicture(16, 16);
    std::unique_ptr<PipelineRun> run = runTo(picture, 1, Stage::scatter);
    Mosaic& mosaic = run->mosaic;
    mosaic.distance = nullptr;
    EXPECT_DEATH(relaxStones(mosaic, makeOrientationNoise()), "needs the edge distance field");
}

}  // namespace
