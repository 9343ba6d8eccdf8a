// Seam shards on hand-made regions: a thin closer beside its course's stone, near an
// outline, joins that stone; far from the outline, in the noise, or where the joined
// stone would itself be a sliver, both stay as they are. A closer of straight courses
// that its cut turns off the course joins the stone before it; a wedge that no
// neighbour can take has its tip cut back, or, where its tip is a short cut across its
// end, ends in the corner its long sides make; a stone over the room of two is cut in
// two.
#include "outline/mergeSeamShards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/polygonArea.h"
#include "image/edgeDistance.h"
#include "outlineFixtures.h"

namespace {

// A region over junctions already in the mosaic, by index.
int32_t addSharedRegion(Mosaic& mosaic, const std::vector<int32_t>& corners) {
    Region region;
    region.first = static_cast<int32_t>(mosaic.vertexPool.size());
    mosaic.vertexPool.insert(mosaic.vertexPool.end(), corners.begin(), corners.end());
    region.vertexCount = static_cast<int16_t>(corners.size());
    mosaic.regions.push_back(region);
    return static_cast<int32_t>(mosaic.regions.size()) - 1;
}

int32_t addJunction(Mosaic& mosaic, Point2 p) {
    mosaic.junctions.push_back(p);
    return static_cast<int32_t>(mosaic.junctions.size()) - 1;
}

void addSquareOfJunctions(Mosaic& mosaic, float x, float y, float side) {
    const int32_t p = addJunction(mosaic, {x, y}), q = addJunction(mosaic, {x + side, y});
    const int32_t s = addJunction(mosaic, {x + side, y + side}),
                  t = addJunction(mosaic, {x, y + side});
    addSharedRegion(mosaic, {p, q, s, t});
}

void addSquare(Mosaic& mosaic, float x, float y, float side) {
    addRegion(mosaic, {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}});
}

// Stones of the usual size far below the seam, which set the median its stones are
// judged by, each made by `add`; then every region's centroid.
void addUsualStones(Mosaic& mosaic, void (*add)(Mosaic&, float, float, float)) {
    for (float x : {30.0f, 40.0f, 50.0f}) add(mosaic, x, 8, 8);
    for (int32_t r = 0; r < static_cast<int32_t>(mosaic.regions.size()); ++r)
        updateCentroid(mosaic, r);
}

double areaOf(const Mosaic& mosaic, int32_t r) {
    const std::vector<Point2> p = vertexPositions(mosaic, r);
    return 0.5 * twiceSignedArea(p.size(), [&p](std::size_t i) { return p[i % p.size()]; });
}

TEST(MergeSeamShards, JoinsAClosersShardToItsCoursesStone) {
    // Black below y = 32, white above; 64 stones on 64 x 64 pixels are 8 apart.
    const RgbImage picture = blackBelowRow32();
    const FloatImage field = makeEdgeDistance(picture);
    struct Case {
        std::string name;
        FillKind fill;
        float bottom;     // of the course: 40 lies 1 to 2 spacings from the outline
        float height;     // of its stones
        float stoneFrom;  // where the course's stone starts; the shard spans x 16 to 18
        bool joins;
    } cases[] = {
        {"rows", FillKind::rows, 40.0f, 8.0f, 8.0f, true},
        {"a fan", FillKind::fan, 40.0f, 8.0f, 8.0f, true},
        {"the noise's stones", FillKind::noise, 40.0f, 8.0f, 8.0f, false},
        {"far from the outline", FillKind::rows, 56.0f, 8.0f, 8.0f, false},
        {"a joined stone too long", FillKind::rows, 40.0f, 4.0f, 4.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mosaic mosaic = outlineMosaic(picture, &field);
        mosaic.fill.kind = c.fill;
        const float y0 = c.bottom, y1 = c.bottom + c.height;
        const int32_t a = addJunction(mosaic, {c.stoneFrom, y0});
        const int32_t b = addJunction(mosaic, {16, y0});
        const int32_t d = addJunction(mosaic, {16, y1});
        const int32_t e = addJunction(mosaic, {c.stoneFrom, y1});
        const int32_t f = addJunction(mosaic, {18, y0});
        const int32_t g = addJunction(mosaic, {18, y1});
        const int32_t stone = addSharedRegion(mosaic, {a, b, d, e});
        const int32_t shard = addSharedRegion(mosaic, {b, f, g, d});
        addUsualStones(mosaic, addSquareOfJunctions);
        mosaic.stoneCount = 64;
        const double before = areaOf(mosaic, stone) + areaOf(mosaic, shard);
        mergeSeamShards(mosaic);
        if (c.joins) {
            EXPECT_EQ(mosaic.regions[shard].vertexCount, 0);
            EXPECT_EQ(mosaic.regions[stone].vertexCount, 6);
            EXPECT_DOUBLE_EQ(areaOf(mosaic, stone), before);
            EXPECT_EQ(mosaic.joinedShards, 1);
        } else {
            EXPECT_EQ(mosaic.regions[shard].vertexCount, 4);
            EXPECT_EQ(mosaic.regions[stone].vertexCount, 4);
            EXPECT_EQ(mosaic.joinedShards, 0);
        }
    }
}

TEST(MergeSeamShards, JoinsACloserTurnedOffItsCourse) {
    // Black below y = 32, white above; 128 stones on 64 x 128 pixels are 8 apart.
    const RgbImage picture = blackBelowRow32(128);
    const FloatImage field = makeEdgeDistance(picture);
    struct Case {
        std::string name;
        FillKind fill;
        double angle;
        bool joins;
    } cases[] = {
        {"rows at 0 degrees", FillKind::rows, 0.0, true},
        // The closer's cut runs along these courses.
        {"rows at 45 degrees", FillKind::rows, 45.0, false},
        {"a fan's arcs", FillKind::fan, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mosaic mosaic = outlineMosaic(picture, &field);
        mosaic.fill.kind = c.fill;
        mosaic.fill.angle = c.angle;
        // A square course stone, and a closer cut at 45 degrees beside it: half a stone,
        // its smallest rectangle along the cut.
        const int32_t a = addJunction(mosaic, {8, 40}), b = addJunction(mosaic, {16, 40});
        const int32_t d = addJunction(mosaic, {16, 48}), e = addJunction(mosaic, {8, 48});
        const int32_t f = addJunction(mosaic, {24, 48});
        const int32_t stone = addSharedRegion(mosaic, {a, b, d, e});
        const int32_t closer = addSharedRegion(mosaic, {b, f, d});
        addUsualStones(mosaic, addSquareOfJunctions);
        mosaic.stoneCount = 128;
        mergeSeamShards(mosaic);
        EXPECT_EQ(mosaic.regions[closer].vertexCount, c.joins ? 0 : 3);
        EXPECT_EQ(mosaic.joinedShards, c.joins ? 1 : 0);
        if (c.joins) {
            EXPECT_DOUBLE_EQ(areaOf(mosaic, stone), 96.0);
        }
    }
}

TEST(MergeSeamShards, CutsBackTheTipOfAWedgeNoNeighbourCanTake) {
    const RgbImage picture = blackBelowRow32();
    const FloatImage field = makeEdgeDistance(picture);
    Mosaic mosaic = outlineMosaic(picture, &field);
    mosaic.fill.kind = FillKind::rows;
    // A tip of 11 degrees, 1.75 spacings from the outline, alone.
    const int32_t wedge = addRegion(mosaic, {{10, 44}, {30, 46}, {10, 48}, {6, 46}});
    addUsualStones(mosaic, addSquare);
    mosaic.stoneCount = 64;
    mergeSeamShards(mosaic);
    // Three quarters of the way to the line between its neighbours: 44 degrees.
    EXPECT_EQ(mosaic.joinedShards, 0);
    EXPECT_EQ(vertexPositions(mosaic, wedge)[1], (Point2{15, 46}));
}

TEST(MergeSeamShards, MakesOneCornerOfAShortCutAcrossAWedgesEnd) {
    const RgbImage picture = blackBelowRow32();
    const FloatImage field = makeEdgeDistance(picture);
    Mosaic mosaic = outlineMosaic(picture, &field);
    mosaic.fill.kind = FillKind::rows;
    // Long sides meeting at 41 degrees, their end cut by a side of 1.5 pixels that
    // leaves a corner of 22 degrees; cutting that corner back toward the line between
    // its neighbours only sharpens it.
    const int32_t wedge = addRegion(mosaic, {{14, 42}, {30, 45}, {28.5f, 45.3f}, {16, 52}});
    addUsualStones(mosaic, addSquare);
    mosaic.stoneCount = 64;
    mergeSeamShards(mosaic);
    EXPECT_EQ(mosaic.joinedShards, 0);
    EXPECT_EQ(vertexPositions(mosaic, wedge),
              (std::vector<Point2>{{14, 42}, {28.5f, 45.3f}, {16, 52}}));
}

TEST(MergeSeamShards, CutsAStoneOverTheRoomOfTwoInTwo) {
    // Black below y = 32, white above; stones 8 apart.
    const RgbImage picture = blackBelowRow32();
    const FloatImage field = makeEdgeDistance(picture);
    struct Case {
        std::string name;
        FillKind fill;
        float bottom;  // 40: 1 to 2 spacings from the outline
        bool cuts;
    } cases[] = {
        {"rows", FillKind::rows, 40.0f, true},
        {"a fan", FillKind::fan, 40.0f, true},
        {"the noise's stones", FillKind::noise, 40.0f, false},
        {"the open field", FillKind::rows, 54.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mosaic mosaic = outlineMosaic(picture, &field);
        mosaic.fill.kind = c.fill;
        // Two stones long and a little over one wide: 2.4 times the median stone.
        const int32_t big = addRegion(
            mosaic, {{8, c.bottom}, {24, c.bottom}, {24, c.bottom + 9.5f}, {8, c.bottom + 9.5f}});
        addUsualStones(mosaic, addSquare);
        mosaic.seeds.assign(mosaic.regions.size(), Point2{});
        mosaic.stones.assign(mosaic.regions.size(), Stone{});
        mosaic.spacingCount = 64;
        const int32_t before = mosaic.stoneCount;
        mergeSeamShards(mosaic);
        if (!c.cuts) {
            EXPECT_EQ(mosaic.stoneCount, before);
            EXPECT_EQ(vertexPositions(mosaic, big).size(), 4u);
            continue;
        }
        // Square to its length, into two stones of 8 by 9.5, the second one last.
        ASSERT_EQ(mosaic.stoneCount, before + 1);
        ASSERT_EQ(mosaic.regions.size(), mosaic.stones.size());
        const int32_t second = before;
        EXPECT_DOUBLE_EQ(areaOf(mosaic, big), 76.0);
        EXPECT_DOUBLE_EQ(areaOf(mosaic, second), 76.0);
        EXPECT_FLOAT_EQ(mosaic.seeds[big].x, 20.0f);
        EXPECT_FLOAT_EQ(mosaic.seeds[second].x, 12.0f);
        EXPECT_EQ(mosaic.spacingCount, 64);
    }
}

}  // namespace
