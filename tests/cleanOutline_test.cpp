// Outline clean-up on hand-made polygons: which points go, which stay, and
// the shrink toward the centroid that opens the joints.
#include "outline/cleanOutline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "outlineFixtures.h"

namespace {

using Points = std::vector<Point2>;

// Both lists follow the outline's order, so a case shows which of two close points goes and not
// just how many are left.
struct ThinningCase {
    std::string name;
    Points before;
    Points after;
};

// A zero half spacing leaves the shrink out, so the thinning shows exactly.
TEST(CleanOutline, ThinsShortEdgesAndStraightPoints) {
    // The largest float below 0.1f. Paired with the case of exactly 0.1, it pins the length test
    // as strictly less than: one float step decides whether the point stays.
    const float underTenth = std::nextafter(0.1f, 0.0f);
    // In the case after a removal, (0.05, 5) goes for lying 0.05 from (0, 5). The next point is
    // then about 0.085 from (0, 5), also under 0.1, yet it stays. In the bend cases the second
    // edge is (5, 1.6) or (5, 1.7), with cosines of about 0.952 and 0.947, so the limit on 1 - cos
    // lies between 0.048 and 0.053. Doubling back has a cosine of -1 and still counts as straight.
    const std::vector<ThinningCase> cases = {
        {"four points keep even a zero edge",
         {{5, 5}, {5, 5}, {10, 5}, {10, 10}},
         {{5, 5}, {5, 5}, {10, 5}, {10, 10}}},
        {"a point on its predecessor goes",
         {{5, 5}, {10, 5}, {10, 5}, {10, 10}, {5, 10}},
         {{5, 5}, {10, 5}, {10, 10}, {5, 10}}},
        {"an edge of exactly 0.1 keeps its end",
         {{0, 5}, {0.1f, 5}, {5, 15}, {15, 10}, {5, 1}},
         {{0, 5}, {0.1f, 5}, {5, 15}, {15, 10}, {5, 1}}},
        {"an edge just under 0.1 loses its end",
         {{0, 5}, {underTenth, 5}, {5, 15}, {15, 10}, {5, 1}},
         {{0, 5}, {5, 15}, {15, 10}, {5, 1}}},
        {"a border point on its predecessor stays",
         {{5, 5}, {10, 0}, {10, 0}, {15, 10}, {5, 15}},
         {{5, 5}, {10, 0}, {10, 0}, {15, 10}, {5, 15}}},
        {"the wrap-around edge removes point 0",
         {{5.05f, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}},
         {{15, 5}, {15, 15}, {5, 15}, {5, 5}}},
        {"after a removal the edge to the new successor is not tested",
         {{0, 5}, {0.05f, 5}, {0.03f, 5.08f}, {15, 5}, {15, 15}, {5, 15}},
         {{0, 5}, {0.03f, 5.08f}, {15, 5}, {15, 15}, {5, 15}}},
        {"a point on a straight run goes",
         {{5, 5}, {10, 5}, {15, 5}, {15, 15}, {5, 15}},
         {{5, 5}, {15, 5}, {15, 15}, {5, 15}}},
        {"a point where the outline doubles back goes",
         {{5, 5}, {15, 5}, {12, 5}, {15, 15}, {5, 15}},
         {{5, 5}, {12, 5}, {15, 15}, {5, 15}}},
        {"a bend of 1 - cos = 0.048 goes",
         {{5, 5}, {10, 5}, {15, 6.6f}, {15, 15}, {5, 15}},
         {{5, 5}, {15, 6.6f}, {15, 15}, {5, 15}}},
        {"a bend of 1 - cos = 0.053 stays",
         {{5, 5}, {10, 5}, {15, 6.7f}, {15, 15}, {5, 15}},
         {{5, 5}, {10, 5}, {15, 6.7f}, {15, 15}, {5, 15}}},
        {"straight points stop at four",
         {{5, 5}, {10, 5}, {15, 5}, {15, 10}, {15, 15}},
         {{5, 5}, {15, 5}, {15, 10}, {15, 15}}},
    };
    const RgbImage picture = plainPicture(20, 20, 255);
    for (const ThinningCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new mosaic for each case, so no region or point carries over from the one before.
        Mosaic mosaic = outlineMosaic(picture);
        int32_t r = addRegion(mosaic, c.before);
        cleanOutline(mosaic, r, 0.0f);
        // Exact equality holds because thinning drops points without moving the ones it keeps.
        EXPECT_EQ(pointList(mosaic, r), c.after);
    }
}

// The mean of all five points is (50 / 5, 45 / 5) = (10, 9). Without the straight point (10, 5) it
// would be (10, 10), so the y of 9 shows that the centroid is taken before the thinning.
TEST(CleanOutline, CentroidCountsRemovedPoints) {
    const RgbImage picture = plainPicture(20, 20, 255);
    Mosaic mosaic = outlineMosaic(picture);
    int32_t r = addRegion(mosaic, {{5, 5}, {10, 5}, {15, 5}, {15, 15}, {5, 15}});
    cleanOutline(mosaic, r, 0.0f);
    EXPECT_EQ(mosaic.regions[r].pointCount, 4);
    EXPECT_EQ(mosaic.regions[r].centroid, (Point2{10, 9}));
}

TEST(CleanOutline, ShrinksEveryPointTowardTheCentroid) {
    // The move is 4 / 4 = 1 long; on a diagonal each coordinate changes by the root of 0.5, about
    // 0.707, so (2, 2) goes to about (2.707, 2.707).
    const float step = std::sqrt(0.5f);  // a quarter of half spacing 4, along a diagonal
    struct ShrinkCase {
        std::string name;
        Points before;
        Points after;
    };
    // Lying on the frame protects a point from the thinning but not from this move. In the last
    // case the fifth point equals the centroid (4, 4), so it has no direction to move in and must
    // come out unchanged.
    const std::vector<ShrinkCase> cases = {
        {"inner square",
         {{2, 2}, {6, 2}, {6, 6}, {2, 6}},
         {{2 + step, 2 + step}, {6 - step, 2 + step}, {6 - step, 6 - step}, {2 + step, 6 - step}}},
        {"border points move inward too",
         {{0, 0}, {4, 0}, {4, 4}, {0, 4}},
         {{step, step}, {4 - step, step}, {4 - step, 4 - step}, {step, 4 - step}}},
        {"a point on the centroid stays",
         {{2, 2}, {6, 2}, {6, 6}, {2, 6}, {4, 4}},
         {{2 + step, 2 + step},
          {6 - step, 2 + step},
          {6 - step, 6 - step},
          {2 + step, 6 - step},
          {4, 4}}},
    };
    const RgbImage picture = plainPicture(20, 20, 255);
    for (const ShrinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        Mosaic mosaic = outlineMosaic(picture);
        int32_t r = addRegion(mosaic, c.before);
        cleanOutline(mosaic, r, 4.0f);
        Points after = pointList(mosaic, r);
        // The loop below indexes both lists by k, so a different size has to end the test here.
        ASSERT_EQ(after.size(), c.after.size());
        for (std::size_t k = 0; k < c.after.size(); ++k) {
            EXPECT_NEAR(after[k].x, c.after[k].x, 1e-5f) << "point " << k;
            EXPECT_NEAR(after[k].y, c.after[k].y, 1e-5f) << "point " << k;
        }
    }
}

// A fill's stones are drawn in by the same share of every corner's distance, which
// keeps a tapering stone's corners, where the noise's pull by one length sharpens its
// thin end; the share takes that length on average, so the joints stay as wide.
TEST(CleanOutline, AFillsStoneKeepsItsCorners) {
    // A wedge: its tip at (20, 5) makes a corner of 2 atan(2 / 16), 14.25 degrees.
    const Points wedge = {{4, 3}, {20, 5}, {4, 7}, {2, 5}};
    auto tipDegrees = [](const Points& p) {
        const Point2 a = p[0] - p[1], b = p[2] - p[1];
        return std::acos(dot(a, b) / (length(a) * length(b))) * 180.0 / 3.14159265;
    };
    const RgbImage picture = plainPicture(24, 12, 255);
    struct Case {
        FillKind fill;
        bool keepsTip;
    } cases[] = {{FillKind::noise, false}, {FillKind::rows, true}, {FillKind::fan, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fill));
        Mosaic mosaic = outlineMosaic(picture);
        mosaic.fill.kind = c.fill;
        const int32_t r = addRegion(mosaic, wedge);
        cleanOutline(mosaic, r, 4.0f);
        const Points after = pointList(mosaic, r);
        ASSERT_EQ(after.size(), wedge.size());
        if (c.keepsTip)
            EXPECT_NEAR(tipDegrees(after), tipDegrees(wedge), 1e-3);
        else
            EXPECT_LT(tipDegrees(after), tipDegrees(wedge) - 2.0);
        // Each corner moves a pixel on average, a quarter of half spacing 4.
        double moved = 0.0;
        for (std::size_t k = 0; k < wedge.size(); ++k) moved += length(after[k] - wedge[k]);
        EXPECT_NEAR(moved / wedge.size(), 1.0, 1e-4);
    }
}

TEST(CleanOutline, RegionWithoutVerticesStaysEmpty) {
    const RgbImage picture = plainPicture(20, 20, 255);
    Mosaic mosaic = outlineMosaic(picture);
    int32_t r = addRegion(mosaic, {});
    // A stale value, so that the expected (0, 0) can only come from the call. Averaging no points
    // would give 0 / 0, which equals nothing.
    mosaic.regions[r].centroid = {3, 3};
    cleanOutline(mosaic, r, 4.0f);
    EXPECT_EQ(mosaic.regions[r].pointCount, 0);
    EXPECT_EQ(mosaic.regions[r].centroid, (Point2{0, 0}));
}

// With a joint width the thinned polygon is inset by half the joint on every side,
// the frame's included, and its point count follows the inset.
TEST(CleanOutline, AJointWidthInsetsTheThinnedPolygon) {
    const RgbImage picture = plainPicture(20, 20, 255);
    Mosaic mosaic = outlineMosaic(picture);
    // A point on the bottom side goes as a straight point, then every side moves in.
    int32_t r = addRegion(mosaic, {{1, 1}, {5, 1}, {9, 1}, {9, 7}, {1, 7}});
    // A joint of 1 moves each side in by 0.5: x from 1 and 9 to 1.5 and 8.5, y from 1 and 7 to 1.5
    // and 6.5. The half spacing of 4 leaves no trace in these corners, so the inset takes the
    // place of the move toward the centroid.
    cleanOutline(mosaic, r, 4.0f, 1.0f);
    EXPECT_EQ(mosaic.regions[r].pointCount, 4);
    const Points inset = {{1.5f, 1.5f}, {8.5f, 1.5f}, {8.5f, 6.5f}, {1.5f, 6.5f}};
    // Corners are looked up in any order, as the inset may start its list at another corner.
    for (Point2 corner : inset) {
        bool found = false;
        for (Point2 point : pointList(mosaic, r)) found = found || point == corner;
        EXPECT_TRUE(found) << corner.x << ", " << corner.y;
    }

    // A side shorter than the joint's reach closes, and the polygon loses its corner.
    int32_t cut =
        addRegion(mosaic, {{10, 10}, {18, 10}, {18, 13}, {14.2f, 16}, {13.8f, 16}, {10, 13}});
    // Every side moves in by 1. The top side is 0.4 long and turns about 38 degrees at both ends,
    // so it would lose about 0.35 at each, 0.7 in all. It vanishes, and its two neighbours meet in
    // one corner: six points become five.
    cleanOutline(mosaic, cut, 4.0f, 2.0f);
    EXPECT_EQ(mosaic.regions[cut].pointCount, 5);
}

}  // namespace
