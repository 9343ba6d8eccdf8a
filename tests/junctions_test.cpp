// Junction extraction on small hand-made label images: which pixel corners
// become junctions, who lists them, their order around each region.
#include "outline/junctions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "outlineFixtures.h"

namespace {

using Points = std::vector<Point2>;

// Which regions list a junction at the given position.
std::vector<int> regionsListing(const Mosaic& mosaic, Point2 position) {
    std::vector<int> listing;
    for (int i = 0; i < mosaic.stoneCount; ++i) {
        Points at = vertexPositions(mosaic.regions[i]);
        if (std::count(at.begin(), at.end(), position) == 1) listing.push_back(i);
    }
    return listing;
}

struct BlockCase {
    std::string name;
    std::vector<int32_t> idsTopRowFirst;  // upper left, upper right, lower left, lower right
    std::vector<int> listing;             // regions holding the centre corner (1, 1)
};

TEST(ExtractJunctions, TwoByTwoBlocks) {
    // Labels named as lower left A, upper left B, upper right C, lower right D.
    const std::vector<BlockCase> cases = {
        {"one label", {0, 0, 0, 0}, {}},
        {"two labels side by side (p p q q)", {0, 1, 0, 1}, {}},
        {"two labels on the diagonals (p q p q)", {1, 0, 0, 1}, {}},
        {"three labels (p p q r)", {0, 1, 0, 2}, {0, 1, 2}},
        {"three labels, repeat on a diagonal", {1, 0, 0, 2}, {0, 1, 2}},
        {"four labels", {1, 2, 0, 3}, {0, 1, 2, 3}},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        Mosaic mosaic = labelMosaic(2, 2, 4, c.idsTopRowFirst);
        extractJunctions(mosaic);
        EXPECT_EQ(regionsListing(mosaic, {1, 1}), c.listing);
        if (!c.listing.empty()) {
            EXPECT_EQ(junctions[0], (Point2{1, 1})) << "inner junctions first";
        }
    }
}

TEST(ExtractJunctions, SingleLabelGetsThePictureCorners) {
    Mosaic mosaic = labelMosaic(8, 6, 1, std::vector<int32_t>(48, 0));
    extractJunctions(mosaic);
    EXPECT_EQ(junctionCount, 4);
    const Region& region = mosaic.regions[0];
    EXPECT_EQ(region.centroid, (Point2{4, 3}));
    EXPECT_EQ(region.pointCount, 0);
    EXPECT_EQ(vertexPositions(region), (Points{{0, 0}, {8, 0}, {8, 6}, {0, 6}}));
}

TEST(ExtractJunctions, QuadrantsGiveExactBorderJunctionsInCreationOrder) {
    Mosaic mosaic = labelMosaic(4, 4, 4,
                                {3, 3, 2, 2,  //
                                 3, 3, 2, 2,  //
                                 0, 0, 1, 1,  //
                                 0, 0, 1, 1});
    extractJunctions(mosaic);
    // Inner, then left, bottom, right, top border, then the four picture corners.
    Points expected = {{2, 2}, {0, 2}, {2, 0}, {4, 2}, {2, 4}, {0, 0}, {0, 4}, {4, 4}, {4, 0}};
    ASSERT_EQ(junctionCount, 9);
    EXPECT_EQ(Points(junctions.begin(), junctions.begin() + 9), expected);

    // Counter-clockwise from the direction just past straight left of the centre.
    EXPECT_EQ(vertexPositions(mosaic.regions[0]), (Points{{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
    EXPECT_EQ(vertexPositions(mosaic.regions[1]), (Points{{2, 0}, {4, 0}, {4, 2}, {2, 2}}));
    EXPECT_EQ(vertexPositions(mosaic.regions[2]), (Points{{2, 2}, {4, 2}, {4, 4}, {2, 4}}));
    EXPECT_EQ(vertexPositions(mosaic.regions[3]), (Points{{0, 2}, {2, 2}, {2, 4}, {0, 4}}));
    EXPECT_EQ(mosaic.regions[2].centroid, (Point2{3, 3}));
}

TEST(ExtractJunctions, IslandsEmptyStonesAndForeignIdsGetNoVertices) {
    // Stone 1 is an island in stone 0, stone 2 owns no pixel, 65535 and 7 name no stone.
    Mosaic mosaic = labelMosaic(4, 4, 3,
                                {0, 0, 0, 65535,  //
                                 0, 1, 0, 65535,  //
                                 0, 0, 0, 7,      //
                                 0, 0, 0, 7});
    extractJunctions(mosaic);
    for (int i : {1, 2}) {
        EXPECT_EQ(mosaic.regions[i].vertexCount, 0) << "stone " << i;
        EXPECT_EQ(mosaic.regions[i].centroid, (Point2{0, 0})) << "stone " << i;
    }
    // Stone 0 still gets its corners where it meets the foreign ids.
    EXPECT_EQ(vertexPositions(mosaic.regions[0]), (Points{{0, 0}, {3, 0}, {3, 2}, {3, 4}, {0, 4}}));
}

TEST(ExtractJunctions, RegionBeyondItsRoomStopsWithoutTouchingNeighbours) {
    // Stone 0 runs along the bottom row under 300 one-pixel stones: over 300
    // junctions, more than the whole record holds, so an unchecked store would
    // run into the next regions.
    const int width = 300;
    std::vector<int32_t> ids(2 * width, 0);
    for (int col = 0; col < width; ++col) ids[col] = col + 1;
    Mosaic mosaic = labelMosaic(width, 2, width + 1, ids);
    extractJunctions(mosaic);

    EXPECT_EQ(mosaic.regions[0].vertexCount, regionRoom);
    for (int col = 1; col < width - 1; ++col) {
        float x = static_cast<float>(col);
        EXPECT_EQ(vertexPositions(mosaic.regions[col + 1]),
                  (Points{{x, 1}, {x + 1, 1}, {x + 1, 2}, {x, 2}}))
            << "stone " << col + 1;
    }
}

TEST(JunctionList, GrowsByDoublingBeforeTheStoreThatNeedsRoom) {
    junctionCount = 0;
    const int32_t capacity = junctionCapacity;
    for (int32_t k = 0; k < capacity; ++k) appendJunction({float(k), 0.5f});
    EXPECT_EQ(junctionCapacity, capacity);
    EXPECT_EQ(appendJunction({-1, -1}), capacity);
    EXPECT_EQ(junctionCapacity, 2 * capacity);
    ASSERT_GE(junctions.size(), static_cast<std::size_t>(junctionCapacity));
    for (int32_t k = 0; k < capacity; ++k) ASSERT_EQ(junctions[k], (Point2{float(k), 0.5f}));
    EXPECT_EQ(junctions[capacity], (Point2{-1, -1}));
}

TEST(SortRegionVertices, ExactAngleTiesFollowTheJunctionIndex) {
    junctionCount = 0;
    // Two pairs on rays from the centre (2, 2): (0, 2)/(1, 2) and (4, 2)/(3, 2).
    Region region = regionOver({{4, 2}, {1, 2}, {2, 4}, {0, 2}, {3, 2}, {2, 0}});
    std::reverse(region.vertices.begin(), region.vertices.begin() + region.vertexCount);
    sortRegionVertices(region);
    EXPECT_EQ(region.centroid, (Point2{2, 2}));
    EXPECT_EQ(vertexPositions(region), (Points{{2, 0}, {4, 2}, {3, 2}, {2, 4}, {1, 2}, {0, 2}}));
}

TEST(UpdateCentroid, FollowsMovedJunctions) {
    junctionCount = 0;
    Region region = regionOver({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    junctions[region.vertices[2]] = {8, 8};
    updateCentroid(region);
    EXPECT_EQ(region.centroid, (Point2{3, 3}));
    Region empty;
    empty.centroid = {5, 5};
    updateCentroid(empty);
    EXPECT_EQ(empty.centroid, (Point2{0, 0}));
}

}  // namespace
