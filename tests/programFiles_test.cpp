// The program end to end with its output options: the pavement files read back
// against the picture, the same seed giving the same bytes, and bad options or
// paths refused with a message, their status and nothing written or computed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "childProcess.h"
#include "image/loadImage.h"
#include "pavementFiles.h"
#include "ringPicture.h"
#include "x11Window.h"

namespace {

const std::string program = TESSELMAR_PROGRAM;
const std::string example = std::string(TESSELMAR_EXAMPLES) + "/tesselmar.png";
// The number printed after `label` in a summary (0 without one).
double summaryNumber(const std::string& out, const std::string& label) {
    const std::size_t at = out.find(label);
    return at == std::string::npos ? 0.0 : std::atof(out.c_str() + at + label.size());
}

bool nearAnEdge(const PngPixels& png, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int nx = std::clamp(x + dx, 0, png.width - 1),
                ny = std::clamp(y + dy, 0, png.height - 1);
            if (png.at(nx, ny) != png.at(x, y)) return true;
        }
    return false;
}

// One run writing every kind of file, shared by the tests that read them back.
class ProgramFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new ScratchFolder;
        run = new ProgramRun(runWithoutDisplay(
            {"--seed", "5", "--backend", "cpu", "-o", *folder / "p.svg", "-o", *folder / "p.png",
             "-o", *folder / "p.pdf", "--stones", *folder / "s.csv", example}));
    }
    static void TearDownTestSuite() {
        delete run;
        delete folder;
    }
    void SetUp() override { ASSERT_EQ(run->status, 0) << run->output(); }
    static ScratchFolder* folder;
    static ProgramRun* run;
};
ScratchFolder* ProgramFiles::folder = nullptr;
ProgramRun* ProgramFiles::run = nullptr;

TEST_F(ProgramFiles, SvgAndCsvDescribeTheSameStones) {
    std::vector<XmlElement> elements = xmlElements(fileBytes(*folder / "p.svg"));
    ASSERT_EQ(elementsNamed(elements, "svg").size(), 1u);
    EXPECT_EQ(elementsNamed(elements, "svg")[0].attributes["viewBox"], "0 0 512 384");
    EXPECT_EQ(elementsNamed(elements, "rect").size(), 1u);

    std::string csv = fileBytes(*folder / "s.csv");
    int rows = 0, polygons = 0, white = 0;
    for (std::size_t at = csv.find('\n'); at + 1 < csv.size(); at = csv.find('\n', at + 1)) {
        std::size_t lineEnd = csv.find('\n', at + 1);
        std::string line = csv.substr(at + 1, lineEnd - at - 1);
        ++rows;
        polygons += std::stoi(line.substr(line.rfind(',') + 1)) >= 3;
        white += line.find(",branco,") != std::string::npos;
    }
    // Of the 512 x 384 / 64 stones scattered, those that lost every pixel are laid
    // nowhere: the table, the summary and the drawing count the same others.
    EXPECT_LT(rows, 3072);
    EXPECT_GT(rows, 3000);
    EXPECT_EQ(polygons, rows);
    EXPECT_NE(run->output().find("Pedras: " + std::to_string(rows) + "\n"), std::string::npos)
        << run->output();

    std::vector<XmlElement> paths = elementsNamed(elements, "path");
    EXPECT_EQ(static_cast<int>(paths.size()), rows);
    int whitePaths = 0;
    for (const XmlElement& path : paths) {
        std::string fill = svgFill(path);
        EXPECT_TRUE(fill == "#000000" || fill == "#ffffff") << fill;
        whitePaths += fill == "#ffffff";
    }
    EXPECT_GT(whitePaths, 0);
    EXPECT_EQ(whitePaths, white);
}

TEST_F(ProgramFiles, PngShowsThePictureInThreeColours) {
    PngPixels png = readPng(*folder / "p.png");
    ASSERT_EQ(png.width, 512);
    ASSERT_EQ(png.height, 384);
    RgbImage picture = readImageFile(example).image;
    int offColour = 0, covered = 0, matching = 0;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) {
            uint32_t colour = png.at(x, y);
            if (!nearAnEdge(png, x, y) && colour != pngBlack && colour != pngWhite &&
                colour != pngGrey)
                ++offColour;
            if (colour != pngBlack && colour != pngWhite) continue;
            ++covered;
            matching += (colour == pngWhite) == isWhite(picture, x, png.height - 1 - y);
        }
    EXPECT_EQ(offColour, 0);
    EXPECT_GT(covered, png.width * png.height / 3);
    EXPECT_GE(matching, 0.95 * covered) << matching << " of " << covered;
}

TEST_F(ProgramFiles, PdfIsOnePageOfThePictureSize) {
    std::string pdf = fileBytes(*folder / "p.pdf");
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_NE(pdf.find("/Count 1"), std::string::npos);
    EXPECT_NE(pdf.find("/MediaBox [ 0 0 512 384 ]"), std::string::npos);
}

TEST_F(ProgramFiles, SameSeedGivesIdenticalBytes) {
    ScratchFolder again;
    // Other outputs in another order: each file's bytes depend on the seed alone.
    ProgramRun second =
        runWithoutDisplay({"--seed", "5", "--backend", "cpu", "--stones", again / "s.csv", "-o",
                           again / "p.pdf", "-o", again / "p.png", "-o", again / "p.svg", example});
    ASSERT_EQ(second.status, 0) << second.output();
    for (const char* name : {"p.svg", "p.png", "p.pdf", "s.csv"})
        EXPECT_TRUE(fileBytes(*folder / name) == fileBytes(again / name)) << name << " differs";
}

// A 128 x 96 ring planned as 2.5 m wide in 5 cm stones: 1.28-pixel stones, as fine as
// the example's at 10 m, 1,875 of them scattered on 4.6875 m2, and the summary and the
// CSV in metres. The summary counts the stones laid, as the CSV lists them.
TEST(ProgramRealUnits, SummaryAndCsvInMetres) {
    ScratchFolder folder;
    writeRingPpm(folder / "ring.ppm", 128, 96);
    ProgramRun run = runWithoutDisplay({"--seed", "3", "--backend", "cpu", "--pavement-width",
                                        "2.5m", "--stone-spacing", "5cm", "--stones",
                                        folder / "s.csv", folder / "ring.ppm"});
    ASSERT_EQ(run.status, 0) << run.output();
    for (const char* line : {"Pavimento: 2.500 m x 1.875 m, area 4.688 m2\n",
                             "Espacamento das pedras: 5.00 cm (2.560 pixels)\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "in\n" << run.out;
    // The stones laid: at most the 1,875 scattered, any that lost every pixel left out.
    const auto laid = static_cast<int>(summaryNumber(run.out, "Pedras: "));
    EXPECT_GT(laid, 0.99 * 1875);
    EXPECT_LE(laid, 1875);
    EXPECT_NEAR(summaryNumber(run.out, "Pedras por m2: "), laid / 4.6875, 0.05);

    std::istringstream csv(fileBytes(folder / "s.csv"));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "id,x,y,angulo,aspecto,cor,area,vertices,x_m,y_m,area_m2");
    double stoneArea = 0.0;
    int rows = 0;
    while (std::getline(csv, line)) {
        std::vector<double> v;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');)
            v.push_back(std::atof(cell.c_str()));
        ASSERT_EQ(v.size(), 11u) << line;
        const double metresPerPixel = 2.5 / 128.0;
        EXPECT_NEAR(v[8], v[1] * metresPerPixel, 2e-5) << line;
        EXPECT_NEAR(v[9], v[2] * metresPerPixel, 2e-5) << line;
        EXPECT_NEAR(v[10], v[6] * metresPerPixel * metresPerPixel, 1e-6) << line;
        stoneArea += v[10];
        ++rows;
    }
    EXPECT_EQ(rows, laid);
    // The stones and their joints share the pavement.
    EXPECT_LT(stoneArea, 4.6875);
    EXPECT_GT(stoneArea, 0.5 * 4.6875);
}

// A plain white picture of the given size, as a binary PPM.
void writeWhitePpm(const std::string& path, int width, int height) {
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << width << " " << height << "\n255\n";
    std::string pixels(3 * static_cast<std::size_t>(width) * height, '\xff');
    file.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
}

// 512 x 512 at stone size 1: 65,536 stones, one more than 16-bit label ids could
// tell apart from the background. Every stone laid keeps an id, a row and an outline.
TEST(ProgramManyStones, StoneSizeOneOnA512PictureGivesEveryStoneItsOwnId) {
    ScratchFolder folder;
    std::string picture = folder / "ring.ppm";
    {
        std::ofstream file(picture, std::ios::binary);
        file << "P6\n512 512\n255\n";
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x) {
                double d = std::hypot(x - 256.0, y - 256.0);
                char value = d > 60 && d < 150 ? '\0' : '\xff';
                file << value << value << value;
            }
    }
    ProgramRun run =
        runWithoutDisplay({"--seed", "3", "--backend", "cpu", "--stone-size", "1", "-o",
                           folder / "p.png", "--stones", folder / "s.csv", picture});
    ASSERT_EQ(run.status, 0) << run.output();
    EXPECT_EQ(readPng(folder / "p.png").width, 512);

    std::istringstream csv(fileBytes(folder / "s.csv"));
    std::string line;
    std::getline(csv, line);
    int rows = 0, polygons = 0;
    while (std::getline(csv, line)) {
        ASSERT_EQ(line.substr(0, line.find(',')), std::to_string(rows)) << "ids in order";
        polygons += std::stoi(line.substr(line.rfind(',') + 1)) >= 3;
        ++rows;
    }
    // Stones of four pixels: a few own no pixel or too few for a polygon, and are
    // left out of the table and the count.
    EXPECT_EQ(polygons, rows);
    EXPECT_GT(rows, 65536 * 8 / 10);
    EXPECT_NE(run.output().find("Pedras: " + std::to_string(rows) + "\n"), std::string::npos)
        << run.output();
}

TEST(ProgramRefusals, BadUseEndsEarlyWithItsStatusAndWritesNothing) {
    ScratchFolder folder;
    std::string picture = folder / "white.ppm";
    writeWhitePpm(picture, 64, 64);
    { std::ofstream(folder / "plain.txt") << "x"; }
    const std::vector<std::string> before = {"plain.txt", "white.ppm"};
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {"unknown option", {"--frobnicate", picture}, 2, "--frobnicate"},
        {"missing value", {picture, "-o"}, 2, "--output"},
        {"seed out of range",
         {"--seed", "99999999999", "-o", folder / "a.svg", picture},
         2,
         "--seed"},
        {"bad backend", {"--backend", "metal", "-o", folder / "a.svg", picture}, 2, "--backend"},
        {"stone size zero",
         {"--stone-size", "0", "-o", folder / "a.svg", picture},
         2,
         "--stone-size"},
        {"scale too large", {"--scale", "1000", "-o", folder / "a.png", picture}, 2, "--scale"},
        {"extension we do not write",
         {"-o", folder / "a.svg", "-o", folder / "a.gif", picture},
         1,
         "a.gif"},
        {"folder missing", {"-o", folder / "none/a.svg", picture}, 1, "nao existe"},
        {"folder is a file", {"-o", folder / "plain.txt/a.png", picture}, 1, "nao e uma pasta"},
        {"stones not csv", {"--stones", folder / "s.txt", picture}, 1, "s.txt"},
        {"stones folder missing",
         {"-o", folder / "a.svg", "--stones", folder / "none/s.csv", picture},
         1,
         "nao existe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run = runWithoutDisplay(c.args);
        ASSERT_TRUE(run.status.has_value()) << run.output();
        EXPECT_EQ(*run.status, c.status) << run.output();
        EXPECT_NE(run.output().find(c.message), std::string::npos) << run.output();
        // Refused before the picture is read: nothing computed, nothing written.
        EXPECT_EQ(run.output().find("Mosaico sendo criado"), std::string::npos) << run.output();
        EXPECT_EQ(folder.names().size(), before.size());
    }
}

TEST(ProgramRefusals, ThePictureIsNeverOverwritten) {
    ScratchFolder folder;
    writeWhitePpm(folder / "in.png", 64, 64);  // the reader goes by the bytes, not the name
    writeWhitePpm(folder / "in.csv", 64, 64);
    std::filesystem::create_symlink(folder / "in.png", folder / "symbolic.png");
    std::filesystem::create_hard_link(folder / "in.png", folder / "hard.svg");
    const std::string bytes = fileBytes(folder / "in.png");
    const std::vector<std::string> before = folder.names();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string named;
    } cases[] = {
        {"the picture itself", {"-o", folder / "in.png", folder / "in.png"}, folder / "in.png"},
        {"through a symbolic link",
         {"-o", folder / "a.svg", "-o", folder / "symbolic.png", folder / "in.png"},
         folder / "symbolic.png"},
        {"through a hard link",
         {"-o", folder / "hard.svg", folder / "in.png"},
         folder / "hard.svg"},
        {"as the stones file",
         {"--stones", folder / "in.csv", folder / "in.csv"},
         folder / "in.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run = runWithoutDisplay(c.args);
        EXPECT_EQ(run.status, 1) << run.output();
        EXPECT_NE(run.output().find(c.named), std::string::npos) << run.output();
        EXPECT_EQ(run.output().find("Mosaico sendo criado"), std::string::npos) << run.output();
        EXPECT_EQ(fileBytes(folder / "in.png"), bytes);
        EXPECT_EQ(folder.names().size(), before.size());
    }
}

// A 200 x 150 white picture with one black bar 8 pixels wide, as a binary PPM.
void writeBarPpm(const std::string& path) {
    std::ofstream file(path, std::ios::binary);
    file << "P6\n200 150\n255\n";
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool bar = y >= 70 && y < 78 && x >= 20 && x < 180;
            file << std::string(3, bar ? '\0' : '\xff');
        }
}

// An 8-pixel bar asks for 2-pixel stones: two 4-pixel spacings across it.
TEST(ProgramAutoStoneSize, ChoosesFromTheNarrowestStrokeAndSaysSo) {
    ScratchFolder folder;
    std::string picture = folder / "bar.ppm";
    writeBarPpm(picture);
    ProgramRun run = runWithoutDisplay({"--seed", "2", "--backend", "cpu", "--stone-size", "auto",
                                        "--stones", folder / "s.csv", picture});
    ASSERT_EQ(run.status, 0) << run.output();
    EXPECT_NE(run.out.find("Tamanho das pedras: 2 pixels, para o traco mais fino de 8 pixels.\n"),
              std::string::npos)
        << run.out;
    // 200 x 150 pixels at stone size 2 scatter 1,875 stones; the table and the count
    // leave out the few that lost every pixel.
    const std::string csv = fileBytes(folder / "s.csv");
    const auto rows = std::count(csv.begin(), csv.end(), '\n') - 1;
    EXPECT_LE(rows, 1875);
    EXPECT_GT(rows, 1800);
    EXPECT_NE(run.out.find("Pedras: " + std::to_string(rows) + "\n"), std::string::npos) << run.out;
}

// The bar on a 2 m pavement is 8 cm wide: 4-pixel stones, 8 cm apart, are too coarse
// for it; 2-pixel stones, or the size auto chooses, draw it.
TEST(ProgramRealUnits, WarnsOfStrokesNarrowerThanTwoStones) {
    ScratchFolder folder;
    std::string picture = folder / "bar.ppm";
    writeBarPpm(picture);
    const std::string warning =
        "Aviso: o traco mais fino da imagem tera 8.0 cm de largura, menos que duas pedras "
        "(16.0 cm)";
    struct Case {
        const char* size;
        bool warns;
    } cases[] = {{"4", true}, {"2", false}, {"auto", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ProgramRun run =
            runWithoutDisplay({"--seed", "2", "--backend", "cpu", "--pavement-width", "2m",
                               "--stone-size", c.size, "--stones", folder / "s.csv", picture});
        ASSERT_EQ(run.status, 0) << run.output();
        EXPECT_EQ(run.out.find(c.warns ? warning : "Aviso") != std::string::npos, c.warns)
            << run.out;
    }
}

TEST(ProgramRefusals, StoneSizesFromRealUnitsOutOfRangeAreRefused) {
    ScratchFolder folder;
    std::string picture = folder / "white.ppm";
    writeWhitePpm(picture, 64, 64);
    std::string large = folder / "large.ppm";
    writeWhitePpm(large, 2048, 1024);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string message;
        const std::string& picture;
    } cases[] = {
        // The picture's 64 pixels span 1 m. Stones 10 m apart would be 320 pixels
        // apart, beyond the largest size; 1,5 m apart, 48 pixels, and the picture has
        // no room for one; 1 mm apart, 0.032 pixels, a size of 0.016, below the finest.
        {"stones too large", {"--pavement-width", "1m", "--stone-spacing", "10m"}, "64", picture},
        {"stones too small",
         {"--pavement-width", "1m", "--stone-spacing", "1mm"},
         "0,125",
         picture},
        {"no stone fits",
         {"--pavement-width", "1m", "--stone-spacing", "1,5m"},
         "nenhuma pedra",
         picture},
        // 2048 pixels over 10 m, stones 1.6 mm apart: 0.16-pixel stones, laid on the
        // picture resampled four times, 19.5 million of them.
        {"too many stones",
         {"--pavement-width", "10m", "--stone-spacing", "1,6mm"},
         "16000000",
         large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        for (std::string extra : {std::string("-o"), folder / "a.svg", c.picture})
            args.push_back(extra);
        ProgramRun run = runWithoutDisplay(args);
        EXPECT_EQ(run.status, 1) << run.output();
        EXPECT_NE(run.output().find(c.message), std::string::npos) << run.output();
        EXPECT_EQ(run.output().find("Mosaico digital criado"), std::string::npos) << run.output();
        std::vector<std::string> names = folder.names();
        EXPECT_EQ(std::count(names.begin(), names.end(), "a.svg"), 0);
    }
}

TEST(ProgramRefusals, PngBeyondThePixelBudgetIsRefusedBeforeTheMosaic) {
    ScratchFolder folder;
    std::string picture = folder / "white.ppm";
    writeWhitePpm(picture, 1024, 1024);
    ProgramRun run = runWithoutDisplay(
        {"--scale", "12", "-o", folder / "big.png", "-o", folder / "big.svg", picture});
    ASSERT_EQ(run.status, 1) << run.output();
    EXPECT_NE(run.output().find("--scale"), std::string::npos) << run.output();
    EXPECT_EQ(run.output().find("Mosaico digital criado"), std::string::npos) << run.output();
    EXPECT_EQ(folder.names(), std::vector<std::string>{"white.ppm"});
}

TEST(ProgramRefusals, StonesAloneWriteNoWindow) {
    ScratchFolder folder;
    std::string picture = folder / "white.ppm";
    writeWhitePpm(picture, 64, 64);
    // With a display at hand the program must still not open one.
    ChildProcess child;
    ASSERT_TRUE(startChild(child, program, {"--seed", "1", "--stones", folder / "s.csv", picture}));
    ASSERT_EQ(waitForExit(child, 60.0), 0) << child.output();
    EXPECT_NE(child.output().find("Pedras: 64"), std::string::npos) << child.output();
    EXPECT_TRUE(std::filesystem::exists(folder / "s.csv"));
}

// Pixels where the window and the PNG disagree away from the PNG's edges.
int differencesOffEdges(const WindowCapture& capture, const PngPixels& png) {
    int count = 0;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) {
            const uint8_t* rgb = &capture.rgb[3 * (static_cast<std::size_t>(y) * png.width + x)];
            uint32_t shown = uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
            count += shown != png.at(x, y) && !nearAnEdge(png, x, y);
        }
    return count;
}

TEST(ProgramWindowAndFile, PavementWindowAndPngAgreeOffTheEdges) {
    XDisplay* display = openTestDisplay();
    ASSERT_NE(display, nullptr)
        << "no display of its own: Xvfb (scripts/install-deps.sh) did not start";
    const std::string colours = std::string(TESSELMAR_EXAMPLES) + "/colours.png";
    // Black and white, and stones of a palette's colours.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{example},
          {"--palette", "branco,azul,amarelo,vermelho,preto", colours}}) {
        SCOPED_TRACE(args.back());
        ScratchFolder folder;
        std::vector<std::string> fileArgs = {"--seed", "9",  "--backend",
                                             "cpu",    "-o", folder / "p.png"};
        fileArgs.insert(fileArgs.end(), args.begin(), args.end());
        ProgramRun file = runWithoutDisplay(fileArgs);
        ASSERT_EQ(file.status, 0) << file.output();
        PngPixels png = readPng(folder / "p.png");

        std::vector<std::string> windowArgs = {"--seed", "9", "--backend", "cpu"};
        windowArgs.insert(windowArgs.end(), args.begin(), args.end());
        ChildProcess child;
        ASSERT_TRUE(startChild(child, program, windowArgs));
        ASSERT_TRUE(waitForOutput(child, "Mosaico digital criado!", programRunTimeout))
            << child.output();
        XWindow pavement = 0;
        WindowCapture capture;
        int differences = -1;
        // Until the window is found, placed on the screen and redrawn there.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (differences != 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (!pavement &&
                (pavement = findWindowByTitle(display, "Portuguese pavement", child.pid)))
                placeWindow(display, pavement, 0, 0);
            if (!pavement) continue;
            capture = captureWindow(display, pavement);
            if (capture.width == png.width && capture.height == png.height)
                differences = differencesOffEdges(capture, png);
        }
        EXPECT_EQ(differences, 0) << "window " << capture.width << "x" << capture.height;
        if (pavement) sendDeleteWindow(display, pavement);
        EXPECT_EQ(waitForExit(child, 20.0), 0) << child.output();
    }
    closeTestDisplay(display);
}

}  // namespace
