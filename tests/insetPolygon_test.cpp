// The inset of a stone polygon: exact on squares and an L, a real joint between
// two neighbours where the centroid pull leaves less, short edges that vanish, and
// odd stones (thinner than the joint, crossing themselves, random ones) that never
// turn over.
#include "outline/insetPolygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "outline/cleanOutline.h"
#include "outlineFixtures.h"

namespace {

using Points = std::vector<Point2>;

double signedArea(const Points& points) {
    double twice = 0.0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const Point2 a = points[k], b = points[(k + 1) % points.size()];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return 0.5 * twice;
}

Points inset(Points points, float distance, Point2 centre = {}) {
    const int32_t count = insetPolygon(points, distance, centre);
    points.resize(static_cast<std::size_t>(count));
    return points;
}

// Equal as polygons: the same points in the same cyclic order, from any start.
void expectSamePolygon(const Points& got, const Points& want, float tolerance = 1e-5f) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t start = 0; start < got.size(); ++start) {
        bool all = true;
        for (std::size_t k = 0; k < want.size() && all; ++k) {
            const Point2 g = got[(start + k) % got.size()];
            all =
                std::fabs(g.x - want[k].x) <= tolerance && std::fabs(g.y - want[k].y) <= tolerance;
        }
        if (all) return;
    }
    ADD_FAILURE() << "got " << testing::PrintToString(got) << ", want "
                  << testing::PrintToString(want);
}

TEST(InsetPolygon, MovesEveryEdgeInByTheDistance) {
    struct Case {
        std::string name;
        Points before;
        float distance;
        Points after;
    } cases[] = {
        {"square, counter-clockwise",
         {{2, 2}, {6, 2}, {6, 6}, {2, 6}},
         0.5f,
         {{2.5f, 2.5f}, {5.5f, 2.5f}, {5.5f, 5.5f}, {2.5f, 5.5f}}},
        {"square, clockwise",
         {{2, 2}, {2, 6}, {6, 6}, {6, 2}},
         0.5f,
         {{2.5f, 2.5f}, {2.5f, 5.5f}, {5.5f, 5.5f}, {5.5f, 2.5f}}},
        {"a repeated point and a point on a straight side go",
         {{0, 0}, {2, 0}, {4, 0}, {4, 0}, {4, 3}, {0, 3}},
         1.0f,
         {{1, 1}, {3, 1}, {3, 2}, {1, 2}}},
        // Between two long sides a short one shorter than the inset closes: the
        // inset lines of the long sides meet before it.
        {"a short edge between two slanted ones vanishes",
         {{0, 0}, {10, 0}, {10, 4}, {5.1f, 8}, {4.9f, 8}, {0, 4}},
         1.0f,
         {}},
        {"an L, its inner corner mitred outward",
         {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}},
         0.5f,
         {{0.5f, 0.5f}, {3.5f, 0.5f}, {3.5f, 1.5f}, {1.5f, 1.5f}, {1.5f, 3.5f}, {0.5f, 3.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Points after = inset(c.before, c.distance);
        if (!c.after.empty()) {
            expectSamePolygon(after, c.after);
            continue;
        }
        // The apex side is gone: five corners left, each side in by the distance.
        EXPECT_EQ(after.size(), 5u) << testing::PrintToString(after);
        for (const Point2& p : after) EXPECT_GE(p.y, 1.0f - 1e-5f);
        EXPECT_GT(signedArea(after), 0.0);
    }
}

// Two squares that share the side x = 4: each inset by half a joint leaves the joint
// between them, where the old pull toward the centroid, moving the corners by the
// same length, left only 1/sqrt 2 of it.
TEST(InsetPolygon, NeighboursEndAWholeJointApart) {
    const float joint = 0.4f;
    Points left = inset({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, joint / 2);
    Points right = inset({{4, 0}, {8, 0}, {8, 4}, {4, 4}}, joint / 2);
    float leftEdge = 0.0f, rightEdge = 8.0f;
    for (const Point2& p : left) leftEdge = std::max(leftEdge, p.x);
    for (const Point2& p : right) rightEdge = std::min(rightEdge, p.x);
    EXPECT_NEAR(rightEdge - leftEdge, joint, 1e-5f);

    const RgbImage picture = plainPicture(8, 4, 255);
    Mosaic mosaic = outlineMosaic(picture);
    addRegion(mosaic, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    cleanOutline(mosaic, 0, 4 * joint / 2);  // a pull of joint / 2 along the diagonal
    float pulledEdge = 0.0f;
    for (const Point2& p : pointList(mosaic, 0)) pulledEdge = std::max(pulledEdge, p.x);
    EXPECT_NEAR(2 * (4 - pulledEdge), joint / std::sqrt(2.0f), 1e-5f);
}

// Stones the inset would destroy are scaled about the centre instead: same shape,
// same sense, never below half their size.
TEST(InsetPolygon, StonesTheInsetWouldDestroyAreScaledNotTurned) {
    struct Case {
        std::string name;
        Points before;
        float distance;
        Point2 centre;
        float lowest, highest;  // the factor of the scaling about the centre
    } cases[] = {
        // Inradius 0.5 (twice the area over the perimeter), inset 0.6: half at most.
        {"a square thinner than the joint",
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
         0.6f,
         {0.5f, 0.5f},
         0.5f,
         0.5f},
        // The mitred lines of its two long sides would cross.
        {"a sliver with a dent",
         {{0, 0}, {10, 0}, {10, 0.3f}, {5, 0.1f}, {0, 0.3f}},
         0.2f,
         {5, 0.15f},
         0.5f,
         0.5f},
        {"an outline crossing itself", {{0, 0}, {4, 4}, {4, 0}, {0, 6}}, 0.1f, {2, 2}, 0.5f, 0.99f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Points after = inset(c.before, c.distance, c.centre);
        ASSERT_EQ(after.size(), c.before.size());
        const Point2 first = c.before[0] - c.centre;
        const float factor = length(after[0] - c.centre) / length(first);
        EXPECT_GE(factor, c.lowest - 1e-5f);
        EXPECT_LE(factor, c.highest + 1e-5f);
        for (std::size_t k = 0; k < after.size(); ++k) {
            EXPECT_NEAR(after[k].x, c.centre.x + factor * (c.before[k].x - c.centre.x), 1e-4f);
            EXPECT_NEAR(after[k].y, c.centre.y + factor * (c.before[k].y - c.centre.y), 1e-4f);
        }
    }
}

TEST(InsetPolygon, TooFewPointsOrNoAreaStayAsTheyAre) {
    // The last, a bow tie of two equal halves, has no area either.
    for (const Points& points :
         {Points{}, Points{{1, 1}, {3, 3}}, Points{{0, 0}, {2, 0}, {4, 0}},
          Points{{1, 1}, {1, 1}, {1, 1}, {2, 2}}, Points{{0, 0}, {4, 4}, {4, 0}, {0, 4}}}) {
        Points after = points;
        EXPECT_EQ(insetPolygon(after, 0.5f, {}), static_cast<int32_t>(points.size()));
        EXPECT_EQ(after, points);
    }
}

bool segmentsCross(Point2 a, Point2 b, Point2 c, Point2 d) {
    auto side = [](Point2 p, Point2 q, Point2 r) {
        return (static_cast<double>(q.x) - p.x) * (static_cast<double>(r.y) - p.y) -
               (static_cast<double>(q.y) - p.y) * (static_cast<double>(r.x) - p.x);
    };
    return ((side(a, b, c) > 0) != (side(a, b, d) > 0)) &&
           ((side(c, d, a) > 0) != (side(c, d, b) > 0));
}

bool crossesItself(const Points& p) {
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 2; j < n; ++j)
            if (!(i == 0 && j == n - 1) && segmentsCross(p[i], p[i + 1], p[j], p[(j + 1) % n]))
                return true;
    return false;
}

// Random star-shaped stones around their centre, convex or not, some with spikes
// and edges far shorter than the inset: whatever the inset does, the stone keeps
// its sense, shrinks, never crosses itself and never gains a point.
TEST(InsetPolygon, RandomStonesNeverTurnOver) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int trial = 0; trial < 2000; ++trial) {
        const int count = 3 + static_cast<int>(unit(random) * 10);
        const Point2 centre{100 + 50 * unit(random), 100 + 50 * unit(random)};
        Points stone;
        std::vector<float> angles;
        for (int k = 0; k < count; ++k) angles.push_back(6.2831853f * unit(random));
        std::sort(angles.begin(), angles.end());
        for (float angle : angles) {
            float radius = 0.3f + 2.0f * unit(random);
            stone.push_back(
                {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
        }
        if (crossesItself(stone) || signedArea(stone) <= 1e-4) continue;
        const float distance = 0.4f * unit(random);
        Points after = inset(stone, distance, centre);
        SCOPED_TRACE(testing::PrintToString(stone) + " by " + std::to_string(distance));
        ASSERT_GE(after.size(), 3u);
        ASSERT_LE(after.size(), stone.size());
        EXPECT_GT(signedArea(after), 0.0);
        EXPECT_LE(signedArea(after), signedArea(stone) + 1e-6);
        EXPECT_FALSE(crossesItself(after));
    }
}

}  // namespace
