// The label render through its one door, once with each renderer: ids, the
// background, row order, overlaps and random layouts against the nearest shape.
// The OpenGL renderer runs headless through EGL and may differ from the exact one
// only within the tolerance that labelRenderCases.h states.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "labelRenderCases.h"
#include "layout/renderLabels.h"
#include "shapeDistance.h"
#include "window/glContext.h"

namespace {

// The OpenGL renderer draws into the current context: here the headless one. A
// machine that cannot make one cannot test that renderer, which is a failure.
void prepare(LabelRenderer renderer) {
    if (renderer == LabelRenderer::gl) {
        ASSERT_TRUE(createHeadlessContext()) << "no headless OpenGL context (EGL)";
    }
}

// The door takes a mosaic; a render of a few stones with wide ids goes to the
// renderer itself.
void renderStones(LabelRenderer renderer, const LabelStones& stones, LabelShape shape,
                  int32_t width, int32_t height, std::vector<int32_t>& labels) {
    if (renderer == LabelRenderer::gl) {
        renderLabelsGl(stones, shape, width, height, labels);
    } else {
        renderLabelsCpu(stones, shape, width, height, labels);
    }
}

class LabelRender : public ::testing::TestWithParam<LabelRenderer> {
protected:
    void SetUp() override { prepare(GetParam()); }
    Mosaic mosaic(int width, int height) const { return emptyMosaic(width, height, GetParam()); }
    int32_t idAt(const Mosaic& m, int col, int row) const {
        return labelAt(m.labels, m.width, col, row);
    }
};

// Three stones side by side, ids first, first + 1 and first + 2: each pixel under a
// stone reads its id back, past 16 bits and up to the last id there is.
TEST_P(LabelRender, WideIdsComeBackFromTheLabelImage) {
    const std::vector<Point2> seeds = {{4, 4}, {12, 4}, {20, 4}};
    const std::vector<Stone> stones(3, makeStone(1.0f, 0.0f));
    for (int32_t first : {0, 65533, 65534, static_cast<int32_t>(labelIdCount) - 3}) {
        SCOPED_TRACE(first);
        std::vector<int32_t> labels;
        renderStones(GetParam(), LabelStones{seeds, stones, first}, LabelShape::oriented, 24, 8,
                     labels);
        ASSERT_EQ(labels.size(), 24u * 8u);
        for (int k = 0; k < 3; ++k) {
            // The pixels of the 4 x 4 rectangle around seed k.
            for (int row = 2; row < 6; ++row)
                for (int col = 8 * k + 2; col < 8 * k + 6; ++col)
                    ASSERT_EQ(labelAt(labels, 24, col, row), first + k) << col << "," << row;
        }
    }
}

TEST_P(LabelRender, NothingBeyondAStonesReach) {
    Mosaic none = mosaic(8, 8);
    none.labels.assign(64, 0);  // a render before left ids behind
    renderLabels(none, LabelShape::oriented);
    EXPECT_EQ(none.labels, std::vector<int32_t>(8 * 8, backgroundId));

    // One stone at the bottom-left corner: of short reach on a small picture, and of
    // the program's reach on a picture wider than it.
    struct ReachCase {
        int side;
        float reach;
        int step;  // every step-th pixel is looked at
    };
    const Tolerance tolerance = toleranceOf(GetParam());
    for (ReachCase c : {ReachCase{16, 5.0f, 1}, ReachCase{256, 200.0f, 3}})
        for (LabelShape shape : {LabelShape::plain, LabelShape::oriented}) {
            SCOPED_TRACE(::testing::Message() << "reach " << c.reach << ", " << shapeName(shape));
            Mosaic corner = mosaic(c.side, c.side);
            addStone(corner, Point2{0, 0}, makeStone(1.0f, 0.0f, c.reach));
            renderLabels(corner, shape);
            int inside = 0, beyond = 0;
            for (int row = 0; row < c.side; row += c.step)
                for (int col = 0; col < c.side; col += c.step) {
                    double d = exactDistance(corner, 0, col, row, shape);
                    if (surelyWithinReach(d, c.reach, tolerance)) {
                        ASSERT_EQ(idAt(corner, col, row), 0) << col << "," << row;
                        ++inside;
                    }
                    if (surelyBeyondReach(d, c.reach, tolerance)) {
                        ASSERT_EQ(idAt(corner, col, row), backgroundId) << col << "," << row;
                        ++beyond;
                    }
                }
            EXPECT_GT(inside, 0);
            EXPECT_GT(beyond, 0);
        }
}

TEST_P(LabelRender, RowZeroIsAtTheBottom) {
    Mosaic m = mosaic(32, 16);
    addStone(m, {16.0f, 15.0f}, makeStone(1.0f, 0.0f));  // top
    addStone(m, {16.0f, 1.0f}, makeStone(1.0f, 0.0f));   // bottom
    renderLabels(m, LabelShape::oriented);
    EXPECT_EQ(idAt(m, 16, 0), 1);
    EXPECT_EQ(idAt(m, 16, 15), 0);
}

TEST_P(LabelRender, OverlapsGoToTheLowerIdAndTwinsToTheFirst) {
    // A long stone with a square over its right end, and an exact twin of the square.
    Mosaic m = mosaic(24, 16);
    addStone(m, Point2{8, 8}, makeStone(2.0f, 0));   // 8 x 4
    addStone(m, Point2{11, 8}, makeStone(1.0f, 0));  // 4 x 4, overlapping its right end
    addStone(m, Point2{11, 8}, makeStone(1.0f, 0));  // an exact twin of stone 1
    renderLabels(m, LabelShape::oriented);
    EXPECT_EQ(idAt(m, 10, 8), 0);  // centre 10.5: inside both
    EXPECT_EQ(idAt(m, 12, 8), 1);  // centre 12.5: outside stone 0
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 24; ++col) EXPECT_NE(idAt(m, col, row), 2) << col << "," << row;

    // Stone 1 is a turned copy laid over stone 0; stone 2 sits exactly on stone 3.
    Mosaic turned = mosaic(32, 32);
    addStone(turned, {10.0f, 10.0f}, makeStone(1.9f, 10.0f));
    addStone(turned, {11.0f, 10.5f}, makeStone(1.9f, 35.0f));
    addStone(turned, {24.0f, 24.0f}, makeStone(1.5f, 60.0f));
    addStone(turned, {24.0f, 24.0f}, makeStone(1.5f, 60.0f));
    renderLabels(turned, LabelShape::oriented);
    int inBoth = 0, twin = 0;
    for (int row = 0; row < 32; ++row) {
        for (int col = 0; col < 32; ++col) {
            int32_t got = idAt(turned, col, row);
            EXPECT_NE(got, 3) << col << "," << row;
            twin += got == 2;
            if (exactDistance(turned, 0, col, row, LabelShape::oriented) == 0.0 &&
                exactDistance(turned, 1, col, row, LabelShape::oriented) == 0.0) {
                EXPECT_EQ(got, 0) << col << "," << row;
                ++inBoth;
            }
        }
    }
    EXPECT_GT(inBoth, 10);
    EXPECT_GT(twin, 10);
}

INSTANTIATE_TEST_SUITE_P(Renderers, LabelRender,
                         ::testing::Values(LabelRenderer::cpu, LabelRenderer::gl),
                         [](const auto& info) { return std::string(rendererName(info.param)); });

// ---- Random layouts against the nearest shape --------------------------------

class LabelRenderLayouts : public ::testing::TestWithParam<std::tuple<LabelRenderer, LayoutCase>> {
protected:
    void SetUp() override { prepare(std::get<0>(GetParam())); }
};

TEST_P(LabelRenderLayouts, OrientedAndPlainGiveTheNearestShape) {
    const auto& [renderer, layout] = GetParam();
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Mosaic mosaic = randomMosaic(layout, seed, renderer);
        for (LabelShape shape : {LabelShape::oriented, LabelShape::plain}) {
            renderLabels(mosaic, shape);
            expectNearestShapes(mosaic, shape, toleranceOf(renderer));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, LabelRenderLayouts,
                         ::testing::Combine(::testing::Values(LabelRenderer::cpu,
                                                              LabelRenderer::gl),
                                            ::testing::ValuesIn(randomLayouts())),
                         [](const auto& info) {
                             return std::string(rendererName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
