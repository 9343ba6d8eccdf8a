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
        Points at = vertexPositions(mosaic, i);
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
            EXPECT_EQ(mosaic.junctions[0], (Point2{1, 1})) << "inner junctions first";
        }
    }
}

TEST(ExtractJunctions, SingleLabelGetsThePictureCorners) {
    Mosaic mosaic = labelMosaic(8, 6, 1, std::vector<int32_t>(48, 0));
    extractJunctions(mosaic);
    EXPECT_EQ(mosaic.junctions.size(), 4u);
    const Region& region = mosaic.regions[0];
    EXPECT_EQ(region.centroid, (Point2{4, 3}));
    EXPECT_EQ(region.pointCount, 0);
    EXPECT_EQ(vertexPositions(mosaic, 0), (Points{{0, 0}, {8, 0}, {8, 6}, {0, 6}}));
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
    EXPECT_EQ(mosaic.junctions, expected);

    // Counter-clockwise from the direction just past straight left of the centre.
    const std::vector<Points> corners = {{{0, 0}, {2, 0}, {2, 2}, {0, 2}},
                                         {{2, 0}, {4, 0}, {4, 2}, {2, 2}},
                                         {{2, 2}, {4, 2}, {4, 4}, {2, 4}},
                                         {{0, 2}, {2, 2}, {2, 4}, {0, 4}}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(vertexPositions(mosaic, i), corners[i]) << i;
    EXPECT_EQ(mosaic.regions[2].centroid, (Point2{3, 3}));
}

TEST(ExtractJunctions, IslandsEmptyStonesAndForeignIdsGetNoVertices) {
    // Stone 1 is an island in stone 0, stone 2 owns no pixel, the background and 7
    // name no stone.
    Mosaic mosaic = labelMosaic(4, 4, 3,
                                {0, 0, 0, backgroundId,  //
                                 0, 1, 0, backgroundId,  //
                                 0, 0, 0, 7,             //
                                 0, 0, 0, 7});
    extractJunctions(mosaic);
    for (int i : {1, 2}) {
        EXPECT_EQ(mosaic.regions[i].vertexCount, 0) << "stone " << i;
        EXPECT_EQ(mosaic.regions[i].centroid, (Point2{0, 0})) << "stone " << i;
    }
    // Stone 0 still gets its corners where it meets the foreign ids.
    EXPECT_EQ(vertexPositions(mosaic, 0), (Points{{0, 0}, {3, 0}, {3, 2}, {3, 4}, {0, 4}}));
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
        EXPECT_EQ(vertexPositions(mosaic, col + 1),
                  (Points{{x, 1}, {x + 1, 1}, {x + 1, 2}, {x, 2}}))
            << "stone " << col + 1;
    }
}

TEST(ExtractJunctions, ManyJunctionsAllKeptInCreationOrder) {
    // Four ids in a 2 x 2 pattern: every inner pixel corner is a four-way junction,
    // 19 x 19 of them, then 19 on each side and the 4 picture corners.
    const int side = 20;
    std::vector<int32_t> ids(side * side);
    for (int k = 0; k < side * side; ++k) ids[k] = k % 2 + 2 * (k / side % 2);
    Mosaic mosaic = labelMosaic(side, side, 4, ids);
    extractJunctions(mosaic);

    ASSERT_EQ(mosaic.junctions.size(), 19u * 19u + 4u * 19u + 4u);
    EXPECT_EQ(mosaic.junctions[0], (Point2{1, 1}));
    EXPECT_EQ(mosaic.junctions[19], (Point2{1, 2})) << "row by row from the bottom";
    EXPECT_EQ(mosaic.junctions[360], (Point2{19, 19}));
    EXPECT_EQ(mosaic.junctions[361], (Point2{0, 1})) << "then the left border";
    EXPECT_EQ(mosaic.junctions[380], (Point2{1, 0})) << "the bottom border";
    EXPECT_EQ(mosaic.junctions[399], (Point2{20, 1})) << "the right border";
    EXPECT_EQ(mosaic.junctions[418], (Point2{1, 20})) << "the top border";
    const Points pictureCorners = {{0, 0}, {0, 20}, {20, 20}, {20, 0}};
    EXPECT_EQ(Points(mosaic.junctions.end() - 4, mosaic.junctions.end()), pictureCorners);
    // Each id meets about a hundred junctions; its record keeps the first 64.
    for (const Region& region : mosaic.regions) EXPECT_EQ(region.vertexCount, regionRoom);
}

TEST(ExtractJunctions, InnerJunctionsWhereThreeLabelsMeet) {
    // Three ids scattered so that every kind of 2 x 2 comes up at every column: the
    // inner junctions are exactly the corners with three labels or more, row by row.
    const int width = 23, height = 9;
    std::vector<int32_t> ids(width * height);
    for (int k = 0; k < width * height; ++k) ids[k] = (uint32_t(k) * 2654435761u >> 13) % 3;
    Mosaic mosaic = labelMosaic(width, height, 3, ids);
    extractJunctions(mosaic);
    Points expected;
    for (int row = 0; row < height - 1; ++row)
        for (int col = 0; col < width - 1; ++col) {
            const int32_t corner[4] = {labelAt(mosaic.labels, width, col, row),
                                       labelAt(mosaic.labels, width, col + 1, row),
                                       labelAt(mosaic.labels, width, col, row + 1),
                                       labelAt(mosaic.labels, width, col + 1, row + 1)};
            std::vector<int32_t> distinct(corner, corner + 4);
            std::sort(distinct.begin(), distinct.end());
            if (std::unique(distinct.begin(), distinct.end()) - distinct.begin() >= 3)
                expected.push_back({float(col + 1), float(row + 1)});
        }
    ASSERT_GT(expected.size(), 20u);
    ASSERT_GE(mosaic.junctions.size(), expected.size());
    EXPECT_EQ(Points(mosaic.junctions.begin(), mosaic.junctions.begin() + expected.size()),
              expected);
    const Point2 next = mosaic.junctions[expected.size()];
    EXPECT_TRUE(next.x == 0 || next.y == 0 || next.x == width || next.y == height)
        << "then the border junctions";
}

TEST(SortRegionVertices, ExactAngleTiesFollowTheJunctionIndex) {
    Mosaic mosaic;
    // Two pairs on rays from the centre (2, 2): (0, 2)/(1, 2) and (4, 2)/(3, 2).
    int32_t r = addRegion(mosaic, {{4, 2}, {1, 2}, {2, 4}, {0, 2}, {3, 2}, {2, 0}});
    std::span<int32_t> vertices = regionVertices(mosaic, r);
    std::reverse(vertices.begin(), vertices.end());
    sortRegionVertices(mosaic, r);
    EXPECT_EQ(mosaic.regions[r].centroid, (Point2{2, 2}));
    EXPECT_EQ(vertexPositions(mosaic, r), (Points{{2, 0}, {4, 2}, {3, 2}, {2, 4}, {1, 2}, {0, 2}}));
}

TEST(UpdateCentroid, FollowsMovedJunctions) {
    Mosaic mosaic;
    int32_t r = addRegion(mosaic, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    mosaic.junctions[regionVertices(mosaic, r)[2]] = {8, 8};
    updateCentroid(mosaic, r);
    EXPECT_EQ(mosaic.regions[r].centroid, (Point2{3, 3}));
    int32_t empty = addRegion(mosaic, {});
    mosaic.regions[empty].centroid = {5, 5};
    updateCentroid(mosaic, empty);
    EXPECT_EQ(mosaic.regions[empty].centroid, (Point2{0, 0}));
}

TEST(ExtractJunctions, StartsAfreshOnEveryCall) {
    // A mosaic extracted twice, and a second mosaic after it, list the same
    // junctions as one extracted once: nothing is left over between calls.
    const std::vector<int32_t> ids = {3, 3, 2, 2, 3, 3, 2, 2, 0, 0, 1, 1, 0, 0, 1, 1};
    Mosaic once = labelMosaic(4, 4, 4, ids);
    extractJunctions(once);
    Mosaic twice = labelMosaic(4, 4, 4, ids);
    extractJunctions(twice);
    extractJunctions(twice);
    EXPECT_EQ(twice.junctions, once.junctions);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(vertexPositions(twice, i), vertexPositions(once, i));
}

}  // namespace
