// The two label renderers side by side, headless: the exact CPU search and the
// graphics card's depth test must agree except within a hair of a tie.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "app/makePavement.h"
#include "layout/renderLabels.h"
#include "layout/scatterStones.h"
#include "shapeDistance.h"
#include "window/glContext.h"

namespace {

// The OpenGL side draws into the headless context; a machine that cannot make one
// cannot compare the renderers, which is a failure, not a skip.
#define ASSERT_HEADLESS_GL() \
    ASSERT_TRUE(createHeadlessContext()) << "no headless OpenGL context (EGL)"

// A pixel's distance to a stone's shape; the background counts as the reach,
// where a shape gives out.
double distanceTo(const Mosaic& mosaic, int32_t id, int col, int row, LabelShape shape) {
    if (id >= mosaic.stoneCount) return stoneReach;
    return exactDistance(mosaic, id, col, row, shape);
}

// Renders with both and checks: at least 99.5% of the pixels equal, and where
// they differ the two stones lie within half a pixel of the same distance.
void expectRenderersAgree(Mosaic& mosaic, LabelShape shape) {
    renderLabelsGl(mosaic, shape);
    std::vector<int32_t> gl = mosaic.labels;
    renderLabelsCpu(mosaic, shape);
    int equal = 0, pixels = mosaic.width * mosaic.height;
    for (int row = 0; row < mosaic.height; ++row)
        for (int col = 0; col < mosaic.width; ++col) {
            int32_t byGl = labelAt(gl, mosaic.width, col, row);
            int32_t byCpu = labelAt(mosaic.labels, mosaic.width, col, row);
            if (byGl == byCpu) {
                ++equal;
                continue;
            }
            double gap = distanceTo(mosaic, byGl, col, row, shape) -
                         distanceTo(mosaic, byCpu, col, row, shape);
            ASSERT_LE(std::fabs(gap), 0.5)
                << "pixel " << col << "," << row << ": " << byGl << " vs " << byCpu;
        }
    EXPECT_GE(equal, pixels * 0.995) << pixels - equal << " pixels differ";
}

Stone randomStone(std::mt19937& random) {
    Stone stone;
    initStone(stone, stoneReach, defaultStoneSize);  // draws from rand(), reseeded below
    stone.angle = std::uniform_real_distribution<float>(-90.0f, 270.0f)(random);
    return stone;
}

TEST(LabelRenderCompare, RandomLayoutsAgree) {
    ASSERT_HEADLESS_GL();
    std::srand(11);
    std::mt19937 random(11);
    Mosaic mosaic;
    mosaic.width = 128;
    mosaic.height = 96;
    mosaic.stoneCount = 192;
    std::uniform_real_distribution<float> x(0.0f, 128.0f), y(0.0f, 96.0f);
    for (int i = 0; i < mosaic.stoneCount; ++i) {
        mosaic.seeds.push_back(Point2{x(random), y(random)});
        mosaic.stones.push_back(randomStone(random));
    }
    for (LabelShape shape : {LabelShape::oriented, LabelShape::plain}) {
        SCOPED_TRACE(shapeName(shape));
        expectRenderersAgree(mosaic, shape);
    }
}

TEST(LabelRenderCompare, RelaxedMosaicAgrees) {
    ASSERT_HEADLESS_GL();
    RgbImage picture{128, 128, std::vector<uint8_t>(128 * 128 * 3, 255)};
    for (int row = 0; row < 128; ++row)
        for (int col = 0; col < 128; ++col)
            if (std::hypot(col + 0.5 - 64, row + 0.5 - 64) < 30)
                for (int c = 0; c < 3; ++c) picture.data[3 * pixelIndex(128, col, row) + c] = 0;
    // The program's pipeline from seed 5: the scattered stones, then the relaxed ones.
    Options options;
    options.seed = 5;
    options.backend = BackendChoice::cpu;
    {
        SCOPED_TRACE("first render");
        std::unique_ptr<PipelineRun> scattered = runPipeline(picture, options, Stage::scatter);
        scattered->mosaic.renderer = LabelRenderer::cpu;
        expectRenderersAgree(scattered->mosaic, LabelShape::plain);
    }
    std::unique_ptr<PipelineRun> relaxed = runPipeline(picture, options, Stage::relaxation);
    Mosaic& mosaic = relaxed->mosaic;
    SCOPED_TRACE("relaxed");
    expectRenderersAgree(mosaic, LabelShape::oriented);
}

}  // namespace
