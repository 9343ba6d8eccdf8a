// The program end to end with its windows, on a virtual display of the test's own
// (tests/x11Window.h): the source window shows the
// picture upright, pixel for pixel; closing a window ends the program with 0.
// Also the pictures that are refused before any window opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "childProcess.h"
#include "image/loadImage.h"
#include "pavementFiles.h"
#include "ringPicture.h"
#include "x11Window.h"

namespace {

namespace fs = std::filesystem;

const std::string program = TESSELMAR_PROGRAM;
constexpr double buildTimeout = 240.0;  // the whole pipeline, sanitizer builds included
constexpr double windowTimeout = 20.0;

// The windowed program started on args, and its pavement made.
testing::AssertionResult startWindowed(ChildProcess& child, const std::vector<std::string>& args) {
    if (!startChild(child, program, args)) return testing::AssertionFailure() << "did not start";
    if (!waitForOutput(child, "Mosaico digital criado!", buildTimeout))
        return testing::AssertionFailure() << child.output();
    return testing::AssertionSuccess();
}

// The program, asked to end from its windows, ended by itself with status 0.
testing::AssertionResult endedWithZero(ChildProcess& child) {
    std::optional<int> status = waitForExit(child, windowTimeout);
    if (!status) return testing::AssertionFailure() << "did not end normally\n" << child.output();
    if (*status != 0)
        return testing::AssertionFailure() << "status " << *status << "\n" << child.output();
    return testing::AssertionSuccess();
}
// Where the test puts the windows: away from the top-left corner, where new
// windows appear and where other window tests put theirs.
constexpr int sourceX = 700;
constexpr int windowsY = 560;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // top row first, as on screen
};

fs::path scratchPath(const std::string& name) {
    return fs::temp_directory_path() /
           ("tesselmar-windows-" + std::to_string(getpid()) + "-" + name);
}

// A binary PPM, which the loader reads like any other picture.
void writePpm(const fs::path& path, const Picture& picture) {
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << picture.width << " " << picture.height << "\n255\n";
    file.write(reinterpret_cast<const char*>(picture.rgb.data()),
               static_cast<std::streamsize>(picture.rgb.size()));
}

// Different in every row and column, so a flip or a shift cannot pass unseen;
// the black block sits in the top-left corner.
Picture orientationPicture() {
    Picture picture{96, 72, {}};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            bool block = x < 40 && y < 30;
            picture.rgb.push_back(block ? 0 : static_cast<uint8_t>(255 - x));
            picture.rgb.push_back(block ? 0 : static_cast<uint8_t>(3 * y));
            picture.rgb.push_back(block ? 0 : 200);
        }
    }
    return picture;
}

// The example picture as the program's own loader reads it, turned top row first.
Picture examplePicture(const std::string& path) {
    LoadResult loaded = readImageFile(path);
    Picture picture{loaded.image.width, loaded.image.height, {}};
    for (int row = picture.height - 1; row >= 0; --row) {
        auto start = loaded.image.data.begin() + 3 * pixelIndex(picture.width, 0, row);
        picture.rgb.insert(picture.rgb.end(), start, start + 3 * picture.width);
    }
    return picture;
}

// Captures until the window's redraw has landed. Windows of other tests may
// appear on the same display at any time: the window is raised before each try.
// Mesa's software GLX may draw the first frame after a resize at the old size,
// so later tries ask for a redraw, as uncovering the window would.
WindowCapture captureWhenEqual(XDisplay* display, XWindow window, const Picture& expected) {
    WindowCapture capture;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        placeWindow(display, window, sourceX, windowsY);
        if (!capture.rgb.empty()) exposeWindow(display, window);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        capture = captureWindow(display, window);
        if (capture.width == expected.width && capture.height == expected.height &&
            capture.rgb == expected.rgb) {
            break;
        }
    }
    return capture;
}

// The window enlarged by a user: the picture stays at the bottom-left corner,
// the grey ground (0.7 of 255) shows above it and to its right.
Picture onGreyGround(const Picture& picture, int width, int height) {
    const uint8_t grey = 178;
    Picture enlarged{width, height, std::vector<uint8_t>(3 * std::size_t(width) * height, grey)};
    int top = height - picture.height;
    for (int y = 0; y < picture.height; ++y) {
        std::copy_n(picture.rgb.begin() + 3 * std::size_t(y) * picture.width, 3 * picture.width,
                    enlarged.rgb.begin() + 3 * std::size_t(top + y) * width);
    }
    return enlarged;
}

std::string firstDifference(const WindowCapture& capture, const Picture& expected) {
    if (capture.width != expected.width || capture.height != expected.height) {
        return "window " + std::to_string(capture.width) + "x" + std::to_string(capture.height);
    }
    for (std::size_t at = 0; at < capture.rgb.size(); ++at) {
        if (capture.rgb[at] != expected.rgb[at]) {
            std::size_t pixel = at / 3;
            std::size_t first = 3 * pixel;
            return "first difference at x " + std::to_string(pixel % capture.width) + ", y " +
                   std::to_string(pixel / capture.width) +
                   " (from the top): " + std::to_string(capture.rgb[first]) + " " +
                   std::to_string(capture.rgb[first + 1]) + " " +
                   std::to_string(capture.rgb[first + 2]) + " instead of " +
                   std::to_string(expected.rgb[first]) + " " +
                   std::to_string(expected.rgb[first + 1]) + " " +
                   std::to_string(expected.rgb[first + 2]);
        }
    }
    return "equal";
}

struct WindowCase {
    std::string name;
    std::vector<std::string> options;
    std::string picturePath;
    Picture expected;
    std::string closeTitle;
};

TEST(Windows, ShowThePictureUprightAndEndWithStatusZeroWhenClosed) {
    XDisplay* display = openTestDisplay();
    ASSERT_NE(display, nullptr)
        << "no display of its own: Xvfb (scripts/install-deps.sh) did not start";

    fs::path own = scratchPath("orientation.ppm");
    writePpm(own, orientationPicture());
    // The labels by OpenGL in the pavement window's context, as the program
    // renders them on a graphics card; llvmpipe is slow, so the picture is small.
    std::vector<WindowCase> cases{{"own picture, OpenGL labels",
                                   {"--backend", "gl"},
                                   own.string(),
                                   orientationPicture(),
                                   "Portuguese pavement"}};
    std::string example = std::string(TESSELMAR_EXAMPLES) + "/tesselmar.png";
    if (fs::exists(example)) {
        cases.push_back({"example", {}, example, examplePicture(example), "Source image"});
    }

    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChildProcess child;
        std::vector<std::string> args = c.options;
        args.push_back(c.picturePath);
        ASSERT_TRUE(startWindowed(child, args));

        XWindow source = waitForWindow(display, "Source image", child.pid);
        XWindow pavement = waitForWindow(display, "Portuguese pavement", child.pid);
        ASSERT_NE(source, 0u) << child.output();
        ASSERT_NE(pavement, 0u) << child.output();
        // No window manager places them: side by side, wholly on the 1920 x 1200
        // screen of scripts/with-xvfb.sh.
        placeWindow(display, pavement, sourceX + c.expected.width + 32, windowsY);
        WindowCapture capture = captureWhenEqual(display, source, c.expected);
        EXPECT_EQ(firstDifference(capture, c.expected), "equal");
        Picture enlarged = onGreyGround(c.expected, c.expected.width + 24, c.expected.height + 16);
        resizeWindow(display, source, enlarged.width, enlarged.height);
        capture = captureWhenEqual(display, source, enlarged);
        EXPECT_EQ(firstDifference(capture, enlarged), "equal") << "enlarged";

        sendDeleteWindow(display, c.closeTitle == "Source image" ? source : pavement);
        ASSERT_TRUE(endedWithZero(child));
    }
    fs::remove(own);
    closeTestDisplay(display);
}

// Both windows of a picture that fits open at its size and apart, wholly on the
// 1920 x 1200 screen of the test's display (no window manager): side by side when
// two fit across, one above the other when only that fits.
TEST(Windows, TheTwoWindowsOfAPictureThatFitsOpenApartOnTheScreen) {
    XDisplay* display = openTestDisplay();
    ASSERT_NE(display, nullptr)
        << "no display of its own: Xvfb (scripts/install-deps.sh) did not start";
    Picture wide{1200, 160, {}};
    for (int y = 0; y < wide.height; ++y) {
        for (int x = 0; x < wide.width; ++x) {
            const uint8_t value = (x / 50 + y / 40) % 2 == 0 ? 0 : 255;
            wide.rgb.insert(wide.rgb.end(), {value, value, value});
        }
    }
    struct Case {
        std::string name;
        Picture picture;
    };
    for (const Case& c : {Case{"small: side by side", orientationPicture()},
                          Case{"wide: one above the other", wide}}) {
        SCOPED_TRACE(c.name);
        fs::path path = scratchPath("apart.ppm");
        writePpm(path, c.picture);
        ChildProcess child;
        ASSERT_TRUE(startWindowed(child, {"--backend", "cpu", path.string()}));
        XWindow source = waitForWindow(display, "Source image", child.pid);
        XWindow pavement = waitForWindow(display, "Portuguese pavement", child.pid);
        ASSERT_NE(source, 0u) << child.output();
        ASSERT_NE(pavement, 0u) << child.output();
        const WindowGeometry a = windowGeometry(display, source);
        const WindowGeometry b = windowGeometry(display, pavement);
        for (const WindowGeometry& g : {a, b}) {
            EXPECT_EQ(g.width, c.picture.width);
            EXPECT_EQ(g.height, c.picture.height);
            EXPECT_GE(g.x, 0);
            EXPECT_GE(g.y, 0);
            EXPECT_LE(g.x + g.width, 1920);
            EXPECT_LE(g.y + g.height, 1200);
        }
        const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                           b.y + b.height <= a.y;
        EXPECT_TRUE(apart) << "source at " << a.x << "," << a.y << ", pavement at " << b.x << ","
                           << b.y;
        sendDeleteWindow(display, pavement);
        EXPECT_TRUE(endedWithZero(child));
        fs::remove(path);
    }
    closeTestDisplay(display);
}

// q, Esc, Ctrl+Q and Ctrl+W, in either window, end the program as closing a window
// does: status 0, nothing more on the console.
TEST(Windows, QEscapeAndCtrlQOrWEndTheProgramWithStatusZeroAsClosingDoes) {
    XDisplay* display = openTestDisplay();
    ASSERT_NE(display, nullptr)
        << "no display of its own: Xvfb (scripts/install-deps.sh) did not start";
    fs::path path = scratchPath("quit.ppm");
    writePpm(path, orientationPicture());
    struct Case {
        std::string key;
        bool withControl;
        std::string title;
    };
    for (const Case& c :
         {Case{"q", false, "Source image"}, Case{"Escape", false, "Portuguese pavement"},
          Case{"Escape", false, "Source image"}, Case{"q", false, "Portuguese pavement"},
          Case{"q", true, "Portuguese pavement"}, Case{"w", true, "Source image"}}) {
        SCOPED_TRACE((c.withControl ? "Ctrl+" : "") + c.key + " in " + c.title);
        ChildProcess child;
        ASSERT_TRUE(startWindowed(child, {"--backend", "cpu", path.string()}));
        XWindow window = waitForWindow(display, c.title, child.pid);
        ASSERT_NE(window, 0u) << child.output();
        sendKey(display, window, c.key, c.withControl);
        ASSERT_TRUE(endedWithZero(child));
        EXPECT_TRUE(child.out.ends_with("Mosaico digital criado!\n\n")) << child.out;
        EXPECT_EQ(child.err, "");
    }
    fs::remove(path);
    closeTestDisplay(display);
}

// s saves the whole pavement beside the picture, named after it and the seed the
// clock gave, never over a file saved before; that seed given back with --seed lays
// the same pavement, and the CSV names it too.
TEST(Windows, SSavesThePavementUnderItsSeedAndTheSeedLaysItAgain) {
    XDisplay* display = openTestDisplay();
    ASSERT_NE(display, nullptr)
        << "no display of its own: Xvfb (scripts/install-deps.sh) did not start";
    ScratchFolder folder;
    const fs::path picture = folder.path / "quadro.ppm";
    writePpm(picture, orientationPicture());

    ChildProcess child;
    ASSERT_TRUE(startWindowed(child, {"--backend", "cpu", picture.string()}));
    XWindow pavement = waitForWindow(display, "Portuguese pavement", child.pid);
    ASSERT_NE(pavement, 0u) << child.output();
    sendKey(display, pavement, "s");
    ASSERT_TRUE(waitForOutput(child, " o refaz)\n", windowTimeout)) << child.output();
    const std::size_t at = child.out.find("(semente ");
    ASSERT_NE(at, std::string::npos) << child.out;
    const std::string seed = std::to_string(std::stoul(child.out.substr(at + 9)));
    const std::string stem = (folder.path / ("quadro-semente-" + seed)).string();
    EXPECT_NE(child.out.find("Pavimento gravado em " + stem + ".png, " + stem + ".svg e " + stem +
                             ".csv (semente " + seed + ": --seed " + seed + " o refaz)\n"),
              std::string::npos)
        << child.out;
    // Again: new names, the first files left as they are.
    const std::string firstSvg = fileBytes(stem + ".svg");
    // The first save's thread may not have ended yet when its line is printed: an s
    // that comes meanwhile is told so, and is pressed again.
    const std::string busy = "Uma gravacao ainda esta em curso";
    const auto told = [&] {
        std::size_t count = 0;
        for (std::size_t at = child.out.find(busy); at != std::string::npos;
             at = child.out.find(busy, at + 1))
            ++count;
        return count;
    };
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(windowTimeout);
    bool savedAgain = false;
    while (!savedAgain) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << child.output();
        const std::size_t before = told();
        sendKey(display, pavement, "s");
        while (!savedAgain && told() == before && std::chrono::steady_clock::now() < deadline) {
            waitForOutput(child, "\nnothing the program writes", 0.05);
            savedAgain = child.out.find(stem + "-2.csv") != std::string::npos;
        }
    }
    sendKey(display, pavement, "q");
    EXPECT_TRUE(endedWithZero(child));
    EXPECT_EQ(fileBytes(stem + ".svg"), firstSvg);
    EXPECT_EQ(fileBytes(stem + "-2.svg"), firstSvg);

    ProgramRun again = runProgram({"--seed", seed, "--backend", "cpu", "-o", folder / "again.png",
                                   "-o", folder / "again.svg", picture.string()},
                                  buildTimeout);
    ASSERT_EQ(again.status, std::optional<int>(0)) << again.output();
    const PngPixels saved = readPng(stem + ".png"), laidAgain = readPng(folder / "again.png");
    EXPECT_EQ(saved.width, 96);
    EXPECT_EQ(saved.height, 72);
    EXPECT_TRUE(saved.rgb == laidAgain.rgb) << "the seed did not lay the same pavement";
    EXPECT_EQ(firstSvg, fileBytes(folder / "again.svg"));

    std::ifstream csv(stem + ".csv");
    std::string header, row;
    std::getline(csv, header);
    std::getline(csv, row);
    EXPECT_EQ(header, "id,x,y,angulo,aspecto,cor,area,vertices,semente");
    EXPECT_TRUE(row.starts_with("0,") && row.ends_with("," + seed)) << row;
    closeTestDisplay(display);
}

// A save of 160,000 stones takes a good part of a second: s starts it and the
// windows answer meanwhile, so a second s is told a save is running, and q waits
// for the files to be whole. Should the machine finish the save before the next key,
// the second s saves again instead and q has nothing to wait for; either way every
// file listed is whole once the program has ended.
TEST(Windows, SavingLeavesTheWindowsAnsweringAndTheEndWaitsForTheFiles) {
    XDisplay* display = openTestDisplay();
    ASSERT_NE(display, nullptr)
        << "no display of its own: Xvfb (scripts/install-deps.sh) did not start";
    ScratchFolder folder;
    const fs::path picture = folder.path / "anel.ppm";
    writeRingPpm(picture.string(), 800, 800);

    ChildProcess child;
    ASSERT_TRUE(
        startWindowed(child, {"--seed", "5", "--stone-size", "1", "--backend", "cpu", picture}));
    XWindow pavement = waitForWindow(display, "Portuguese pavement", child.pid);
    ASSERT_NE(pavement, 0u) << child.output();
    for (const char* key : {"s", "s", "q"}) sendKey(display, pavement, key);
    EXPECT_TRUE(endedWithZero(child));

    const std::string stem = (folder.path / "anel-semente-5").string();
    const std::string saved = "Pavimento gravado em " + stem + ".png, " + stem + ".svg e " + stem +
                              ".csv (semente 5: --seed 5 o refaz)\n";
    const std::string told =
        "Uma gravacao ainda esta em curso; tecle s de novo quando ela terminar.\n";
    const std::size_t savedAt = child.out.find(saved);
    ASSERT_NE(savedAt, std::string::npos) << child.out;
    const std::size_t toldAt = child.out.find(told);
    if (toldAt != std::string::npos) {
        EXPECT_LT(toldAt, savedAt) << child.out;
    } else {
        EXPECT_NE(child.out.find(stem + "-2.csv"), std::string::npos) << child.out;
    }
    const std::size_t waitedAt = child.out.find("Aguardando o fim da gravacao...\n");
    if (waitedAt != std::string::npos) {
        EXPECT_LT(waitedAt, child.out.rfind("Pavimento gravado em ")) << child.out;
    }
    EXPECT_TRUE(toldAt != std::string::npos || waitedAt == std::string::npos)
        << "q waited for a save, yet the second s found none running\n"
        << child.out;

    for (const std::string& copy : {stem, stem + "-2"}) {
        if (child.out.find(copy + ".csv ") == std::string::npos) continue;
        SCOPED_TRACE(copy);
        const PngPixels png = readPng(copy + ".png");
        EXPECT_EQ(png.width, 800);
        EXPECT_EQ(png.height, 800);
        EXPECT_TRUE(fileBytes(copy + ".svg").ends_with("</svg>\n"));
        const std::string csv = fileBytes(copy + ".csv");
        EXPECT_TRUE(csv.ends_with(",5\n"))
            << csv.substr(csv.size() - std::min<std::size_t>(80, csv.size()));
    }
    closeTestDisplay(display);
}

// Refused from the stone count, before any window: no display is given at all.
TEST(Windows, RefusePicturesWithoutStonesOrWithTooManyBeforeAnyWindow) {
    struct Case {
        std::string name;
        int width, height;
        std::string stoneSize;
        std::string message;
    };
    for (const Case& c :
         {Case{"too small", 4, 15, "4", "Imagem pequena demais: nela nao cabe nenhuma pedra.\n"},
          Case{"too many stones", 2048, 2048, "0.25",
               "Imagem grande demais: o mosaico teria 16777216 pedras e o maximo e 16000000"}}) {
        SCOPED_TRACE(c.name);
        fs::path path = scratchPath("refused.ppm");
        writePpm(path, Picture{c.width, c.height,
                               std::vector<uint8_t>(3 * std::size_t(c.width) * c.height, 255)});
        ChildProcess child;
        ASSERT_TRUE(startChild(child, program, {"--stone-size", c.stoneSize, path.string()},
                               {"DISPLAY", "WAYLAND_DISPLAY"}));
        std::optional<int> status = waitForExit(child, 60.0);
        fs::remove(path);
        ASSERT_TRUE(status.has_value()) << child.output();
        EXPECT_EQ(*status, 1);
        EXPECT_NE(child.output().find(c.message), std::string::npos) << child.output();
        EXPECT_EQ(child.output().find("Mosaico digital criado!"), std::string::npos);
    }
}

}  // namespace
