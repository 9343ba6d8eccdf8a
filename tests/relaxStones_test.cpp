// Relaxation: the centroid step on a hand-made label image, and twenty rounds
// on a picture of one black disc, where stones must line up along its outline.
#include "layout/relaxStones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "app/makePavement.h"
#include "image/edgeDistance.h"
#include "layout/PerlinNoise.h"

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
