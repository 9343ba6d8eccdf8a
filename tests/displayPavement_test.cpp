// The stones' colour choice, and the pavement window's callback before any mosaic exists.
#include "display/displayPavement.h"

#include <gtest/gtest.h>

#include <string>

#include "outlineFixtures.h"

namespace {

TEST(StoneIsWhite, TakesThePictureUnderTheTruncatedClampedCentroid) {
    struct Case {
        std::string name;
        Point2 centroid;
        int col, row;  // the pixel that alone is set to red
        uint8_t red;
        bool white;
    };
    const std::vector<Case> cases = {
        {"red 128 is black", {5.5f, 5.5f}, 5, 5, 128, false},
        {"red 129 is white", {5.5f, 5.5f}, 5, 5, 129, true},
        {"(10.9, 3.2) reads column 10, row 3", {10.9f, 3.2f}, 10, 3, 255, true},
        {"right and top border lines read the last pixel", {16, 12}, 15, 11, 255, true},
        {"the origin of an empty region reads pixel (0, 0)", {0, 0}, 0, 0, 255, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RgbImage picture = plainPicture(16, 12, 0);
        setRed(picture, c.col, c.row, c.red);
        Mosaic mosaic;
        mosaic.source = &picture;
        mosaic.stoneCount = 1;
        mosaic.regions.assign(1, Region{});
        mosaic.regions[0].centroid = c.centroid;
        EXPECT_EQ(stoneIsWhite(mosaic, 0), c.white);
    }
}

// Without a mosaic the callback touches neither OpenGL nor GLUT, which here
// has not even been initialised.
TEST(DisplayPavement, WithoutAMosaicDoesNothing) {
    const Mosaic* previous = activeMosaic;
    activeMosaic = nullptr;
    displayPavement();
    activeMosaic = previous;
}

}  // namespace
