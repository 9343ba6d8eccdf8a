// The geometry room: what each segment test makes of a touch, where a clipped ring
// starts, the sense and moments of a ring, and the distance to a segment's end.
#include <gtest/gtest.h>

#include <vector>

#include "geometry/clipRing.h"
#include "geometry/polygonArea.h"
#include "geometry/segments.h"

namespace {

// The three tests differ only where an end lies on the other segment's line, and the
// stages depend on each one's answer there.
TEST(Segments, EachTestHasItsOwnRuleForATouch) {
    struct Case {
        const char* name;
        Point2 a, b, c, d;
        bool properly, straddle, clash;
    } cases[] = {
        {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true, true, true},
        {"apart", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false, false, false},
        {"an end on the other, from its left", {0, 0}, {2, 0}, {1, 0}, {1, 1}, false, true, true},
        {"an end on the other, from its right",
         {0, 0},
         {2, 0},
         {1, 0},
         {1, -1},
         false,
         false,
         true},
        {"a shared end", {0, 0}, {1, 0}, {1, 0}, {1, 1}, false, true, false},
        {"overlapping on one line", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false, false, true},
        {"one after the other on one line", {0, 0}, {1, 0}, {1, 0}, {2, 0}, false, false, false},
    };
    for (const Case& c : cases) {
        const Point2d a = toDouble(c.a), b = toDouble(c.b), cc = toDouble(c.c), d = toDouble(c.d);
        EXPECT_EQ(properlyCross(c.a, c.b, c.c, c.d), c.properly) << c.name;
        EXPECT_EQ(properlyCross(a, b, cc, d), c.properly) << c.name;
        EXPECT_EQ(straddleEachOther(a, b, cc, d), c.straddle) << c.name;
        EXPECT_EQ(segmentsClash(c.a, c.b, c.c, c.d), c.clash) << c.name;
    }
}

std::vector<Point2d> clipped(const std::vector<Point2d>& ring, ClipStart start) {
    std::vector<Point2d> kept;
    clipRingSide(
        ring, [](Point2d p) { return p.x >= 1.0; },
        [](Point2d a, Point2d b) { return a + ((1.0 - a.x) / (b.x - a.x)) * (b - a); }, start,
        kept);
    return kept;
}

void expectPoints(const std::vector<Point2d>& got, const std::vector<Point2d>& wanted) {
    ASSERT_EQ(got.size(), wanted.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].x, wanted[k].x) << k;
        EXPECT_EQ(got[k].y, wanted[k].y) << k;
    }
}

// The inset and the sheets list the same clipped ring from different points; each
// output keeps its own.
TEST(ClipRing, TheStartDecidesOnlyWhereTheKeptRingBegins) {
    const std::vector<Point2d> square{{4, 0}, {4, 4}, {0, 4}, {0, 0}};
    expectPoints(clipped(square, ClipStart::edgeIntoFirst), {{1, 0}, {4, 0}, {4, 4}, {1, 4}});
    expectPoints(clipped(square, ClipStart::firstPoint), {{4, 0}, {4, 4}, {1, 4}, {1, 0}});

    std::vector<Point2d> halfPlane;
    clipByHalfPlane(square, {1, 0}, 1.0, halfPlane);
    expectPoints(halfPlane, {{1, 0}, {4, 0}, {4, 4}, {1, 4}});
    expectPoints(clipToBox(square, {1, -1, 3, 2}), {{1, 2}, {1, 0}, {3, 0}, {3, 2}});
    EXPECT_TRUE(clipToBox(square, {5, 5, 6, 6}).empty());
}

TEST(PolygonArea, SenseAndMomentsOfARingWithAHole) {
    const std::vector<Point2> outer{{0, 0}, {4, 0}, {4, 2}, {0, 2}};
    const std::vector<Point2> hole{{1, 1}, {1, 1.5f}, {2, 1.5f}, {2, 1}};
    EXPECT_EQ(twiceSignedArea(outer), 16.0);
    EXPECT_EQ(twiceSignedArea(hole), -1.0);
    const AreaMoments o = areaMoments(outer), h = areaMoments(hole);
    EXPECT_DOUBLE_EQ(o.area, 8.0);
    EXPECT_DOUBLE_EQ(o.x / o.area, 2.0);
    EXPECT_DOUBLE_EQ(o.y / o.area, 1.0);
    EXPECT_DOUBLE_EQ(h.area, -0.5);
    EXPECT_DOUBLE_EQ(h.x / h.area, 1.5);
    EXPECT_DOUBLE_EQ(h.y / h.area, 1.25);
}

TEST(Segments, TheDistanceBeyondAnEndIsToTheEnd) {
    const Point2d a{0, 0}, b{2, 0};
    EXPECT_EQ(nearestOnSegment({5, 1}, a, b), 1.0);
    EXPECT_EQ(nearestOnSegment({-3, 1}, a, b), 0.0);
    EXPECT_EQ(nearestOnSegment({1, 7}, a, b), 0.5);
    EXPECT_EQ(squaredDistanceToSegment({5, 4}, a, b), 25.0);
    EXPECT_EQ(distanceToSegment({1, -3}, a, b), 3.0);
    EXPECT_EQ(distanceToSegment({3, 4}, a, a), 5.0);  // a segment that is one point
}

}  // namespace
