// The exact CPU label render against a brute-force search over every stone in
// double precision, plus the id encoding, ties, reach and thread independence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "layout/renderLabels.h"
#include "layout/stoneShapes.h"
#include "shapeDistance.h"

namespace {

Stone makeStone(float aspect, float turn, float reach = 200.0f) {
    Stone stone;
    stone.reach = reach;
    stone.aspect = aspect;
    stone.angle = turn;
    float h = 2.0f;
    stone.half = {aspect * h, h};
    return stone;
}

Mosaic emptyMosaic(int width, int height) {
    Mosaic mosaic;
    mosaic.width = width;
    mosaic.height = height;
    mosaic.renderer = LabelRenderer::cpu;
    return mosaic;
}

void addStone(Mosaic& mosaic, Point2 seed, const Stone& stone) {
    mosaic.seeds.push_back(seed);
    mosaic.stones.push_back(stone);
    mosaic.pixelCounts.push_back(0);
    mosaic.stoneCount = static_cast<int32_t>(mosaic.seeds.size());
}

// Every stone at every pixel; returns ids, the background where nothing reaches.
std::vector<int32_t> bruteForceIds(const Mosaic& mosaic, LabelShape shape) {
    std::vector<ExactShape> shapes;
    for (int id = 0; id < mosaic.stoneCount; ++id) shapes.push_back(exactShape(mosaic, id));
    std::vector<int32_t> ids;
    for (int row = 0; row < mosaic.height; ++row)
        for (int col = 0; col < mosaic.width; ++col) {
            int32_t bestId = backgroundId;
            double best = INFINITY;
            for (int id = 0; id < mosaic.stoneCount; ++id) {
                double d = exactDistance(shapes[id], col + 0.5, row + 0.5, shape);
                if (d < best && d < shapes[id].reach) best = d, bestId = id;
            }
            ids.push_back(bestId);
        }
    return ids;
}

// A different id is accepted only where the two stones lie at the same
// distance to within float rounding: an exact tie that float cannot see.
constexpr double tieTolerance = 1e-4;

void expectMatchesBruteForce(Mosaic& mosaic, LabelShape shape) {
    SCOPED_TRACE(shapeName(shape));
    renderLabelsCpu(mosaic, shape);
    std::vector<int32_t> expected = bruteForceIds(mosaic, shape);
    int ties = 0;
    for (int row = 0; row < mosaic.height; ++row)
        for (int col = 0; col < mosaic.width; ++col) {
            int32_t want = expected[row * mosaic.width + col];
            int32_t got = labelAt(mosaic.labels, mosaic.width, col, row);
            if (got == want) continue;
            ASSERT_TRUE(got != backgroundId && want != backgroundId)
                << "reach differs at " << col << "," << row;
            double dGot = exactDistance(mosaic, got, col, row, shape);
            double dWant = exactDistance(mosaic, want, col, row, shape);
            ASSERT_NEAR(dGot, dWant, tieTolerance) << "pixel " << col << "," << row;
            ++ties;
        }
    EXPECT_LE(ties, mosaic.width * mosaic.height / 1000) << "too many near ties";
}

struct LayoutCase {
    std::string name;
    int width, height, stones;
    float margin;  // seeds up to this far outside the picture
    float reach;
    bool sharedSeeds;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

class RandomLayouts : public ::testing::TestWithParam<LayoutCase> {};

Mosaic randomMosaic(const LayoutCase& c, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(-c.margin, c.width + c.margin);
    std::uniform_real_distribution<float> y(-c.margin, c.height + c.margin);
    std::uniform_int_distribution<int> aspect(50, 199), turn(0, 359);
    Mosaic mosaic = emptyMosaic(c.width, c.height);
    for (int i = 0; i < c.stones; ++i) {
        Point2 seed{x(random), y(random)};
        if (c.sharedSeeds && i % 2 == 1) seed = mosaic.seeds.back();
        // Whole-degree and fractional turns, as the first render and relaxation give.
        float angle = i % 3 == 0 ? turn(random) : turn(random) * 0.731f - 90.0f;
        addStone(mosaic, seed, makeStone(aspect(random) / 100.0f, angle, c.reach));
    }
    return mosaic;
}

TEST_P(RandomLayouts, OrientedAndPlainMatchTheBruteForceSearch) {
    for (unsigned seed : {1u, 2u, 3u}) {
        Mosaic mosaic = randomMosaic(GetParam(), seed);
        SCOPED_TRACE("seed " + std::to_string(seed));
        expectMatchesBruteForce(mosaic, LabelShape::oriented);
        expectMatchesBruteForce(mosaic, LabelShape::plain);
    }
}

INSTANTIATE_TEST_SUITE_P(CpuLabels, RandomLayouts,
                         ::testing::Values(LayoutCase{"dense", 64, 48, 48, 0, 200, false},
                                           LayoutCase{"oddSize", 61, 37, 40, 0, 200, false},
                                           LayoutCase{"seedsOutside", 48, 48, 40, 20, 200, false},
                                           LayoutCase{"sharedSeeds", 40, 40, 30, 0, 200, true},
                                           LayoutCase{"shortReach", 96, 64, 6, 0, 9, false},
                                           LayoutCase{"fewStonesFarApart", 200, 24, 3, 0, 200,
                                                      false}),
                         [](const auto& info) { return info.param.name; });

// Three stones side by side, ids first, first + 1 and first + 2: each pixel under a
// stone reads its id back, past 16 bits and up to the last id there is.
TEST(CpuLabels, WideIdsComeBackFromTheLabelImage) {
    const std::vector<Point2> seeds = {{4, 4}, {12, 4}, {20, 4}};
    const std::vector<Stone> stones(3, makeStone(1, 0));
    for (int32_t first : {0, 65533, 65534, static_cast<int32_t>(labelIdCount) - 3}) {
        SCOPED_TRACE(first);
        std::vector<int32_t> labels;
        renderLabelsCpu(LabelStones{seeds, stones, first}, LabelShape::oriented, 24, 8, labels);
        for (int k = 0; k < 3; ++k) {
            // The pixels of the 4 x 4 rectangle around seed k.
            for (int row = 2; row < 6; ++row)
                for (int col = 8 * k + 2; col < 8 * k + 6; ++col)
                    ASSERT_EQ(labelAt(labels, 24, col, row), first + k) << col << "," << row;
        }
    }
}

TEST(CpuLabels, NoStoneOrNoReachLeavesTheBackground) {
    Mosaic none = emptyMosaic(8, 8);
    renderLabelsCpu(none, LabelShape::oriented);
    EXPECT_EQ(none.labels, std::vector<int32_t>(8 * 8, backgroundId));

    // Row 0 is the bottom: a stone of short reach at the bottom-left corner.
    Mosaic corner = emptyMosaic(16, 16);
    addStone(corner, Point2{0, 0}, makeStone(1, 0, 5.0f));
    renderLabelsCpu(corner, LabelShape::plain);
    EXPECT_EQ(labelAt(corner.labels, 16, 0, 0), 0);
    EXPECT_EQ(labelAt(corner.labels, 16, 3, 3), 0);  // 3.5 * sqrt(2) < 5
    EXPECT_EQ(labelAt(corner.labels, 16, 4, 0), 0);  // 4.5 < 5
    EXPECT_EQ(labelAt(corner.labels, 16, 0, 15), backgroundId);
    EXPECT_EQ(labelAt(corner.labels, 16, 5, 0), backgroundId);  // exactly 5.5
}

TEST(CpuLabels, OverlapsGoToTheLowerIdAndTwinsToTheFirst) {
    Mosaic mosaic = emptyMosaic(24, 16);
    addStone(mosaic, Point2{8, 8}, makeStone(2.0f, 0));   // 8 x 4
    addStone(mosaic, Point2{11, 8}, makeStone(1.0f, 0));  // 4 x 4, overlapping its right end
    addStone(mosaic, Point2{11, 8}, makeStone(1.0f, 0));  // an exact twin of stone 1
    renderLabelsCpu(mosaic, LabelShape::oriented);
    EXPECT_EQ(labelAt(mosaic.labels, 24, 10, 8), 0);  // centre 10.5: inside both
    EXPECT_EQ(labelAt(mosaic.labels, 24, 12, 8), 1);  // centre 12.5: outside stone 0
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 24; ++col) EXPECT_NE(labelAt(mosaic.labels, 24, col, row), 2);
}

// Every stone measured at every pixel with the render's own float distance, in id
// order with a strict comparison: what the search must give, bit for bit.
std::vector<int32_t> everyStoneInFloat(const Mosaic& mosaic, LabelShape shape) {
    const LabelStones stones = mosaicStones(mosaic);
    std::vector<int32_t> order(mosaic.stoneCount);
    for (int32_t i = 0; i < mosaic.stoneCount; ++i) order[i] = i;
    const std::vector<OrientedShape> oriented = orientedShapes(stones, order);
    const std::vector<PlainShape> plain = plainShapes(stones, order);
    std::vector<int32_t> ids;
    for (int row = 0; row < mosaic.height; ++row)
        for (int col = 0; col < mosaic.width; ++col) {
            float x = col + 0.5f, y = row + 0.5f, best = INFINITY;
            int32_t bestId = backgroundId;
            for (int32_t i = 0; i < mosaic.stoneCount; ++i) {
                bool isOriented = shape == LabelShape::oriented;
                float d = isOriented ? distanceSquared(oriented[i], x, y)
                                     : distanceSquared(plain[i], x, y);
                float reach = isOriented ? oriented[i].reach : plain[i].reach;
                if (d < best && d < reach * reach) best = d, bestId = i;
            }
            ids.push_back(bestId);
        }
    return ids;
}

// Renders the mosaic over the labels it holds (the last render's, as in relaxation,
// or whatever the case put there) and compares with every stone measured in float.
void expectExactLabels(Mosaic& mosaic, LabelShape shape, const std::string& what) {
    SCOPED_TRACE(what);
    renderLabelsCpu(mosaic, shape);
    ASSERT_EQ(mosaic.labels, everyStoneInFloat(mosaic, shape));
}

// The search starts from the labels of the render before, so the cases aim at what
// that can get wrong: stones that barely move or swap places, exact ties between
// twins, blocks cut by the picture's border, stones of short reach, and earlier
// labels that name stones far away, stones that no longer exist or nothing at all.
TEST_P(RandomLayouts, EachRenderFromTheLastGivesTheExactFloatLabels) {
    const LayoutCase& c = GetParam();
    for (unsigned seed : {4u, 5u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Mosaic mosaic = randomMosaic(c, seed);
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> nudge(-1e-3f, 1e-3f), jump(-3.0f, 3.0f);
        expectExactLabels(mosaic, LabelShape::plain, "fresh plain render");
        expectExactLabels(mosaic, LabelShape::oriented, "oriented over plain labels");
        for (int i = 0; i < mosaic.stoneCount; ++i) {
            mosaic.seeds[i].x += nudge(random);
            mosaic.stones[i].angle = stoneTurn(mosaic.stones[i]) + nudge(random);
        }
        expectExactLabels(mosaic, LabelShape::oriented, "stones barely moved");
        for (int i = 0; i < mosaic.stoneCount; ++i) mosaic.seeds[i].y += jump(random);
        if (mosaic.stoneCount > 1) std::swap(mosaic.seeds.front(), mosaic.seeds.back());
        expectExactLabels(mosaic, LabelShape::oriented, "stones moved a few pixels");
        std::uniform_int_distribution<int32_t> anyId(-5, mosaic.stoneCount + 5);
        for (int32_t& label : mosaic.labels)
            label = random() % 7 == 0 ? backgroundId : anyId(random);
        expectExactLabels(mosaic, LabelShape::oriented, "earlier labels of any kind");
        mosaic.labels.resize(mosaic.labels.size() / 2);
        expectExactLabels(mosaic, LabelShape::oriented, "a label image of another size");
    }
}

TEST(CpuLabels, TwinsAndNeighboursTieExactlyAsInFloat) {
    // Rows of identical stones on a lattice, some in pairs on the same seed: every
    // pixel between two equal stones is an exact tie, and twins tie everywhere.
    Mosaic mosaic = emptyMosaic(67, 45);
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 9; ++col) {
            Point2 seed{4.0f + 8.0f * col, 4.0f + 8.0f * row};
            addStone(mosaic, seed, makeStone(1.0f, (row % 2) * 90.0f, 12.0f));
            if ((row + col) % 4 == 0) addStone(mosaic, seed, makeStone(1.0f, 0.0f, 12.0f));
        }
    expectExactLabels(mosaic, LabelShape::oriented, "fresh");
    expectExactLabels(mosaic, LabelShape::oriented, "over its own labels");
    std::reverse(mosaic.labels.begin(), mosaic.labels.end());
    expectExactLabels(mosaic, LabelShape::oriented, "over labels turned around");
    expectExactLabels(mosaic, LabelShape::plain, "plain over oriented labels");
}

TEST(CpuLabels, SameBytesWhateverTheThreadCount) {
    Mosaic mosaic = randomMosaic(LayoutCase{"threads", 160, 96, 240, 4, 200, false}, 9);
    renderLabelsCpu(mosaic, LabelShape::plain);
    const std::vector<int32_t> earlier = mosaic.labels;
    setenv("TESSELMAR_THREADS", "1", 1);
    renderLabelsCpu(mosaic, LabelShape::oriented);
    std::vector<int32_t> single = mosaic.labels;
    setenv("TESSELMAR_THREADS", "4", 1);
    mosaic.labels = earlier;
    renderLabelsCpu(mosaic, LabelShape::oriented);
    unsetenv("TESSELMAR_THREADS");
    EXPECT_EQ(mosaic.labels, single);
}

}  // namespace
