// The stone colour stage: a stone takes the colour under its region's centroid,
// black or white by the red byte or its colour region's, and the finished record
// carries the polygons, the palette and each stone's data out of the mosaic.
#include "outline/finishPavement.h"

#include <gtest/gtest.h>

#include <string>

#include "outlineFixtures.h"
#include "pavementFiles.h"

namespace {

// One stone whose region's centroid is given, with a triangle that its colour
// does not depend on.
Mosaic oneStone(const RgbImage& picture, Point2 centroid) {
    Mosaic mosaic;
    mosaic.source = &picture;
    mosaic.width = picture.width;
    mosaic.height = picture.height;
    mosaic.stoneCount = 1;
    mosaic.seeds.assign(1, centroid);
    mosaic.stones.assign(1, Stone{});
    mosaic.regions.assign(1, Region{});
    mosaic.regions[0].centroid = centroid;
    mosaic.regions[0].vertexCount = mosaic.regions[0].pointCount = 3;
    mosaic.pointPool = {{1, 1}, {2, 1}, {1, 2}};
    return mosaic;
}

TEST(StoneColours, BlackOrWhiteByTheRedByteUnderTheTruncatedClampedCentroid) {
    struct Case {
        std::string name;
        Point2 centroid;
        int col, row;  // the pixel that alone is set to red
        uint8_t red;
        bool white;
    };
    const std::vector<Case> cases = {
        {"red 128 is black", {5.5f, 5.5f}, 5, 5, 128, false},
        {"red 129 is white", {5.5f, 5.5f}, 5, 5, 129, true},
        {"(10.9, 3.2) reads column 10, row 3", {10.9f, 3.2f}, 10, 3, 255, true},
        {"right and top border lines read the last pixel", {16, 12}, 15, 11, 255, true},
        {"the origin of an empty region reads pixel (0, 0)", {0, 0}, 0, 0, 255, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RgbImage picture = plainPicture(16, 12, 0);
        setRed(picture, c.col, c.row, c.red);
        Mosaic mosaic = oneStone(picture, c.centroid);
        Pavement pavement = finishPavement(mosaic);
        EXPECT_TRUE(pavement.blackAndWhite);
        ASSERT_EQ(pavement.palette.size(), 2u);
        EXPECT_EQ(pavement.palette[0].name, "preto");
        EXPECT_EQ(pavement.palette[1].name, "branco");
        EXPECT_EQ(pavement.stones[0].colour, c.white ? 1 : 0);
        EXPECT_EQ(stoneColour(pavement, 0).red, c.white ? 255 : 0);
    }
}

TEST(StoneColours, TheColourRegionUnderTheTruncatedClampedCentroid) {
    struct Case {
        std::string name;
        Point2 centroid;
        int col, row;  // the pixel that alone lies in the second region
    };
    const std::vector<Case> cases = {
        {"(10.9, 3.2) reads column 10, row 3", {10.9f, 3.2f}, 10, 3},
        {"right and top border lines read the last pixel", {16, 12}, 15, 11},
        {"the origin of an empty region reads pixel (0, 0)", {0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RgbImage picture = plainPicture(16, 12, 255);
        ColourRegions regions{16,
                              12,
                              std::vector<uint8_t>(16 * 12, 0),
                              {{200, 60, 40, "vermelho"}, {30, 60, 120, ""}}};
        regions.index[pixelIndex(16, c.col, c.row)] = 1;
        Mosaic mosaic = oneStone(picture, c.centroid);
        mosaic.colours = &regions;
        Pavement pavement = finishPavement(mosaic);
        EXPECT_FALSE(pavement.blackAndWhite);
        EXPECT_EQ(pavement.palette.size(), 2u);
        EXPECT_EQ(stoneColour(pavement, 0).blue, 120);

        Mosaic elsewhere = oneStone(picture, {5.5f, 5.5f});
        elsewhere.colours = &regions;
        EXPECT_EQ(stoneColour(finishPavement(elsewhere), 0).name, "vermelho");
    }
}

TEST(FinishedPavement, CarriesEachStonesPolygonAndDataOutOfTheMosaic) {
    RgbImage picture = halfBlackPicture();
    Mosaic mosaic = twoStoneMosaic(picture);
    const std::vector<Point2> points = mosaic.pointPool;
    Pavement pavement = finishPavement(mosaic);
    EXPECT_TRUE(mosaic.pointPool.empty());  // moved, not copied
    EXPECT_EQ(pavement.width, 16);
    EXPECT_EQ(pavement.height, 8);
    ASSERT_EQ(stoneCount(pavement), 2);  // the two-point region is no stone
    EXPECT_EQ(pavement.stones[0].colour, 0);
    EXPECT_EQ(pavement.stones[1].colour, 1);
    EXPECT_EQ(pavement.stones[0].turn, 30.0f);  // the angle relaxation set
    EXPECT_EQ(pavement.stones[1].turn, 0.0f);   // none set: its random angle
    EXPECT_EQ(pavement.stones[1].aspect, 1.25f);
    EXPECT_EQ(pavement.stones[1].centre.x, 11.5f);
    ASSERT_EQ(stonePolygon(pavement, 1).size(), 4u);
    EXPECT_EQ(stonePolygon(pavement, 1)[2].x, points[6].x);
    EXPECT_EQ(pavement.tallestStone, 5.0);  // the black square, 1 to 6
}

// A stone that lost every pixel in relaxation has no corner: it is laid nowhere, so
// no table may count it.
TEST(FinishedPavement, LeavesOutTheStonesWithoutAPolygon) {
    RgbImage picture = halfBlackPicture();
    Mosaic mosaic = twoStoneMosaic(picture);
    mosaic.stoneCount = 4;
    mosaic.seeds.insert(mosaic.seeds.begin(), Point2{});
    mosaic.stones.insert(mosaic.stones.begin(), Stone{});
    Region empty;
    empty.first = static_cast<int32_t>(mosaic.pointPool.size());
    mosaic.regions.insert(mosaic.regions.begin(), empty);
    Pavement pavement = finishPavement(mosaic);
    ASSERT_EQ(stoneCount(pavement), 2);
    EXPECT_EQ(pavement.stones[0].centre.x, 3.5f);
    EXPECT_EQ(pavement.stones[1].centre.x, 11.5f);
    EXPECT_EQ(stonePolygon(pavement, 1)[0].x, 9.0f);
}

}  // namespace
