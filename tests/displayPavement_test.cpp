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

TEST(StoneColour, IsTheRegionColourUnderTheTruncatedClampedCentroid) {
    struct Case {
        std::string name;
        Point2 centroid;
        int col, row;  // the pixel that alone lies in the second region
    };
    const std::vector<Case> cases = {
        {"(10.9, 3.2) reads column 10, row 3", {10.9f, 3.2f}, 10, 3},
        {"right and top border lines read the last pixel", {16, 12}, 15, 11},
        {"the origin of an empty region reads pixel (0, 0)", {0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RgbImage picture = plainPicture(16, 12, 255);
        ColourRegions regions{16,
                              12,
                              std::vector<uint8_t>(16 * 12, 0),
                              {{200, 60, 40, "vermelho"}, {30, 60, 120, ""}}};
        regions.index[pixelIndex(16, c.col, c.row)] = 1;
        Mosaic mosaic;
        mosaic.source = &picture;
        mosaic.colours = &regions;
        mosaic.stoneCount = 1;
        mosaic.regions.assign(1, Region{});
        mosaic.regions[0].centroid = c.centroid;
        EXPECT_EQ(stoneColour(mosaic, 0).blue, 120);
        mosaic.regions[0].centroid = {5.5f, 5.5f};
        EXPECT_EQ(stoneColour(mosaic, 0).name, "vermelho");
        // Without regions: black or white by the red byte, named as the CSV names them.
        mosaic.colours = nullptr;
        EXPECT_EQ(stoneColour(mosaic, 0).name, "branco");
        EXPECT_EQ(stoneColour(mosaic, 0).red, 255);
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
