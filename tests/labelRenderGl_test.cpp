// The OpenGL label render, headless through EGL: the id colours, the background,
// row order, and random layouts against an exact nearest-shape search.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

#include <GL/freeglut.h>

#include "app/glContext.h"
#include "app/leakCheck.h"
#include "layout/renderLabels.h"
#include "layout/scatterStones.h"
#include "shapeDistance.h"
#include "x11Window.h"

namespace {

// The render draws into whatever context is current: here the headless one.
bool headlessGl() {
    return createHeadlessContext();
}

Stone makeStone(float aspect, float randomAngle, std::optional<float> angle = std::nullopt) {
    Stone stone;
    stone.reach = stoneReach;
    stone.aspect = aspect;
    stone.randomAngle = randomAngle;
    stone.angle = angle;
    const float h = 2.0f;  // half the default stone size
    stone.half = {aspect * h, h};
    return stone;
}

Mosaic makeMosaic(int width, int height, int stoneCount) {
    Mosaic mosaic;
    mosaic.width = width;
    mosaic.height = height;
    mosaic.stoneCount = stoneCount;
    mosaic.seeds.assign(stoneCount, Point2{});
    mosaic.stones.assign(stoneCount, makeStone(1.0f, 0.0f));
    mosaic.renderer = LabelRenderer::gl;
    return mosaic;
}

int idAt(const Mosaic& mosaic, int col, int row) {
    return labelAt(mosaic.labels, mosaic.width, col, row);
}

struct Comparison {
    int equal = 0;
    int nearTie = 0;
    int wrong = 0;
};

// Every pixel's id against the nearest shape; a different id passes as a near
// tie when its shape is within half a pixel of the nearest.
Comparison compareWithExact(const Mosaic& mosaic, LabelShape shape) {
    Comparison result;
    for (int row = 0; row < mosaic.height; ++row) {
        for (int col = 0; col < mosaic.width; ++col) {
            std::vector<double> distances(mosaic.stoneCount);
            int nearest = backgroundId;
            double best = stoneReach;
            for (int i = 0; i < mosaic.stoneCount; ++i) {
                distances[i] = exactDistance(mosaic, i, col, row, shape);
                if (distances[i] < best) best = distances[i], nearest = i;
            }
            int got = idAt(mosaic, col, row);
            if (got == nearest) {
                ++result.equal;
            } else if (got < mosaic.stoneCount && distances[got] - best <= 0.5) {
                ++result.nearTie;
            } else {
                ++result.wrong;
            }
        }
    }
    return result;
}

// ---- Tests -----------------------------------------------------------------

TEST(LabelColours, KeepTheirFirstFormBelow65535AndUseAllThreeBytesBeyond) {
    struct Case {
        int32_t id;
        uint8_t r, g, b;
    };
    for (Case c : {Case{0, 0, 0, 0}, Case{255, 255, 255, 0}, Case{256, 0, 0, 1},
                   Case{65534, 254, 254, 255}, Case{65535, 0, 1, 0}, Case{65536, 1, 2, 0},
                   Case{static_cast<int32_t>(labelIdCount) - 1, 255, 254, 255}}) {
        SCOPED_TRACE(c.id);
        LabelColour colour = labelColour(c.id);
        EXPECT_EQ(colour.red, c.r);
        EXPECT_EQ(colour.green, c.g);
        EXPECT_EQ(colour.blue, c.b);
    }
    const uint8_t white[3] = {255, 255, 255};
    EXPECT_EQ(idOfColour(white), backgroundId);
}

// Every id the colours carry: its own colour, never white, and back to the id.
TEST(LabelColours, EveryIdComesBackFromItsColour) {
    for (int32_t id = 0; id < labelIdCount; ++id) {
        LabelColour colour = labelColour(id);
        const uint8_t pixel[3] = {colour.red, colour.green, colour.blue};
        if (idOfColour(pixel) != id)
            FAIL() << "id " << id << " reads back as " << idOfColour(pixel);
    }
}

// Three stones side by side, ids first, first + 1 and first + 2, drawn in their
// colours and read back: past 16 bits and up to the last id there is.
TEST(LabelRenderGl, WideIdsComeBackThroughDrawingAndReadBack) {
    if (!headlessGl()) GTEST_SKIP() << "no headless OpenGL context (EGL)";
    const std::vector<Point2> seeds = {{4, 4}, {12, 4}, {20, 4}};
    const std::vector<Stone> stones(3, makeStone(1.0f, 0.0f, 0.0f));
    for (int32_t first : {0, 65533, 65534, static_cast<int32_t>(labelIdCount) - 3}) {
        SCOPED_TRACE(first);
        std::vector<int32_t> labels;
        renderLabelsGl(LabelStones{seeds, stones, first}, LabelShape::oriented, 24, 8, labels);
        for (int k = 0; k < 3; ++k) {
            // The pixels of the 4 x 4 rectangle around seed k.
            for (int row = 2; row < 6; ++row)
                for (int col = 8 * k + 2; col < 8 * k + 6; ++col)
                    ASSERT_EQ(labelAt(labels, 24, col, row), first + k) << col << "," << row;
        }
    }
}

TEST(LabelRenderGl, LeavesThePictureBeyondReachAsBackground) {
    if (!headlessGl()) GTEST_SKIP() << "no headless OpenGL context (EGL)";
    for (LabelShape shape : {LabelShape::plain, LabelShape::oriented}) {
        SCOPED_TRACE(shapeName(shape));
        Mosaic mosaic = makeMosaic(256, 256, 1);
        renderLabelsGl(mosaic, shape);
        for (int row = 0; row < 256; row += 3) {
            for (int col = 0; col < 256; col += 3) {
                // The facets of a cone reach between 199.04 and 200 pixels.
                double distance = exactDistance(mosaic, 0, col, row, shape);
                if (distance < 198.5) {
                    ASSERT_EQ(idAt(mosaic, col, row), 0) << col << "," << row;
                }
                if (distance > 200.5) {
                    ASSERT_EQ(idAt(mosaic, col, row), backgroundId) << col << "," << row;
                }
            }
        }
    }
    Mosaic empty = makeMosaic(16, 16, 0);
    renderLabelsGl(empty, LabelShape::oriented);
    for (int32_t id : empty.labels) ASSERT_EQ(id, backgroundId);
}

TEST(LabelRenderGl, PutsRowZeroAtTheBottom) {
    if (!headlessGl()) GTEST_SKIP() << "no headless OpenGL context (EGL)";
    Mosaic mosaic = makeMosaic(32, 16, 2);
    mosaic.seeds[0] = {16.0f, 15.0f};  // top
    mosaic.seeds[1] = {16.0f, 1.0f};   // bottom
    renderLabelsGl(mosaic, LabelShape::oriented);
    EXPECT_EQ(idAt(mosaic, 16, 0), 1);
    EXPECT_EQ(idAt(mosaic, 16, 15), 0);
}

TEST(LabelRenderGl, GivesOverlapsToTheLowerId) {
    if (!headlessGl()) GTEST_SKIP() << "no headless OpenGL context (EGL)";
    // Stone 1 is a turned copy laid over stone 0; stone 2 sits exactly on stone 3.
    Mosaic mosaic = makeMosaic(32, 32, 4);
    mosaic.seeds = {{10.0f, 10.0f}, {11.0f, 10.5f}, {24.0f, 24.0f}, {24.0f, 24.0f}};
    mosaic.stones = {makeStone(1.9f, 0.0f, 10.0f), makeStone(1.9f, 0.0f, 35.0f),
                     makeStone(1.5f, 0.0f, 60.0f), makeStone(1.5f, 0.0f, 60.0f)};
    renderLabelsGl(mosaic, LabelShape::oriented);
    int inBoth = 0;
    for (int row = 0; row < 32; ++row) {
        for (int col = 0; col < 32; ++col) {
            int got = idAt(mosaic, col, row);
            EXPECT_NE(got, 3) << col << "," << row;
            if (exactDistance(mosaic, 0, col, row, LabelShape::oriented) == 0.0 &&
                exactDistance(mosaic, 1, col, row, LabelShape::oriented) == 0.0) {
                EXPECT_EQ(got, 0) << col << "," << row;
                ++inBoth;
            }
        }
    }
    EXPECT_GT(inBoth, 10);
}

// The check after the render runs in the builds the tests use: an error still
// pending when the render is done stops the program. The child starts afresh,
// since a forked copy would lack the driver's threads.
TEST(LabelRenderGlDeathTest, StopsOnAPendingOpenGLError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (!headlessGl()) GTEST_SKIP() << "no headless OpenGL context (EGL)";
    Mosaic mosaic = makeMosaic(8, 8, 1);
    EXPECT_DEATH(
        {
            glEnable(GL_RGB);  // not a capability: GL_INVALID_ENUM
            renderLabelsGl(mosaic, LabelShape::plain);
        },
        "label render left an OpenGL error");
}

// Stones scattered at random: plain renders turn by the whole-degree random
// angle, oriented ones by any angle relaxation may set.
Mosaic randomMosaic(int width, int height, int stoneCount, unsigned seed, LabelShape shape) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> column(0.0f, static_cast<float>(width));
    std::uniform_real_distribution<float> row(0.0f, static_cast<float>(height));
    std::uniform_int_distribution<int> aspectStep(0, 149);
    std::uniform_real_distribution<float> turn(0.0f, 360.0f);
    Mosaic mosaic = makeMosaic(width, height, stoneCount);
    for (int i = 0; i < stoneCount; ++i) {
        mosaic.seeds[i] = {column(random), row(random)};
        float aspect = static_cast<float>(aspectStep(random) / 100.0 + 0.5);
        float randomAngle = std::floor(turn(random));
        mosaic.stones[i] = makeStone(
            aspect, randomAngle,
            shape == LabelShape::oriented ? std::optional<float>(turn(random)) : std::nullopt);
    }
    return mosaic;
}

void expectNearestShapes(Mosaic& mosaic, LabelShape shape) {
    SCOPED_TRACE(shapeName(shape));
    renderLabelsGl(mosaic, shape);
    Comparison result = compareWithExact(mosaic, shape);
    EXPECT_EQ(result.wrong, 0);
    EXPECT_GE(result.equal, 0.99 * mosaic.width * mosaic.height) << result.nearTie << " near ties";
}

TEST(LabelRenderGl, MatchesTheExactNearestShape) {
    if (!headlessGl()) GTEST_SKIP() << "no headless OpenGL context (EGL)";
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        for (LabelShape shape : {LabelShape::plain, LabelShape::oriented}) {
            Mosaic mosaic = randomMosaic(128, 128, 300, seed, shape);
            expectNearestShapes(mosaic, shape);
        }
    }
}

// In the pavement window's own context through GLUT, as the program renders:
// the window is not on screen (no event loop runs) and is wider than the screen
// (1920 pixels under scripts/with-xvfb.sh), yet every pixel is rendered. Mesa's
// software GLX keeps whole back buffers of any size, so only a hardware driver
// would also fail a render into the window itself; here it shows the render
// works in a GLUT window's context, after the headless one in the same process.
TEST(LabelRenderGl, RendersForAPavementWindowThatIsNotOnScreen) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY (run under Xvfb)";
    XDisplay* display = openTestDisplay();
    if (display == nullptr) GTEST_SKIP() << "cannot open DISPLAY";
    const int width = 2400, height = 24;
    // A GLUT window's OpenGL driver keeps allocations of its own until the process
    // ends, as on the program's window path: no leak check for this test's process.
    skipLeakCheckAtExit();
    // glutInit may run once a process.
    if (glutGet(GLUT_INIT_STATE) == 0) {
        int argc = 1;
        char name[] = "tesselmar_tests";
        char* argv[] = {name, nullptr};
        initWindowSystem(&argc, argv, width, height);
    }
    int window = createPavementWindow();
    closeTestDisplay(display);
    ASSERT_NE(window, 0);
    for (LabelShape shape : {LabelShape::plain, LabelShape::oriented}) {
        Mosaic mosaic = randomMosaic(width, height, 60, 7, shape);
        expectNearestShapes(mosaic, shape);
    }
    // freeglut destroys windows in its event loop; leave none on the display.
    glutDestroyWindow(window);
    glutMainLoopEvent();
}

}  // namespace
