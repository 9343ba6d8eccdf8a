// The view's arithmetic on tables of screens, pictures and windows: the size the
// windows open at, the fit, zooming about a point, panning, resizing, the levels.
#include "window/pictureView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The expected sizes scale the picture by the smaller of the two side ratios and round down: 4000
// x 1000 on 1920 x 1080 has ratios 0.48 and 1.08, so it opens at 1920 x 480. The picture a pixel
// too wide would need 99.79 rows and gets 99. The thread's 0.04 columns are raised to 1, so a
// window never has an empty side.
TEST(PictureView, WindowsOpenAtThePicturesSizeOrTheLargestOfItsAspectThatFits) {
    struct Case {
        std::string name;
        PixelSize picture, usable, expected;
    } cases[] = {
        {"small picture", {512, 384}, {1920, 1080}, {512, 384}},
        {"exactly the screen", {1920, 1080}, {1920, 1080}, {1920, 1080}},
        {"square, too tall", {2040, 2040}, {1920, 1080}, {1080, 1080}},
        {"square, on a taller screen", {2040, 2040}, {1920, 1200}, {1200, 1200}},
        {"wide panorama", {4000, 1000}, {1920, 1080}, {1920, 480}},
        {"a pixel too wide", {1924, 100}, {1920, 1080}, {1920, 99}},
        {"a pixel too tall", {100, 1081}, {1920, 1080}, {99, 1080}},
        {"tall and thin", {400, 1600}, {1920, 1200}, {300, 1200}},
        {"a thread", {4, 100000}, {1920, 1080}, {1, 1080}},
        {"a 20 m plaza at 5 cm stones", {16000, 12000}, {1920, 1080}, {1440, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelSize size = openingSize(c.picture, c.usable);
        EXPECT_EQ(size.width, c.expected.width);
        EXPECT_EQ(size.height, c.expected.height);
        // An unchanged width can stand for fitting because each oversized picture in the table
        // opens at another width. A new case that shrinks in height alone would break this
        // comparison.
        EXPECT_EQ(fitsWithin(c.picture, c.usable), size.width == c.picture.width);
        // The fitted window shows the whole picture, with under a pixel to spare a side.
        const View fit = fitView(c.picture, size);
        EXPECT_LE(fit.scale * c.picture.width, size.width + 1e-9);
        EXPECT_LE(fit.scale * c.picture.height, size.height + 1e-9);
        // One filled side is enough, since rounding the window down can leave the other short:
        // 1924 x 100 in a 1920 x 99 window is held to scale 0.99 by its height and covers 1904.76
        // columns.
        EXPECT_TRUE(fit.scale * c.picture.width > size.width - 1 ||
                    fit.scale * c.picture.height > size.height - 1);
    }
}

TEST(PictureView, TheOpeningViewOfAFittingPictureIsOnePixelAPixelOverTheWholeWindow) {
    const PixelSize picture{512, 384};
    // The picture's size doubles as the window's. The centre is then (256, 192), and the left edge
    // lands at 256 + (0 - 256) * 1 = 0, exact in a double, so the checks need no tolerance.
    const View view = fitView(picture, picture);
    EXPECT_EQ(view.scale, 1.0);
    EXPECT_EQ(windowX(view, picture, 0.0), 0.0);
    EXPECT_EQ(windowY(view, picture, 0.0), 0.0);
    EXPECT_EQ(windowX(view, picture, 512.0), 512.0);
    EXPECT_EQ(windowY(view, picture, 384.0), 384.0);
}

TEST(PictureView, ZoomKeepsThePointUnderTheCursorAndStaysWithinItsLimits) {
    struct Case {
        std::string name;
        PixelSize picture, window;
        View view;
        // The point is given in window pixels; the two pictureX calls below turn it into picture
        // coordinates before and after the zoom.
        double factor, x, y;
        double expectedScale;
        // False where keeping the centre inside the picture has to move the point; the scale is
        // still checked.
        bool pointStays;
    } cases[] = {
        {"in, off centre",
         {2040, 2040},
         {1080, 1080},
         {1020, 1020, 1080.0 / 2040},
         2,
         300,
         700,
         1080.0 / 1020,
         true},
        {"out, off centre", {2040, 2040}, {1080, 1080}, {800, 900, 2.0}, 0.5, 100, 50, 1.0, true},
        {"in at the centre",
         {512, 384},
         {512, 384},
         {256, 192, 1.0},
         std::sqrt(2.0),
         256,
         192,
         std::sqrt(2.0),
         true},
        {"in past the largest scale",
         {512, 384},
         {512, 384},
         {256, 192, 60.0},
         2,
         10,
         10,
         64.0,
         true},
        {"out past a quarter of the fit",
         {2040, 2040},
         {1080, 1080},
         {1020, 1020, 0.2},
         0.5,
         540,
         540,
         1080.0 / 2040 / 4,
         true},
        // Zoomed in about a point beside the picture, the centre would leave it: it is
        // held at the picture's edge.
        {"in about a point beside the picture",
         {512, 384},
         {512, 384},
         {256, 192, 0.5},
         4,
         0,
         0,
         2.0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In the first case window x 300 lies over picture x 1020 - 240 / 0.5294 = 566.67. At
        // twice the scale the centre must be 566.67 + 240 / 1.0588 = 793.33 to keep it there.
        // Where the scale hits a limit, as 60 * 2 held at 64, the centre has to follow from the
        // limited scale and not from the factor, or the point would slip.
        const View zoomed = zoomAbout(c.view, c.picture, c.window, c.factor, c.x, c.y);
        EXPECT_NEAR(zoomed.scale, c.expectedScale, 1e-12);
        if (c.pointStays) {
            EXPECT_NEAR(pictureX(zoomed, c.window, c.x), pictureX(c.view, c.window, c.x), 1e-9);
            EXPECT_NEAR(pictureY(zoomed, c.window, c.y), pictureY(c.view, c.window, c.y), 1e-9);
        }
        // In the last case window x 0 lies over picture x -256, so at scale 2 the centre would be
        // -256 + 128 = -128; it is held at 0. The bounds have no tolerance: the centre may touch
        // an edge but not pass it.
        EXPECT_GE(zoomed.centreX, 0.0);
        EXPECT_LE(zoomed.centreX, c.picture.width);
        EXPECT_GE(zoomed.centreY, 0.0);
        EXPECT_LE(zoomed.centreY, c.picture.height);
    }
}

TEST(PictureView, APanMovesThePictureWithTheHandUntilItsEdgeReachesTheCentre) {
    const PixelSize picture{2040, 2040}, window{1080, 1080};
    const View view{1020, 1020, 0.5};
    struct Case {
        std::string name;
        double dx, dy;
        // The centre moves against the drag, by the drag divided by the scale: 100 window pixels
        // at scale 0.5 are 200 picture pixels, so 1020 becomes 820. Both y axes point up, so a
        // drag up lowers centreY.
        View expected;
    } cases[] = {
        {"right and up", 100, 40, {820, 940, 0.5}},
        {"left and down", -60, -10, {1140, 1040, 0.5}},
        {"far right: the left edge at the centre", 5000, 0, {0, 1020, 0.5}},
        {"far down: the top edge at the centre", 0, -5000, {1020, 2040, 0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const View panned = panBy(view, picture, c.dx, c.dy);
        EXPECT_DOUBLE_EQ(panned.centreX, c.expected.centreX);
        EXPECT_DOUBLE_EQ(panned.centreY, c.expected.centreY);
        EXPECT_EQ(panned.scale, view.scale);
    }
    // Where nothing stops it, a picture point moves by exactly the drag.
    const View moved = panBy(view, picture, 30, -20);
    // The drag of 30 moves the centre from 1020 to 960, well inside the picture, so no limit takes
    // part and the full drag must show on the window.
    EXPECT_DOUBLE_EQ(windowX(moved, window, 700), windowX(view, window, 700) + 30);
    EXPECT_DOUBLE_EQ(windowY(moved, window, 900), windowY(view, window, 900) - 20);
}

// What survives a resize is the scale relative to the fit, not the scale itself. Twice the fit of
// 1080 x 1080 stays twice the fit of 1600 x 1200, whose smaller side sets the new fit at 1200 /
// 2040.
TEST(PictureView, AResizedWindowKeepsTheCentreAndIsRefitted) {
    const PixelSize picture{2040, 2040};
    struct Case {
        std::string name;
        View view;
        PixelSize before, after;
        View expected;
    } cases[] = {
        {"whole picture, window halved",
         fitView(picture, {1080, 1080}),
         {1080, 1080},
         {540, 540},
         fitView(picture, {540, 540})},
        {"zoomed twice the fit, window widened",
         {500, 1500, 2 * 1080.0 / 2040},
         {1080, 1080},
         {1600, 1200},
         {500, 1500, 2 * 1200.0 / 2040}},
        {"same size", {300, 400, 3.0}, {800, 600}, {800, 600}, {300, 400, 3.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const View resized = resizeView(c.view, picture, c.before, c.after);
        EXPECT_DOUBLE_EQ(resized.centreX, c.expected.centreX);
        EXPECT_DOUBLE_EQ(resized.centreY, c.expected.centreY);
        EXPECT_NEAR(resized.scale, c.expected.scale, 1e-12);
    }
}

TEST(PictureView, FitAndOneToOne) {
    const PixelSize picture{2040, 2040}, window{1080, 1080};
    // Off centre on both axes, so that a oneToOne which recentred the picture would be caught.
    const View zoomed{300, 1800, 5.0};
    const View fit = fitView(picture, window);
    EXPECT_EQ(fit.centreX, 1020);
    EXPECT_EQ(fit.centreY, 1020);
    EXPECT_DOUBLE_EQ(fit.scale, 1080.0 / 2040);
    const View one = oneToOne(zoomed, picture);
    EXPECT_EQ(one.scale, 1.0);
    EXPECT_EQ(one.centreX, 300);
    EXPECT_EQ(one.centreY, 1800);
}

TEST(PictureView, AViewAtARastersOwnScaleIsMovedOntoWholePixels) {
    const PixelSize window{1080, 1080};
    const View off{1020.3, 1019.6, 1.0};
    // The last argument is the raster's own scale; equal to the view's, it turns the alignment on.
    // The picture's left edge falls at 540 - 1020.3 = -480.3, and moving it to -480 puts the
    // centre at 1020.
    const View aligned = alignedToPixels(off, window, 1.0);
    EXPECT_EQ(windowX(aligned, window, 0.0), std::round(windowX(aligned, window, 0.0)));
    EXPECT_EQ(windowY(aligned, window, 0.0), std::round(windowY(aligned, window, 0.0)));
    // Rounding to the nearest pixel moves the centre by half a pixel at most; the small tolerance
    // lets an exact half through.
    EXPECT_LT(std::abs(aligned.centreX - off.centreX), 0.5 + 1e-12);
    // At any other scale it stays where it is.
    const View between{1020.3, 1019.6, 1.3};
    EXPECT_EQ(alignedToPixels(between, window, 1.0).centreX, between.centreX);
}

// Nearest is meant in log2, so levels change at the geometric middle: 0.75 has log2 -0.415 and
// stays at level 0, while 0.70 has -0.515 and goes to -1.
TEST(PictureView, TheLevelIsTheNearestPowerOfTwo) {
    struct Case {
        double scale;
        int level;
    } cases[] = {{1.0, 0}, {0.75, 0}, {0.70, -1}, {1080.0 / 2040, -1}, {0.5, -1},  {1.4, 0},
                 {1.5, 1}, {2.0, 1},  {64.0, 6},  {0.2, -2},           {1e-3, -10}};
    for (const Case& c : cases) {
        EXPECT_EQ(levelForScale(c.scale), c.level) << c.scale;
        // This checks the table itself, so a wrong expected level cannot pass together with a
        // matching error in the function.
        EXPECT_LE(std::abs(std::log2(c.scale) - c.level), 0.5) << c.scale;
    }
}

}  // namespace
