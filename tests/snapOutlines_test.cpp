// Edge snapping on hand-made pictures and distance fields: which corners are
// pulled toward the picture's outline, how far, and the polygons built after it.
#include "outline/snapOutlines.h"

#include <gtest/gtest.h>

#include <cmath>

#include "outline/straightenCorners.h"
#include "outlineFixtures.h"

namespace {

using Points = std::vector<Point2>;

// Black columns left of edgeX, white from it on, and a field holding each pixel
// centre's distance to that vertical outline.
struct SplitPicture {
    RgbImage picture;
    FloatImage field;
};

SplitPicture splitAt(int width, int height, int edgeX) {
    SplitPicture split{plainPicture(width, height, 255),
                       FloatImage{width, height, std::vector<float>(pixelIndex(width, 0, height))}};
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            if (col < edgeX) setRed(split.picture, col, row, 0);
            split.field.data[pixelIndex(width, col, row)] = std::fabs(col + 0.5f - edgeX);
        }
    }
    return split;
}

TEST(SnapRegionToEdges, PullsOnlyWrongSideCornersInsideTheFrame) {
    const SplitPicture split = splitAt(10, 10, 5);
    Points junctions;
    // A white region (centroid (6.25, 5)) reaching over the outline at x = 5.
    Region white = regionOver(junctions, {{4.5f, 3}, {8, 3}, {8, 7}, {4.5f, 7}});
    // Its corners on black lie in the outermost column or row, or on its own side.
    Region frame = regionOver(junctions, {{0.5f, 5}, {4.5f, 0.5f}, {9, 2}, {9, 8}});
    snapRegionToEdges(white, junctions, split.picture, split.field);
    snapRegionToEdges(frame, junctions, split.picture, split.field);

    // Half the field's 0.5 at pixel (4, 3), against the gradient (-1, 0).
    EXPECT_EQ(vertexPositions(white, junctions), (Points{{4.75f, 3}, {8, 3}, {8, 7}, {4.75f, 7}}));
    EXPECT_EQ(vertexPositions(frame, junctions), (Points{{0.5f, 5}, {4.5f, 0.5f}, {9, 2}, {9, 8}}));
    EXPECT_EQ(white.centroid, (Point2{6.25f, 5}));
    EXPECT_EQ(white.pointCount, 0);
}

TEST(SnapRegionToEdges, ColourRegionsPullCornersOverABorderBetweenAnyTwoColours) {
    // Green left of x = 5, blue from it on: both black to the red byte.
    const SplitPicture split = splitAt(10, 10, 5);
    const RgbImage dark = plainPicture(10, 10, 0);
    ColourRegions regions{10, 10, {}, {{40, 160, 60, ""}, {30, 60, 120, ""}}};
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col) regions.index.push_back(col < 5 ? 0 : 1);
    Points junctions;
    Region blue = regionOver(junctions, {{4.5f, 3}, {8, 3}, {8, 7}, {4.5f, 7}});
    Region plain = regionOver(junctions, {{4.5f, 3}, {8, 3}, {8, 7}, {4.5f, 7}});
    snapRegionToEdges(blue, junctions, dark, split.field, &regions);
    snapRegionToEdges(plain, junctions, dark, split.field);
    EXPECT_EQ(vertexPositions(blue, junctions), (Points{{4.75f, 3}, {8, 3}, {8, 7}, {4.75f, 7}}));
    EXPECT_EQ(vertexPositions(plain, junctions), (Points{{4.5f, 3}, {8, 3}, {8, 7}, {4.5f, 7}}));
}

TEST(SnapRegionToEdges, RegionWithoutVerticesGetsOriginCentroidAndNoPoints) {
    const SplitPicture split = splitAt(10, 10, 5);
    Region empty;
    empty.centroid = {3, 3};
    empty.pointCount = 2;
    Points junctions;
    snapRegionToEdges(empty, junctions, split.picture, split.field);
    EXPECT_EQ(empty.centroid, (Point2{0, 0}));
    EXPECT_EQ(empty.pointCount, 0);
}

TEST(SnapOutlines, MovesSharedCornersThenBuildsShrunkPolygons) {
    // Quadrants split at x = 4; the picture's outline runs at x = 3.
    const SplitPicture split = splitAt(8, 8, 3);
    std::vector<int32_t> ids(64);
    for (int k = 0; k < 64; ++k) ids[k] = (k % 8 < 4 ? 0 : 1) + (k / 8 < 4 ? 2 : 0);
    Mosaic mosaic = labelMosaic(8, 8, 4, ids);
    mosaic.source = &split.picture;
    mosaic.distance = &split.field;
    extractJunctions(mosaic);
    snapOutlines(mosaic);

    // The black stones pull the centre corner left by a quarter pixel or more,
    // the white ones push it back once it crosses x = 3: five passes of this
    // leave it on the outline.
    EXPECT_EQ(mosaic.junctions[0], (Point2{3, 4}));
    // 64 pixels over 4 stones: spacing 4, each point moves half a pixel inward.
    const Region& lowerLeft = mosaic.regions[0];
    ASSERT_EQ(lowerLeft.pointCount, 4);
    EXPECT_EQ(lowerLeft.centroid, (Point2{1.75f, 2}));
    Points cell = {{0, 0}, {4, 0}, {3, 4}, {0, 4}};
    for (int k = 0; k < 4; ++k) {
        Point2 inward = lowerLeft.centroid - cell[k];
        float length = std::sqrt(inward.x * inward.x + inward.y * inward.y);
        Point2 expected = cell[k] + (0.5f / length) * inward;
        EXPECT_NEAR(lowerLeft.points[k].x, expected.x, 1e-5f) << "point " << k;
        EXPECT_NEAR(lowerLeft.points[k].y, expected.y, 1e-5f) << "point " << k;
    }
    for (const Region& region : mosaic.regions) EXPECT_EQ(region.pointCount, 4);
}

TEST(SnapOutlines, MosaicWithoutStonesIsLeftAlone) {
    const SplitPicture split = splitAt(8, 8, 3);
    Mosaic mosaic;
    mosaic.width = mosaic.height = 8;
    mosaic.source = &split.picture;
    mosaic.distance = &split.field;
    snapOutlines(mosaic);
    EXPECT_TRUE(mosaic.regions.empty());
}

TEST(Outlines, RegionBeyondItsRoomSurvivesTheWholeOutlineStage) {
    // Stone 0 along the bottom row under 300 one-pixel stones.
    const int width = 300;
    std::vector<int32_t> ids(2 * width, 0);
    for (int col = 0; col < width; ++col) ids[col] = col + 1;
    Mosaic mosaic = labelMosaic(width, 2, width + 1, ids);
    const SplitPicture split = splitAt(width, 2, width / 2);
    mosaic.source = &split.picture;
    mosaic.distance = &split.field;
    extractJunctions(mosaic);
    straightenCorners(mosaic);
    snapOutlines(mosaic);
    for (const Region& region : mosaic.regions) {
        EXPECT_LE(region.pointCount, regionRoom);
        EXPECT_GE(region.pointCount, 4);
    }
}

}  // namespace
