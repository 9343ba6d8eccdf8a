// Where the two windows open, on a table of screens and window sizes: side by side,
// one above the other, or in opposite corners, each with its frame within the
// screen's usable area.
#include "window/windowPlaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

struct Rectangle {
    int64_t x0, y0, x1, y1;
};

// A window's drawing area with the frame around it, on the screen.
Rectangle framed(ScreenPoint corner, PixelSize opening, PixelSize frame) {
    return {corner.x, corner.y, corner.x + opening.width + frame.width,
            corner.y + opening.height + frame.height};
}

int64_t overlapArea(const Rectangle& a, const Rectangle& b) {
    const int64_t width = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
    const int64_t height = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    return std::max<int64_t>(0, width) * std::max<int64_t>(0, height);
}

TEST(WindowPlaces, SideBySideOrOneAboveTheOtherWhenTheyFitElseInOppositeCorners) {
    const PixelSize bare{0, 0}, managed{8, 48};
    struct Case {
        std::string name;
        ScreenArea usable;
        PixelSize opening, frame;
        ScreenPoint pavement;
        int64_t overlap;  // of the two framed windows
    } cases[] = {
        {"small picture, bare screen", {0, 0, 1920, 1080}, {512, 384}, bare, {512, 0}, 0},
        {"exactly half the screen", {0, 0, 1920, 1080}, {960, 300}, bare, {960, 0}, 0},
        {"a pixel wider than half: below", {0, 0, 1920, 1080}, {961, 300}, bare, {0, 300}, 0},
        {"tall picture, fitted", {0, 0, 1920, 1200}, {300, 1200}, bare, {300, 0}, 0},
        // The square on a full-HD screen: as little overlap as the screen allows.
        {"square, fitted", {0, 0, 1920, 1080}, {1080, 1080}, bare, {840, 0}, 240 * 1080},
        {"large in both", {0, 0, 1920, 1080}, {1200, 1000}, bare, {720, 80}, 480 * 920},
        {"with a window manager's panel and frames",
         {0, 32, 1912, 1000},
         {900, 400},
         managed,
         {908, 32},
         0},
        {"frames push the second below", {0, 32, 1912, 1000}, {955, 400}, managed, {0, 480}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowPlaces places = placeWindows(c.usable, c.opening, c.frame);
        EXPECT_EQ(places.source.x, c.usable.x);
        EXPECT_EQ(places.source.y, c.usable.y);
        EXPECT_EQ(places.pavement.x, c.pavement.x);
        EXPECT_EQ(places.pavement.y, c.pavement.y);
        const Rectangle source = framed(places.source, c.opening, c.frame);
        const Rectangle pavement = framed(places.pavement, c.opening, c.frame);
        EXPECT_EQ(overlapArea(source, pavement), c.overlap);
        // Both within the usable area and the one frame's room it leaves.
        for (const Rectangle& window : {source, pavement}) {
            EXPECT_GE(window.x0, c.usable.x);
            EXPECT_GE(window.y0, c.usable.y);
            EXPECT_LE(window.x1, c.usable.x + c.usable.width + c.frame.width);
            EXPECT_LE(window.y1, c.usable.y + c.usable.height + c.frame.height);
        }
    }
}

}  // namespace
