// Edge snapping on hand-made pictures and distance fields: which corners are
// pulled toward the picture's outline, how far, and the polygons built after it.
#include "outline/snapOutlines.h"

#include <gtest/gtest.h>

#include <cmath>

#include "outline/makePolygons.h"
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
    Mosaic mosaic = outlineMosaic(split.picture, &split.field);
    // A white region (centroid (6.25, 5)) reaching over the outline at x = 5.
    int32_t white = addRegion(mosaic, {{4.5f, 3}, {8, 3}, {8, 7}, {4.5f, 7}});
    // Its corners on black lie in the outermost column or row, or on its own side.
    int32_t frame = addRegion(mosaic, {{0.5f, 5}, {4.5f, 0.5f}, {9, 2}, {9, 8}});
    snapRegionToEdges(mosaic, white);
    snapRegionToEdges(mosaic, frame);

    // Half the field's 0.5 at pixel (4, 3), against the gradient (-1, 0).
    EXPECT_EQ(vertexPositions(mosaic, white), (Points{{4.75f, 3}, {8, 3}, {8, 7}, {4.75f, 7}}));
    EXPECT_EQ(vertexPositions(mosaic, frame), (Points{{0.5f, 5}, {4.5f, 0.5f}, {9, 2}, {9, 8}}));
    EXPECT_EQ(mosaic.regions[white].centroid, (Point2{6.25f, 5}));
    EXPECT_EQ(mosaic.regions[white].pointCount, 0);
}

TEST(SnapRegionToEdges, ColourRegionsPullCornersOverABorderBetweenAnyTwoColours) {
    // Green left of x = 5, blue from it on: both black to the red byte.
    const SplitPicture split = splitAt(10, 10, 5);
    const RgbImage dark = plainPicture(10, 10, 0);
    ColourRegions regions{10, 10, {}, {{40, 160, 60, ""}, {30, 60, 120, ""}}};
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col) regions.index.push_back(col < 5 ? 0 : 1);
    Mosaic coloured = outlineMosaic(dark, &split.field);
    coloured.colours = &regions;
    Mosaic plain = outlineMosaic(dark, &split.field);
    int32_t blue = addRegion(coloured, {{4.5f, 3}, {8, 3}, {8, 7}, {4.5f, 7}});
    int32_t dull = addRegion(plain, {{4.5f, 3}, {8, 3}, {8, 7}, {4.5f, 7}});
    snapRegionToEdges(coloured, blue);
    snapRegionToEdges(plain, dull);
    EXPECT_EQ(vertexPositions(coloured, blue), (Points{{4.75f, 3}, {8, 3}, {8, 7}, {4.75f, 7}}));
    EXPECT_EQ(vertexPositions(plain, dull), (Points{{4.5f, 3}, {8, 3}, {8, 7}, {4.5f, 7}}));
}

TEST(SnapRegionToEdges, RegionWithoutVerticesGetsOriginCentroidAndNoPoints) {
    const SplitPicture split = splitAt(10, 10, 5);
    Mosaic mosaic = outlineMosaic(split.picture, &split.field);
    int32_t empty = addRegion(mosaic, {});
    mosaic.regions[empty].centroid = {3, 3};
    snapRegionToEdges(mosaic, empty);
    EXPECT_EQ(mosaic.regions[empty].centroid, (Point2{0, 0}));
    EXPECT_EQ(mosaic.regions[empty].pointCount, 0);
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
    makePolygons(mosaic);

    // The black stones pull the centre corner left by a quarter pixel or more,
    // the white ones push it back once it crosses x = 3: five passes of this
    // leave it on the outline.
    EXPECT_EQ(mosaic.junctions[0], (Point2{3, 4}));
    // 64 pixels over 4 stones: spacing 4, each point moves half a pixel inward.
    const Point2 centroid = mosaic.regions[0].centroid;
    Points lowerLeft = pointList(mosaic, 0);
    ASSERT_EQ(lowerLeft.size(), 4u);
    EXPECT_EQ(centroid, (Point2{1.75f, 2}));
    Points cell = {{0, 0}, {4, 0}, {3, 4}, {0, 4}};
    for (int k = 0; k < 4; ++k) {
        Point2 inward = centroid - cell[k];
        float length = std::sqrt(inward.x * inward.x + inward.y * inward.y);
        Point2 expected = cell[k] + (0.5f / length) * inward;
        EXPECT_NEAR(lowerLeft[k].x, expected.x, 1e-5f) << "point " << k;
        EXPECT_NEAR(lowerLeft[k].y, expected.y, 1e-5f) << "point " << k;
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
    makePolygons(mosaic);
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
    makePolygons(mosaic);
    for (const Region& region : mosaic.regions) {
        EXPECT_LE(region.pointCount, regionRoom);
        EXPECT_GE(region.pointCount, 4);
    }
}

}  // namespace
