// The exact CPU label render's own machinery: its search, which starts from the
// labels of the render before, must give bit for bit what measuring every stone in
// float gives, ties included, whatever the earlier labels and the thread count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "labelRenderCases.h"
#include "layout/renderLabels.h"
#include "layout/stoneShapes.h"

namespace {

class RandomLayouts : public ::testing::TestWithParam<LayoutCase> {};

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
        Mosaic mosaic = randomMosaic(c, seed, LabelRenderer::cpu);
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

INSTANTIATE_TEST_SUITE_P(CpuLabels, RandomLayouts, ::testing::ValuesIn(randomLayouts()),
                         [](const auto& info) { return info.param.name; });

TEST(CpuLabels, TwinsAndNeighboursTieExactlyAsInFloat) {
    // Rows of identical stones on a lattice, some in pairs on the same seed: every
    // pixel between two equal stones is an exact tie, and twins tie everywhere.
    Mosaic mosaic = emptyMosaic(67, 45, LabelRenderer::cpu);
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
    Mosaic mosaic =
        randomMosaic(LayoutCase{"threads", 160, 96, 240, 4, 200, false}, 9, LabelRenderer::cpu);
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
    EXPECT_EQ(single, everyStoneInFloat(mosaic, LabelShape::oriented));
}

}  // namespace
