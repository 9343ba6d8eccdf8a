// The plan's label placer on crowded and hemmed-in fixtures: whatever it places lies
// within the drawing, clear of every other label and of every point's mark; it goes
// round an outline when there is room and over it only when there is none, and
// leaves a label out rather than overprint.
#include "site/labelPlacement.h"

#include <gtest/gtest.h>

#include <random>

namespace {

LabelBox markOf(Point2d p) {
    return {p.x - 0.7, p.y - 0.7, p.x + 0.7, p.y + 0.7};
}

// What every placing must hold, whatever the fixture.
void expectClear(const std::vector<LabelRequest>& labels, const LabelScene& scene,
                 const std::vector<PlacedLabel>& placed) {
    ASSERT_EQ(placed.size(), labels.size());
    for (std::size_t a = 0; a < placed.size(); ++a) {
        if (!placed[a].placed) continue;
        const LabelBox& box = placed[a].box;
        EXPECT_GE(box.x0, scene.bounds.x0) << a;
        EXPECT_LE(box.x1, scene.bounds.x1) << a;
        EXPECT_GE(box.y0, scene.bounds.y0) << a;
        EXPECT_LE(box.y1, scene.bounds.y1) << a;
        EXPECT_NEAR(box.x1 - box.x0, labels[a].width, 1e-9);
        for (const LabelBox& mark : scene.keepClear) EXPECT_FALSE(boxesMeet(box, mark)) << a;
        for (std::size_t b = a + 1; b < placed.size(); ++b)
            if (placed[b].placed) {
                EXPECT_FALSE(boxesMeet(box, placed[b].box)) << a << " " << b;
            }
    }
}

TEST(LabelPlacement, ACrowdOfPointsGetsNoOverprintAndLeavesOutWhatCannotFit) {
    struct Case {
        const char* name;
        int columns, rows;
        double spacing;  // mm between the points of a grid
        double room;     // mm of empty drawing around it
        bool allPlaced, leaders;
    } cases[] = {
        {"room for every label beside its point", 12, 8, 25.0, 0.0, true, false},
        {"a cluster's labels led out around it", 3, 2, 3.0, 20.0, true, true},
        {"too crowded for all", 12, 8, 4.0, 0.0, false, true},
    };
    for (const Case& c : cases) {
        LabelScene scene;
        scene.bounds = {0.0, 0.0, (c.columns + 1) * c.spacing + 2.0 * c.room,
                        (c.rows + 1) * c.spacing + 2.0 * c.room};
        std::vector<LabelRequest> labels;
        for (int r = 0; r < c.rows; ++r)
            for (int k = 0; k < c.columns; ++k) {
                const Point2d at{c.room + (k + 1) * c.spacing, c.room + (r + 1) * c.spacing};
                scene.keepClear.push_back(markOf(at));
                labels.push_back({at, 14.0, 2.4});
            }
        const std::vector<PlacedLabel> placed = placeLabels(labels, scene);
        expectClear(labels, scene, placed);
        const auto count = std::count_if(placed.begin(), placed.end(),
                                         [](const PlacedLabel& p) { return p.placed; });
        EXPECT_EQ(count == c.columns * c.rows, c.allPlaced) << c.name << ": " << count;
        const bool leaders = std::any_of(placed.begin(), placed.end(),
                                         [](const PlacedLabel& p) { return p.leader; });
        EXPECT_EQ(leaders, c.leaders) << c.name;
        if (!c.allPlaced) {
            EXPECT_GT(count, 0) << c.name;
        }
    }
    // Random points, some on top of one another: still nothing overprinted.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0.0, 120.0), y(0.0, 80.0);
    LabelScene scene;
    scene.bounds = {0.0, 0.0, 120.0, 80.0};
    std::vector<LabelRequest> labels;
    for (int k = 0; k < 200; ++k) {
        const Point2d at{x(random), y(random)};
        scene.keepClear.push_back(markOf(at));
        labels.push_back({at, 5.0 + k % 20, 2.4});
    }
    expectClear(labels, scene, placeLabels(labels, scene));
}

TEST(LabelPlacement, AroundTheOutlineWhenThereIsRoomOverItWhenNot) {
    LabelScene scene;
    scene.bounds = {0.0, 0.0, 100.0, 100.0};
    const Point2d at{50.0, 50.0};
    scene.keepClear.push_back(markOf(at));
    // A wall just right of the point and a floor under it: the label goes left, above.
    scene.outline = {{51.0, 0.0}, {51.0, 100.0}, {0.0, 52.0}, {100.0, 52.0}};
    const std::vector<LabelRequest> one = {{at, 10.0, 2.4}};
    std::vector<PlacedLabel> placed = placeLabels(one, scene);
    ASSERT_TRUE(placed[0].placed);
    EXPECT_FALSE(placed[0].overOutline);
    EXPECT_LE(placed[0].box.x1, 51.0);
    EXPECT_LE(placed[0].box.y1, 52.0);
    // Boxed in on every side within reach: over the outline, beside its point.
    scene.outline = {{49.0, 49.0}, {51.0, 49.0}, {51.0, 49.0}, {51.0, 51.0},
                     {51.0, 51.0}, {49.0, 51.0}, {49.0, 51.0}, {49.0, 49.0}};
    for (double r = 3.0; r <= 30.0; r += 2.0)
        for (const auto& [a, b] : {std::pair<Point2d, Point2d>{{50 - r, 50 - r}, {50 + r, 50 - r}},
                                   {{50 + r, 50 - r}, {50 + r, 50 + r}},
                                   {{50 + r, 50 + r}, {50 - r, 50 + r}},
                                   {{50 - r, 50 + r}, {50 - r, 50 - r}}}) {
            scene.outline.push_back(a);
            scene.outline.push_back(b);
        }
    placed = placeLabels(one, scene);
    ASSERT_TRUE(placed[0].placed);
    EXPECT_TRUE(placed[0].overOutline);
    EXPECT_FALSE(placed[0].leader);
    // In a corner of the drawing, the label stays inside it.
    const std::vector<LabelRequest> corner = {{{99.0, 1.0}, 20.0, 2.4}};
    scene.outline.clear();
    placed = placeLabels(corner, scene);
    ASSERT_TRUE(placed[0].placed);
    EXPECT_LE(placed[0].box.x1, 100.0);
    EXPECT_GE(placed[0].box.y0, 0.0);
}

}  // namespace
