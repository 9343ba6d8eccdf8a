// The program end to end under X: the "Portuguese pavement" window read back.
// Only black, white and the grey ground appear; grey joints keep the stones
// apart; stones take the picture's colour; closing the window ends with 0.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "childProcess.h"
#include "image/loadImage.h"
#include "limitedMemory.h"
#include "x11Window.h"

namespace {

namespace fs = std::filesystem;

constexpr double buildTimeout = 240.0;  // the whole pipeline, sanitizer builds included
constexpr double windowTimeout = 20.0;

enum class Shade { black, white, grey, other };

// glClearColor 0.7 lands on 178 or 179 depending on the rounding of the driver.
Shade shadeOf(const uint8_t* rgb) {
    if (rgb[0] != rgb[1] || rgb[1] != rgb[2]) return Shade::other;
    if (rgb[0] == 0) return Shade::black;
    if (rgb[0] == 255) return Shade::white;
    if (rgb[0] == 178 || rgb[0] == 179) return Shade::grey;
    return Shade::other;
}

// Other tests show windows on the same display: ours goes to the bottom-right
// corner, above the rest, and is read until two reads of a drawn window agree.
WindowCapture captureSettled(XDisplay* display, XWindow window, const RgbImage& picture) {
    WindowCapture previous, capture;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        placeWindow(display, window, 1920 - picture.width, 1200 - picture.height);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        capture = captureWindow(display, window);
        bool sized = capture.width == picture.width && capture.height == picture.height;
        // A window not yet drawn is one flat colour, and stays so between two captures
        // on a loaded machine: a pavement always shows more than one.
        bool drawn = std::any_of(capture.rgb.begin(), capture.rgb.end(),
                                 [&](uint8_t v) { return v != capture.rgb.front(); });
        if (sized && drawn && capture.rgb == previous.rgb) break;
        previous = capture;
    }
    return capture;
}

struct PavementStats {
    long other = 0;  // pixels of neither black, white nor grey
    long grey = 0;
    long stone = 0;         // black or white pixels
    long agreeing = 0;      // stone pixels with the picture's colour there
    long components = 0;    // 4-connected patches of stone pixels
    long largestPatch = 0;  // pixels of the largest patch
};

// Counts 4-connected patches of non-grey pixels: joints that keep the stones
// apart make about one patch per stone.
void countPatches(const WindowCapture& capture, PavementStats& stats) {
    std::vector<char> seen(static_cast<std::size_t>(capture.width) * capture.height, 0);
    auto isStone = [&](std::size_t at) { return shadeOf(&capture.rgb[3 * at]) != Shade::grey; };
    std::vector<std::size_t> stack;
    for (std::size_t start = 0; start < seen.size(); ++start) {
        if (seen[start] || !isStone(start)) continue;
        long size = 0;
        seen[start] = 1;
        stack.push_back(start);
        while (!stack.empty()) {
            std::size_t at = stack.back();
            stack.pop_back();
            ++size;
            int x = static_cast<int>(at % capture.width), y = static_cast<int>(at / capture.width);
            const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
            for (int k = 0; k < 4; ++k) {
                int nx = x + dx[k], ny = y + dy[k];
                if (nx < 0 || ny < 0 || nx >= capture.width || ny >= capture.height) continue;
                std::size_t next = static_cast<std::size_t>(ny) * capture.width + nx;
                if (!seen[next] && isStone(next)) {
                    seen[next] = 1;
                    stack.push_back(next);
                }
            }
        }
        ++stats.components;
        stats.largestPatch = std::max(stats.largestPatch, size);
    }
}

PavementStats measure(const WindowCapture& capture, const RgbImage& picture) {
    PavementStats stats;
    for (int y = 0; y < capture.height; ++y) {
        for (int x = 0; x < capture.width; ++x) {
            Shade shade =
                shadeOf(&capture.rgb[3 * (static_cast<std::size_t>(y) * capture.width + x)]);
            if (shade == Shade::other) ++stats.other;
            if (shade == Shade::grey) ++stats.grey;
            if (shade != Shade::black && shade != Shade::white) continue;
            ++stats.stone;
            // The capture runs top row first, the picture bottom row first.
            bool pictureWhite = isWhite(picture, x, picture.height - 1 - y);
            if (pictureWhite == (shade == Shade::white)) ++stats.agreeing;
        }
    }
    countPatches(capture, stats);
    return stats;
}

TEST(PavementWindow, ShowsThePictureAsSeparateBlackAndWhiteStones) {
    // A long window test, most of whose time is Mesa's drawing, which the sanitizers do
    // not see: their build leaves it to the regular one, and runs the windows' own code
    // in the shorter window tests.
    if (TESSELMAR_UNDER_ASAN) GTEST_SKIP() << "the regular build shows this window";
    XDisplay* display = openTestDisplay();
    ASSERT_NE(display, nullptr)
        << "no display of its own: Xvfb (scripts/install-deps.sh) did not start";

    // The main example, an odd height, a figure that touches the border; and
    // once with the labels drawn by OpenGL off screen in the pavement window's
    // own context, which the window's drawing must not inherit.
    struct Case {
        std::string picture;
        std::vector<std::string> options;
    };
    for (const Case& c : {Case{"tesselmar.png", {}}, Case{"odd-height.png", {}},
                          Case{"border.png", {}}, Case{"odd-height.png", {"--backend", "gl"}}}) {
        SCOPED_TRACE(c.picture + (c.options.empty() ? "" : ", OpenGL labels"));
        std::string path = std::string(TESSELMAR_EXAMPLES) + "/" + c.picture;
        ASSERT_TRUE(fs::exists(path));
        LoadResult loaded = readImageFile(path);
        ASSERT_EQ(loaded.failure, LoadFailure::none);
        const RgbImage& picture = loaded.image;

        ChildProcess child;
        std::vector<std::string> args = c.options;
        args.push_back(path);
        ASSERT_TRUE(startChild(child, TESSELMAR_PROGRAM, args));
        ASSERT_TRUE(waitForOutput(child, "Mosaico digital criado!", buildTimeout))
            << child.output();
        XWindow pavement = waitForWindow(display, "Portuguese pavement", child.pid);
        ASSERT_NE(pavement, 0u) << child.output();

        WindowCapture capture = captureSettled(display, pavement, picture);
        ASSERT_EQ(capture.width, picture.width);
        ASSERT_EQ(capture.height, picture.height);
        PavementStats stats = measure(capture, picture);
        long stones = static_cast<long>(picture.width) * picture.height / 64;
        EXPECT_EQ(stats.other, 0) << "colours beside black, white and grey 0.7";
        EXPECT_GT(stats.grey, 0) << "no joints";
        EXPECT_GE(stats.agreeing, 0.95 * stats.stone) << stats.agreeing << " of " << stats.stone;
        // Stones merge only where two corners nearly touch across a thin joint:
        // a few in a hundred, never more than a handful together.
        EXPECT_GE(stats.components, stones * 3 / 4) << "joints do not keep the stones apart";
        EXPECT_LT(stats.largestPatch, 16 * 64) << "a patch of many stones without joints";

        sendDeleteWindow(display, pavement);
        std::optional<int> status = waitForExit(child, windowTimeout);
        ASSERT_TRUE(status.has_value()) << "did not end normally\n" << child.output();
        EXPECT_EQ(*status, 0) << child.output();
    }
    closeTestDisplay(display);
}

// A binary PPM of concentric black and white rings, which the loader reads like any
// other picture.
fs::path writeRings(int width, int height) {
    const fs::path path =
        fs::temp_directory_path() /
        ("tesselmar-rings-" + std::to_string(getpid()) + "-" + std::to_string(height) + ".ppm");
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << width << " " << height << "\n255\n";
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double d = std::hypot(x - width / 2.0, y - height / 2.0);
            const char v = static_cast<int>(d / 60) % 2 == 0 ? 0 : static_cast<char>(255);
            file << v << v << v;
        }
    }
    return path;
}

// The last drawing of the window the frame times report: neither the picture nor
// coarser tiles stand in for any stone any more.
bool finalFrameReported(const std::string& frameTimes) {
    std::istringstream lines(frameTimes);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("quadro janela=pavement")) continue;
        const bool coarse = line.find("pedacos_grosseiros=") != std::string::npos &&
                            line.find("pedacos_grosseiros=0") == std::string::npos;
        if (!coarse && line.find("substituto=1") == std::string::npos) return true;
    }
    return false;
}

bool allBlack(const WindowCapture& capture) {
    return std::all_of(capture.rgb.begin(), capture.rgb.end(), [](uint8_t v) { return v == 0; });
}

// Tens of thousands of stones and more take a while to lay and to draw, as
// polygons in a window that fits the screen or as its coarsest tiles in one that
// does not: the window shows the picture in their place from the moment it is
// mapped, and is read from then on, while the pavement is laid, until its last
// frame is drawn. Without a window manager the screen beneath is black.
TEST(PavementWindow, ShowsSomethingFromItsMappingOnUntilItsStonesAreDrawn) {
    // A long window test, most of whose time is Mesa's drawing, which the sanitizers do
    // not see: their build leaves it to the regular one, and runs the windows' own code
    // in the shorter window tests.
    if (TESSELMAR_UNDER_ASAN) GTEST_SKIP() << "the regular build shows this window";
    XDisplay* display = openTestDisplay();
    ASSERT_NE(display, nullptr)
        << "no display of its own: Xvfb (scripts/install-deps.sh) did not start";
    struct Case {
        std::string name;
        int width, height;
    };
    for (const Case& c : {Case{"fits the screen", 768, 768}, Case{"taller", 768, 1400}}) {
        SCOPED_TRACE(c.name);
        const fs::path path = writeRings(c.width, c.height);
        ChildProcess child;
        ASSERT_TRUE(startChild(child, TESSELMAR_PROGRAM,
                               {"--stone-size", "2", "--backend", "cpu", path.string()}, {},
                               {"TESSELMAR_FRAME_TIMES=1"}));
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(buildTimeout);
        // Found as soon as it is mapped and named the program's; the windows open
        // apart, where both can be read.
        XWindow pavement = 0;
        while (pavement == 0 && std::chrono::steady_clock::now() < deadline) {
            pavement = findWindowByTitle(display, "Portuguese pavement", child.pid);
            waitForOutput(child, "\nnothing the program writes", 0.001);
        }
        ASSERT_NE(pavement, 0u) << child.output();

        int samples = 0, black = 0, whileLaid = 0;
        WindowCapture capture;
        for (bool last = false; !last;) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline)
                << samples << " reads of the window\n"
                << child.output();
            // Reported before this read began: the read shows the last frame.
            last = finalFrameReported(child.err);
            const bool laid = child.out.find("Mosaico digital criado!") != std::string::npos;
            capture = captureWindow(display, pavement);
            waitForOutput(child, "\nnothing the program writes",
                          0.001);  // reads what came meanwhile
            if (capture.rgb.empty()) continue;
            ++samples;
            if (!laid) ++whileLaid;
            if (allBlack(capture)) ++black;
        }
        EXPECT_EQ(black, 0) << "of " << samples << " reads of the window, " << whileLaid
                            << " while the pavement was laid";
        EXPECT_TRUE(std::any_of(capture.rgb.begin(), capture.rgb.end(), [&](uint8_t v) {
            return v != capture.rgb.front();
        })) << "the last frame is one flat colour";
        const std::size_t first = child.err.find("quadro janela=pavement");
        ASSERT_NE(first, std::string::npos);
        EXPECT_NE(child.err.substr(first, child.err.find('\n', first) - first).find("substituto=1"),
                  std::string::npos)
            << "the first frame waited for the stones:\n"
            << child.err;

        sendDeleteWindow(display, pavement);
        EXPECT_EQ(waitForExit(child, windowTimeout), std::optional<int>(0)) << child.output();
        fs::remove(path);
    }
    closeTestDisplay(display);
}

}  // namespace
