// Corner straightening on hand-made regions: which corners count as wide, the
// border rule, the per-call budget of all but four vertices.
#include "outline/straightenCorners.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "outlineFixtures.h"

namespace {

using Points = std::vector<Point2>;

// Whether p lies on the line through a and b, and q - p is perpendicular to it
// (both as distances, so the tolerance does not grow with the line's length).
void expectFootOfPerpendicular(Point2 p, Point2 q, Point2 a, Point2 b) {
    Point2 along = b - a, toP = p - a, moved = q - p;
    float length = std::sqrt(along.x * along.x + along.y * along.y);
    EXPECT_NEAR((along.x * toP.y - along.y * toP.x) / length, 0.0f, 1e-4f) << "off the line";
    EXPECT_NEAR((along.x * moved.x + along.y * moved.y) / length, 0.0f, 1e-4f)
        << "not perpendicular";
}

struct CornerCase {
    std::string name;
    Points vertices;
    int moved;  // index of the one vertex that moves, -1 for none
};

TEST(StraightenRegion, OnlyCornersWiderThan120DegreesOffTheBorderMove) {
    // With a = (1, 0) and b = (-209, 362) / 64 the angle evaluates to exactly
    // 120.0f under the program's pi of 3.14159; b = (-209, 361) / 64 gives 120.07.
    // b = (-2131, 3691) / 64 makes a · b exactly -0.5, a true 120 degrees, which
    // that pi turns into 120.0001.
    const Point2 p{20, 16}, c{16, 16}, x1{24, 28}, x2{18, 8};
    const std::vector<CornerCase> cases = {
        {"exactly 120 degrees stays", {p, c, {12.734375f, 21.65625f}, x1, x2}, -1},
        {"just over 120 degrees moves", {p, c, {12.734375f, 21.640625f}, x1, x2}, 1},
        {"a true 120 degrees counts as wider",
         {{68, 64}, {64, 64}, {30.703125f, 121.671875f}, {100, 120}, {66, 40}},
         1},
        {"four vertices never move", {{2, 2}, {10, 1}, {18, 2}, {10, 12}}, -1},
        {"a wide corner on the border stays", {{1, 2}, {0, 10}, {1, 18}, {12, 18}, {12, 2}}, -1},
        {"a corner on its neighbour is 90 degrees",
         {{2, 2}, {16, 2}, {16, 2}, {16, 16}, {2, 16}},
         -1},
    };
    const RgbImage picture = plainPicture(128, 128, 255);
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Mosaic mosaic = outlineMosaic(picture);
        int32_t r = addRegion(mosaic, c.vertices);
        straightenRegion(mosaic, r);
        Points after = vertexPositions(mosaic, r);
        int n = static_cast<int>(c.vertices.size());
        for (int i = 0; i < n; ++i) {
            if (i != c.moved) {
                EXPECT_EQ(after[i], c.vertices[i]) << "vertex " << i;
                continue;
            }
            EXPECT_NE(after[i], c.vertices[i]);
            expectFootOfPerpendicular(after[i], c.vertices[i], c.vertices[(i + n - 1) % n],
                                      c.vertices[(i + 1) % n]);
        }
    }
}

TEST(StraightenRegion, OneCallMovesAtMostAllButFourVertices) {
    // Two bulges, (16, 3) and (22.5, 16.5), on a triangle.
    Points five = {{4, 4}, {16, 3}, {28, 4}, {22.5f, 16.5f}, {16, 28}};
    Points six = five;
    six.push_back({2, 24});
    const RgbImage picture = plainPicture(32, 32, 255);

    Mosaic withFive = outlineMosaic(picture);
    int32_t r = addRegion(withFive, five);
    straightenRegion(withFive, r);
    EXPECT_EQ(vertexPositions(withFive, r)[1], (Point2{16, 4}));
    EXPECT_EQ(vertexPositions(withFive, r)[3], five[3]);
    // The straightened vertex is now a 180-degree corner: it takes the fresh
    // budget of the next call again, and the second bulge never gets its turn.
    straightenRegion(withFive, r);
    EXPECT_EQ(vertexPositions(withFive, r)[3], five[3]);

    Mosaic withSix = outlineMosaic(picture);
    r = addRegion(withSix, six);
    straightenRegion(withSix, r);
    Points after = vertexPositions(withSix, r);
    EXPECT_EQ(after[1], (Point2{16, 4}));
    expectFootOfPerpendicular(after[3], six[3], six[2], six[4]);
}

}  // namespace
