// The fills' corners on hand-made regions: a sliver's tip near an outline goes onto
// the line between its neighbouring corners; blunter tips, tips far from an outline
// and the noise's stones stay.
#include "outline/alignCourses.h"

#include <gtest/gtest.h>

#include <string>

#include "image/edgeDistance.h"
#include "outlineFixtures.h"

namespace {

TEST(CutCourseSlivers, MovesOnlySharpTipsNearAnOutline) {
    // Black below y = 32, white above; 64 stones on 64 x 64 pixels are 8 apart.
    const RgbImage picture = blackBelowRow32();
    const FloatImage field = makeEdgeDistance(picture);
    struct Case {
        std::string name;
        FillKind fill;
        float tipY;  // the tip's height; its neighbours lie 2 below and above it
        float tipX;  // 40: a corner of about 8 degrees; 12.7: about 72
        bool moves;
    } cases[] = {
        {"a sliver 1.75 spacings out", FillKind::rows, 46.0f, 40.0f, true},
        {"in a fan too", FillKind::fan, 46.0f, 40.0f, true},
        {"a blunt tip", FillKind::rows, 46.0f, 12.7f, false},
        {"far from the outline", FillKind::rows, 60.0f, 40.0f, false},
        {"the noise's stones", FillKind::noise, 46.0f, 40.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mosaic mosaic = outlineMosaic(picture, &field);
        mosaic.fill.kind = c.fill;
        const Point2 tip{c.tipX, c.tipY};
        const int32_t r = addRegion(mosaic, {{10, c.tipY - 2}, tip, {10, c.tipY + 2}, {5, c.tipY}});
        mosaic.stoneCount = 64;
        cutCourseSlivers(mosaic);
        const Point2 after = vertexPositions(mosaic, r)[1];
        if (c.moves) {
            EXPECT_NEAR(after.x, 10.0f, 1e-4f);
            EXPECT_NEAR(after.y, c.tipY, 1e-4f);
        } else {
            EXPECT_EQ(after, tip);
        }
    }
}

}  // namespace
