// Stones laid at the real scale: whatever the picture's pixels give a stone, every
// stone is a simple polygon with an area, apart from the others, and the stones per
// square metre and the faces are those asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/makePavement.h"
#include "outline/stoneDefects.h"

namespace {

// A black disc and a slanted bar on white: outlines both curved and straight.
RgbImage discAndBar(int32_t width, int32_t height) {
    RgbImage picture{width, height, std::vector<uint8_t>(3 * width * height, 255)};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const bool disc = std::hypot(x - 0.35 * width, y - 0.5 * height) < 0.3 * height;
            const bool bar = std::fabs((x - 0.75 * width) + 0.4 * (y - 0.5 * height)) < 5.0;
            if (disc || bar)
                for (int c = 0; c < 3; ++c) picture.data[3 * (y * width + x) + c] = 0;
        }
    return picture;
}

struct RealScaleCase {
    std::string name;
    double pixelsPerStone;  // the spacing in the picture's own pixels
    FillKind fill;
};

TEST(RealScale, EveryStoneWholeAloneAndAtTheSpacingAsked) {
    const RgbImage picture = discAndBar(96, 64);
    const double spacing = 0.05, joint = 0.003;  // metres
    const RealScaleCase cases[] = {
        {"1 px noise", 1.0, FillKind::noise}, {"1.5 px rows", 1.5, FillKind::rows},
        {"2 px noise", 2.0, FillKind::noise}, {"3 px contour", 3.0, FillKind::contour},
        {"4 px fan", 4.0, FillKind::fan},     {"5.5 px noise", 5.5, FillKind::noise},
        {"8 px rows", 8.0, FillKind::rows},
    };
    for (const RealScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Options options;
        options.seed = 7;
        options.backend = BackendChoice::cpu;
        options.pavementWidth = spacing * picture.width / c.pixelsPerStone;
        options.stoneSpacing = spacing;
        options.jointWidth = joint;
        options.fill = c.fill;
        const std::unique_ptr<PipelineRun> run = runPipeline(picture, options, Stage::finished);
        const Pavement& pavement = run->pavement;
        // Laid on a picture where the stones are at least 8 pixels apart.
        EXPECT_GE(c.pixelsPerStone * run->factor, 8.0 - 1e-9);
        const StoneDefects d = findStoneDefects(pavement);
        EXPECT_EQ(d.withoutOutline + d.withoutArea + d.turnedOver, 0);
        EXPECT_EQ(d.selfCrossing, 0);
        EXPECT_EQ(d.overlappingPairs, 0);
        EXPECT_EQ(d.nested, 0);
        // The last resort mends a few stones in a hundred at most.
        EXPECT_LT(run->separated.clipped + run->separated.removed, 0.02 * d.stones)
            << run->separated.clipped << " cut, " << run->separated.removed << " removed";

        const double m = pavement.realScale->metresPerPixel;
        const double area = pavement.width * m * pavement.height * m;
        EXPECT_NEAR(d.stones / area, 1.0 / (spacing * spacing), 0.03 / (spacing * spacing));
        EXPECT_NEAR(d.meanFaceSide * m, spacing - joint, 0.1 * (spacing - joint));
    }
}

// The last resort's count, on a fixture it must mend: two stones that overlap, one
// inside another, and one that crosses itself.
TEST(SeparateStones, CutsTheLaterOfTwoAndRemovesTheNestedAndTheCrossed) {
    Pavement pavement;
    pavement.width = pavement.height = 20;
    auto add = [&pavement](std::initializer_list<Point2> points) {
        PavementStone stone;
        stone.firstPoint = static_cast<int32_t>(pavement.points.size());
        stone.pointCount = static_cast<int16_t>(points.size());
        pavement.points.insert(pavement.points.end(), points);
        pavement.stones.push_back(stone);
    };
    add({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    add({{3, 0}, {7, 0}, {7, 4}, {3, 4}});  // a strip 1 wide under the first
    add({{10, 10}, {16, 10}, {16, 16}, {10, 16}});
    add({{12, 12}, {13, 12}, {13, 13}, {12, 13}});  // inside the one before
    add({{0, 10}, {4, 14}, {4, 10}, {0, 14}});      // a bow tie
    const SeparatedStones separated = separateStones(pavement);
    EXPECT_EQ(separated.clipped, 1);
    EXPECT_EQ(separated.removed, 2);
    ASSERT_EQ(stoneCount(pavement), 3);
    const StoneDefects d = findStoneDefects(pavement);
    EXPECT_EQ(d.total(), 0);
    EXPECT_NEAR(d.faceArea, 16 + 12 + 36, 1e-4);
}

}  // namespace
