// The windows' view driven as a user drives it, under X: a picture taller than the
// screen opens in windows that fit, showing the whole picture and the whole
// pavement (as the PNG file shows it); the wheel, a drag, the keys and a resize
// move both windows' view alike, and 0 fits each window to its own size. A picture that fits comes
// back to exactly the pixels it opened with when the whole view is asked for again.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <unistd.h>

#include "childProcess.h"
#include "limitedMemory.h"
#include "pavementFiles.h"
#include "window/pictureView.h"
#include "x11Window.h"

namespace {

namespace fs = std::filesystem;

constexpr double buildTimeout = 240.0;  // the whole pipeline, sanitizer builds included
constexpr double windowTimeout = 20.0;
// The screen of scripts/with-xvfb.sh.
constexpr int screenWidth = 1920, screenHeight = 1200;

// Pixels as 0xRRGGBB, top row first.
struct Raster {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t at(int x, int yFromTop) const { return rgb[std::size_t(yFromTop) * width + x]; }
};

Raster fromCapture(const WindowCapture& capture) {
    Raster raster{capture.width, capture.height, {}};
    for (std::size_t i = 0; i + 2 < capture.rgb.size(); i += 3)
        raster.rgb.push_back(uint32_t(capture.rgb[i]) << 16 | capture.rgb[i + 1] << 8 |
                             capture.rgb[i + 2]);
    return raster;
}

// Taller than the screen, different in every row and column: black blocks on
// colours that change across and up. The pavement reads the red byte: the blocks
// are black stones, the rest white.
Raster tallPicture() {
    Raster picture{400, 1600, {}};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const bool block = (x / 40 + y / 64) % 3 == 0;
            const uint32_t green = 255 - y * 100 / 1600, blue = 150 + x / 4;
            picture.rgb.push_back(block ? 0 : 0xff0000 | green << 8 | blue);
        }
    }
    return picture;
}

fs::path scratchPath(const std::string& name) {
    return fs::temp_directory_path() / ("tesselmar-view-" + std::to_string(getpid()) + "-" + name);
}

void writePpm(const fs::path& path, const Raster& picture) {
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << picture.width << " " << picture.height << "\n255\n";
    for (uint32_t pixel : picture.rgb) {
        const char rgb[] = {char(pixel >> 16), char(pixel >> 8), char(pixel)};
        file.write(rgb, 3);
    }
}

// What a window of this size shows of the raster (the picture or the pavement at one
// picture pixel a pixel) through the view: each window pixel's centre looked up in
// it, nearest or between the four nearest as linear filtering does; grey beyond it.
Raster throughView(const Raster& raster, const View& view, PixelSize window, bool nearest) {
    Raster shown{static_cast<int>(window.width), static_cast<int>(window.height), {}};
    auto clampedAt = [&](int x, int y) {  // y up
        x = std::clamp(x, 0, raster.width - 1);
        y = std::clamp(y, 0, raster.height - 1);
        return raster.at(x, raster.height - 1 - y);
    };
    for (int row = 0; row < window.height; ++row) {
        for (int column = 0; column < window.width; ++column) {
            const double x = pictureX(view, window, column + 0.5);
            const double y = pictureY(view, window, window.height - row - 0.5);
            if (x < 0 || y < 0 || x >= raster.width || y >= raster.height) {
                shown.rgb.push_back(0xb2b2b2);
                continue;
            }
            if (nearest) {
                shown.rgb.push_back(clampedAt(int(x), int(y)));
                continue;
            }
            const double fx = x - 0.5, fy = y - 0.5;
            const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
            const double ax = fx - x0, ay = fy - y0;
            uint32_t mixed = 0;
            for (int shift : {16, 8, 0}) {
                auto channel = [&](int cx, int cy) { return (clampedAt(cx, cy) >> shift) & 0xff; };
                const double value =
                    (1 - ay) * ((1 - ax) * channel(x0, y0) + ax * channel(x0 + 1, y0)) +
                    ay * ((1 - ax) * channel(x0, y0 + 1) + ax * channel(x0 + 1, y0 + 1));
                mixed |= uint32_t(std::lround(value)) << shift;
            }
            shown.rgb.push_back(mixed);
        }
    }
    return shown;
}

// The share of pixels whose channels are all within tolerance of the expected ones;
// the ground is 178 or 179 by the driver's rounding.
double shareAlike(const Raster& seen, const Raster& expected, int tolerance) {
    if (seen.width != expected.width || seen.height != expected.height || seen.rgb.empty())
        return 0.0;
    long alike = 0;
    for (std::size_t i = 0; i < seen.rgb.size(); ++i) {
        bool close = true;
        for (int shift : {16, 8, 0}) {
            const int a = (seen.rgb[i] >> shift) & 0xff, b = (expected.rgb[i] >> shift) & 0xff;
            close = close && std::abs(a - b) <= tolerance;
        }
        alike += close;
    }
    return double(alike) / double(seen.rgb.size());
}

struct Placed {
    XWindow window = 0;
    int x = 0, y = 0;  // where the test keeps it, clear of the other window tests
};

// Captures until the window shows what is expected (its redraw may lag the event),
// raising it each time: other tests' windows may appear over it.
Raster captureUntil(XDisplay* display, const Placed& placed,
                    const std::function<bool(const Raster&)>& shows) {
    Raster seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        placeWindow(display, placed.window, placed.x, placed.y);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        seen = fromCapture(captureWindow(display, placed.window));
        if (shows(seen)) break;
    }
    return seen;
}

// The source window shows the picture, the pavement window the PNG of the same
// pavement, both through the view.
struct ViewCheck {
    XDisplay* display;
    Placed source, pavement;
    const Raster& picture;
    const Raster& png;

    // The shares of pixels alike, source and pavement, once both show the view.
    std::pair<double, double> check(const View& view, PixelSize window) {
        return check(view, window, view, window);
    }
    // The same, each window with a view and a size of its own.
    std::pair<double, double> check(const View& sourceWanted, PixelSize sourceWindow,
                                    const View& pavementWanted, PixelSize pavementWindow) {
        const View sourceView = alignedToPixels(sourceWanted, sourceWindow, 1.0);
        const Raster pictureSeen =
            throughView(picture, sourceView, sourceWindow, sourceWanted.scale > 1.0);
        const int level = std::max(levelForScale(pavementWanted.scale), levelForScale(0.75));
        const View pavementView =
            alignedToPixels(pavementWanted, pavementWindow, std::ldexp(1.0, level));
        const Raster pavementSeen = throughView(png, pavementView, pavementWindow, false);
        const Raster source = captureUntil(display, this->source, [&](const Raster& seen) {
            return shareAlike(seen, pictureSeen, 12) > 0.97;
        });
        const Raster pavementCapture = captureUntil(display, pavement, [&](const Raster& seen) {
            return shareAlike(seen, pavementSeen, 40) > 0.9;
        });
        return {shareAlike(source, pictureSeen, 12), shareAlike(pavementCapture, pavementSeen, 40)};
    }
};

TEST(ViewWindows, ATallPictureFitsTheScreenAndBothWindowsFollowZoomPanAndKeys) {
    // A long window test, most of whose time is Mesa's drawing, which the sanitizers do
    // not see: their build leaves it to the regular one, and runs the windows' own code
    // in the shorter window tests.
    if (TESSELMAR_UNDER_ASAN) GTEST_SKIP() << "the regular build shows this window";
    XDisplay* display = openTestDisplay();
    ASSERT_NE(display, nullptr)
        << "no display of its own: Xvfb (scripts/install-deps.sh) did not start";

    const Raster picture = tallPicture();
    const fs::path path = scratchPath("tall.ppm");
    writePpm(path, picture);
    // The same pavement as a file, to compare the window with.
    ScratchFolder folder;
    ProgramRun written =
        runProgram({"--seed", "3", "--backend", "cpu", "-o", folder / "tall.png", path.string()},
                   buildTimeout);
    ASSERT_EQ(written.status, 0) << written.output();
    const PngPixels file = readPng(folder / "tall.png");
    const Raster png{file.width, file.height, file.rgb};

    ChildProcess child;
    ASSERT_TRUE(
        startChild(child, TESSELMAR_PROGRAM, {"--seed", "3", "--backend", "cpu", path.string()}));
    ASSERT_TRUE(waitForOutput(child, "Mosaico digital criado!", buildTimeout)) << child.output();
    const XWindow source = waitForWindow(display, "Source image", child.pid);
    const XWindow pavement = waitForWindow(display, "Portuguese pavement", child.pid);
    ASSERT_NE(source, 0u) << child.output();
    ASSERT_NE(pavement, 0u) << child.output();

    // Both open at the largest size of the picture's aspect the screen holds, on it.
    const PixelSize window{300, 1200};
    for (XWindow opened : {source, pavement}) {
        const WindowGeometry geometry = windowGeometry(display, opened);
        EXPECT_EQ(geometry.width, window.width);
        EXPECT_EQ(geometry.height, window.height);
        EXPECT_GE(geometry.x, 0);
        EXPECT_GE(geometry.y, 0);
        EXPECT_LE(geometry.x + geometry.width, screenWidth);
        EXPECT_LE(geometry.y + geometry.height, screenHeight);
    }

    // Side by side at the screen's left, which the other window tests leave free.
    ViewCheck views{display, {source, 0, 0}, {pavement, 320, 0}, picture, png};
    const PixelSize size{picture.width, picture.height};
    View view = fitView(size, window);
    auto expectView = [&](const std::string& step) {
        SCOPED_TRACE(step);
        auto [sourceShare, pavementShare] = views.check(view, window);
        EXPECT_GT(sourceShare, 0.97) << "source window";
        EXPECT_GT(pavementShare, 0.9) << "pavement window";
    };
    expectView("the whole picture");
    const Raster whole = fromCapture(captureWindow(display, pavement));

    // A notch of the wheel zooms in about the pointer, GLUT's y counted down.
    sendWheel(display, pavement, 100, 300);
    view = zoomAbout(view, size, window, std::sqrt(2.0), 100.5, window.height - 300 - 0.5);
    expectView("a notch of the wheel");

    // - zooms out about the window's centre.
    sendKey(display, source, "minus");
    view =
        zoomAbout(view, size, window, 1 / std::sqrt(2.0), window.width / 2.0, window.height / 2.0);
    expectView("-");

    sendKey(display, source, "0");
    view = fitView(size, window);
    expectView("0");
    EXPECT_EQ(shareAlike(captureUntil(display, views.pavement,
                                      [&](const Raster& seen) { return seen.rgb == whole.rgb; }),
                         whole, 0),
              1.0)
        << "0 shows again exactly what the window opened with";

    // The picture follows the hand: right and down on the screen.
    sendDrag(display, source, 150, 600, 190, 630);
    view = panBy(view, size, 40, -30);
    expectView("a drag");

    sendKey(display, pavement, "1");
    view = oneToOne(view, size);
    expectView("1");

    // Right shows what lies to the right, an eighth of the window further.
    sendKey(display, pavement, "Right");
    view = panBy(view, size, -window.width / 8.0, 0);
    expectView("the right arrow");

    // The pavement window made half as large again keeps the view's centre, its scale
    // grows with the fit; the source window, left as it was, shows the same view.
    const PixelSize larger{window.width * 3 / 2, window.height * 3 / 2};
    resizeWindow(display, pavement, larger.width, larger.height);
    view = resizeView(view, size, window, larger);
    EXPECT_DOUBLE_EQ(view.scale, 1.5);
    {
        const View sourceView = alignedToPixels(view, window, 1.0);
        const Raster expected = throughView(picture, sourceView, window, true);
        const Raster seen = captureUntil(display, views.source, [&](const Raster& raster) {
            return shareAlike(raster, expected, 12) > 0.97;
        });
        EXPECT_GT(shareAlike(seen, expected, 12), 0.97) << "source after the pavement's resize";
    }

    // With the windows at different sizes, 0 fits the whole picture into each, to its
    // own size: neither keeps a crop of the other's fit.
    const PixelSize other{500, 1000};
    resizeWindow(display, pavement, other.width, other.height);
    sendKey(display, pavement, "0");
    {
        SCOPED_TRACE("0 with the windows at different sizes");
        auto [sourceShare, pavementShare] =
            views.check(fitView(size, window), window, fitView(size, other), other);
        EXPECT_GT(sourceShare, 0.97) << "source window";
        EXPECT_GT(pavementShare, 0.9) << "pavement window";
    }

    sendDeleteWindow(display, pavement);
    std::optional<int> status = waitForExit(child, windowTimeout);
    ASSERT_TRUE(status.has_value()) << "did not end normally\n" << child.output();
    EXPECT_EQ(*status, 0) << child.output();
    fs::remove(path);
    closeTestDisplay(display);
}

TEST(ViewWindows, AFittingPictureComesBackToItsOpeningPixelsWithZero) {
    // Under AddressSanitizer the return to the opening pixels is not reached within
    // the test's wait; the regular build holds it.
    if (TESSELMAR_UNDER_ASAN) GTEST_SKIP() << "too slow under AddressSanitizer";
    XDisplay* display = openTestDisplay();
    ASSERT_NE(display, nullptr)
        << "no display of its own: Xvfb (scripts/install-deps.sh) did not start";
    const std::string example = std::string(TESSELMAR_EXAMPLES) + "/tesselmar.png";

    ChildProcess child;
    ASSERT_TRUE(startChild(child, TESSELMAR_PROGRAM, {"--seed", "2", example}));
    ASSERT_TRUE(waitForOutput(child, "Mosaico digital criado!", buildTimeout)) << child.output();
    // At the screen's top right, which the other window tests leave free.
    const Placed source{waitForWindow(display, "Source image", child.pid), 700, 0};
    const Placed pavement{waitForWindow(display, "Portuguese pavement", child.pid), 1230, 0};
    ASSERT_NE(source.window, 0u) << child.output();
    ASSERT_NE(pavement.window, 0u) << child.output();

    // As opened: the picture's size, drawn (more than one colour), and settled.
    auto drawn = [](const Raster& seen) {
        return seen.width == 512 && seen.height == 384 &&
               std::any_of(seen.rgb.begin(), seen.rgb.end(),
                           [&](uint32_t pixel) { return pixel != seen.rgb.front(); });
    };
    const Raster openedSource = captureUntil(display, source, drawn);
    const Raster openedPavement = captureUntil(display, pavement, drawn);
    ASSERT_TRUE(drawn(openedSource) && drawn(openedPavement));

    sendWheel(display, pavement.window, 200, 100);
    sendWheel(display, pavement.window, 200, 100);
    for (const auto& [placed, openedPixels] :
         {std::pair{source, openedSource}, {pavement, openedPavement}}) {
        // clang 14 cannot capture a structured binding in a lambda.
        const Raster& opened = openedPixels;
        const Raster zoomed = captureUntil(display, placed, [&](const Raster& seen) {
            return drawn(seen) && seen.rgb != opened.rgb;
        });
        EXPECT_NE(zoomed.rgb, opened.rgb) << "the wheel changed nothing";
    }
    sendKey(display, source.window, "0");
    for (const auto& [placed, openedPixels] :
         {std::pair{source, openedSource}, {pavement, openedPavement}}) {
        const Raster& opened = openedPixels;
        const Raster whole = captureUntil(
            display, placed, [&](const Raster& seen) { return seen.rgb == opened.rgb; });
        EXPECT_TRUE(whole.rgb == opened.rgb) << "0 did not bring back the opening pixels";
    }

    sendDeleteWindow(display, source.window);
    std::optional<int> status = waitForExit(child, windowTimeout);
    ASSERT_TRUE(status.has_value()) << "did not end normally\n" << child.output();
    EXPECT_EQ(*status, 0) << child.output();
    closeTestDisplay(display);
}

}  // namespace
