// Stone set-up: how many stones a picture gets, where they start, their shapes,
// and the order in which they draw from the C library's generator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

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
    // order or the number of draws moves or reshapes every stone of a pavement.
    RgbImage picture = blankPicture(24, 8);
    FloatImage distance{24, 8, {}};
    std::srand(2024);
    Mosaic mosaic = scatterStones(picture, distance, defaultStoneSize);
    ASSERT_EQ(mosaic.stoneCount, 3);
    const std::vector<Point2> seeds = {{11, 3}, {9, 4}, {3, 1}};
    const float randomAngles[] = {344, 30, 74};
    const float aspects[] = {1.0f, 1.96000004f, 1.67999995f};
    EXPECT_EQ(mosaic.seeds, seeds);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mosaic.stones[i].randomAngle, randomAngles[i]) << i;
        EXPECT_EQ(mosaic.stones[i].aspect, aspects[i]) << i;
    }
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
