// Stone set-up: how many stones a picture gets, where they start, their shapes,
// and the order in which they draw from the C library's generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "layout/curveOrder.h"
#include "layout/scatterStones.h"

namespace {

RgbImage blankPicture(int width, int height) {
    return RgbImage{width, height, std::vector<uint8_t>(3 * pixelIndex(width, 0, height), 255)};
}

TEST(StoneSetup, ScattersOneStonePer64PixelsInsideThePicture) {
    struct Case {
        int width, height, stones;
    };
    for (Case c : {Case{512, 512, 4096}, Case{8, 8, 1}, Case{500, 300, 2343}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        RgbImage picture = blankPicture(c.width, c.height);
        FloatImage distance{c.width, c.height, {}};
        std::srand(7);
        Mosaic mosaic = scatterStones(picture, distance, defaultStoneSize);
        ASSERT_EQ(mosaic.stoneCount, c.stones);
        EXPECT_EQ(mosaic.seeds.size(), std::size_t(c.stones));
        EXPECT_EQ(mosaic.stones.size(), std::size_t(c.stones));
        EXPECT_EQ(mosaic.labels.size(), std::size_t(c.width * c.height));
        EXPECT_EQ(mosaic.source, &picture);
        EXPECT_EQ(mosaic.distance, &distance);
        for (const Point2& seed : mosaic.seeds) {
            // Whole pixel corners, never the far border line.
            EXPECT_EQ(seed.x, std::floor(seed.x));
            EXPECT_EQ(seed.y, std::floor(seed.y));
            EXPECT_TRUE(seed.x >= 0 && seed.x < c.width && seed.y >= 0 && seed.y < c.height);
        }
    }
}

TEST(StoneSetup, GivesEveryStoneARectangleOfAPermittedShape) {
    RgbImage picture = blankPicture(512, 512);
    FloatImage distance{512, 512, {}};
    std::srand(11);
    Mosaic mosaic = scatterStones(picture, distance, defaultStoneSize);
    std::set<int> aspectSteps;
    for (const Stone& stone : mosaic.stones) {
        EXPECT_EQ(stone.reach, 200.0f);
        EXPECT_FALSE(stone.angle.has_value());
        EXPECT_EQ(stone.randomAngle, std::floor(stone.randomAngle));
        EXPECT_TRUE(stone.randomAngle >= 0 && stone.randomAngle <= 359);
        int step = static_cast<int>(std::lround(stone.aspect * 100)) - 50;
        ASSERT_TRUE(step >= 0 && step < 150) << stone.aspect;
        EXPECT_EQ(stone.aspect, static_cast<float>(step / 100.0 + 0.5));
        aspectSteps.insert(step);
        // Counter-clockwise from the bottom-left corner, 4 across y, 4 x aspect along x.
        float a = stone.aspect * 2.0f;
        const std::array<Point2, 4> corners = stoneCorners(stone);
        EXPECT_EQ(corners[0], (Point2{-a, -2.0f}));
        EXPECT_EQ(corners[1], (Point2{a, -2.0f}));
        EXPECT_EQ(corners[2], (Point2{a, 2.0f}));
        EXPECT_EQ(corners[3], (Point2{-a, 2.0f}));
    }
    // 4096 draws of 150 values: every aspect shows up.
    EXPECT_EQ(aspectSteps.size(), 150u);
}

TEST(StoneSetup, ScattersTheSameStonesForTheSameSeed) {
    // Three stones on 24 x 8 from seed 2024 (glibc's generator): a change to the
    // order or the number of draws moves or reshapes every stone of a pavement. The
    // draws are numbered along the curve over the picture: the third drawn, at the
    // picture's foot on the left, comes first.
    RgbImage picture = blankPicture(24, 8);
    FloatImage distance{24, 8, {}};
    std::srand(2024);
    Mosaic mosaic = scatterStones(picture, distance, defaultStoneSize);
    ASSERT_EQ(mosaic.stoneCount, 3);
    const std::vector<Point2> drawn = {{11, 3}, {9, 4}, {3, 1}};
    const float randomAngles[] = {344, 30, 74};
    const float aspects[] = {1.0f, 1.96000004f, 1.67999995f};
    const std::vector<int32_t> order = curveOrder(drawn, 24, 8);
    ASSERT_EQ(order, (std::vector<int32_t>{2, 0, 1}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mosaic.seeds[i], drawn[order[i]]) << i;
        EXPECT_EQ(mosaic.stones[i].randomAngle, randomAngles[order[i]]) << i;
        EXPECT_EQ(mosaic.stones[i].aspect, aspects[order[i]]) << i;
    }
}

// The curve visits every cell of its square once, each one beside the one before.
TEST(CurveOrder, VisitsEveryCellOnceEachBesideTheLast) {
    for (int bits : {1, 2, 3, 5}) {
        SCOPED_TRACE(bits);
        const uint32_t side = 1u << bits;
        std::vector<std::pair<uint64_t, std::pair<int, int>>> cells;
        for (uint32_t y = 0; y < side; ++y)
            for (uint32_t x = 0; x < side; ++x)
                cells.push_back(
                    {hilbertPlace(x, y, bits), {static_cast<int>(x), static_cast<int>(y)}});
        std::sort(cells.begin(), cells.end());
        for (std::size_t k = 0; k < cells.size(); ++k) {
            ASSERT_EQ(cells[k].first, k);
            if (k == 0) continue;
            const auto [x0, y0] = cells[k - 1].second;
            const auto [x1, y1] = cells[k].second;
            EXPECT_EQ(std::abs(x1 - x0) + std::abs(y1 - y0), 1) << k;
        }
    }
}

TEST(CurveOrder, KeepsTheOrderOfPointsInOnePixelAndTakesStraysAtTheEdge) {
    // Two points in pixel (0, 0), one beyond the right edge, one below the foot.
    const std::vector<Point2> points = {
        {0.7f, 0.2f}, {5.0f, 3.0f}, {0.1f, 0.9f}, {40.0f, 0.0f}, {0.5f, -3.0f}};
    const std::vector<int32_t> order = curveOrder(points, 8, 8);
    ASSERT_EQ(order.size(), points.size());
    // (0, 0) is where the curve starts, and the point below the foot counts as there.
    EXPECT_EQ((std::vector<int32_t>(order.begin(), order.begin() + 3)),
              (std::vector<int32_t>{0, 2, 4}));
    // The point beyond the edge counts as pixel (7, 0), where the curve ends.
    EXPECT_EQ(order.back(), 3);
}

TEST(StoneSetup, ScalesTheRectangleWithTheStoneSize) {
    Stone stone;
    std::srand(3);
    initStone(stone, 200.0f, 6.0f);
    EXPECT_EQ(stoneCorners(stone)[2].y, 3.0f);
    EXPECT_EQ(stoneCorners(stone)[2].x, 3.0f * stone.aspect);
    EXPECT_EQ(stoneCorners(stone)[0].x, -3.0f * stone.aspect);
}

}  // namespace
