// The one drawing routine every output walks the stones through, seen from a sink
// that records what it is given; and the pavement window's callback before any
// pavement exists.
#include "window/displayPavement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "output/drawPavement.h"
#include "pavementFiles.h"

namespace {

struct RecordingSink {
    std::vector<std::string> calls;
    void ground(double grey) { calls.push_back("ground " + std::to_string(grey)); }
    void stone(std::span<const Point2> corners, const StoneColour& colour) {
        calls.push_back("stone at " + std::to_string(corners[0].x) + " in " + colour.name + ", " +
                        std::to_string(corners.size()) + " corners");
    }
};

TEST(DrawPavement, GroundFirstThenEveryPolygonInIndexOrderInItsColour) {
    Pavement pavement = twoStonePavement();
    RecordingSink sink;
    drawPavement(pavement, sink);
    // The two-point region is no stone of the pavement: no output gets it.
    EXPECT_EQ(sink.calls,
              (std::vector<std::string>{"ground 0.700000", "stone at 1.000000 in preto, 4 corners",
                                        "stone at 9.000000 in branco, 4 corners"}));
}

TEST(DrawPavement, ARowSpanGetsExactlyTheStonesThatReachIntoIt) {
    // The black square spans rows 1 to 6, the white one 1 to 3.
    struct Case {
        const char* name;
        RowSpan rows;
        std::size_t stones;
    } cases[] = {
        {"every row", {0, 8}, 2},
        {"above both", {6.5, 8}, 0},
        {"touching the black square's top", {6, 7}, 1},
        {"only the black square reaches", {4, 5}, 1},
        {"both reach", {2, 2.5}, 2},
        {"below both", {-3, 0.5}, 0},
    };
    Pavement pavement = twoStonePavement();
    for (const Case& c : cases) {
        RecordingSink sink;
        drawPavement(pavement, sink, c.rows);
        ASSERT_FALSE(sink.calls.empty());
        EXPECT_EQ(sink.calls.size() - 1, c.stones) << c.name;
    }
}

// Without a pavement the callback touches neither OpenGL nor GLUT, which here has
// not even been initialised: freeglut would end the process with status 1.
TEST(DisplayPavementDeathTest, WithoutAPavementReturnsWithoutTouchingGlut) {
    EXPECT_EXIT(
        {
            activePavement = nullptr;
            displayPavement();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
