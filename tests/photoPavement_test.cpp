// Pavements of photographs: the threshold and the resampling in the pipeline, the
// pavement of a resampled run brought back to the picture's own frame (points,
// sizes, real units), and the program run end to end on a grey picture.
#include <gtest/gtest.h>

#include <stdio.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/makePavement.h"
#include "childProcess.h"
#include "image/resample.h"
#include "image/threshold.h"
#include "inProcessPavement.h"
#include "layout/scatterStones.h"
#include "litSheet.h"
#include "output/stoneData.h"
#include "pavementFiles.h"

namespace {

void setGrey(RgbImage& picture, int col, int row, uint8_t value) {
    for (int c = 0; c < 3; ++c) picture.data[3 * pixelIndex(picture.width, col, row) + c] = value;
}

// Black figures on white: a disc, two bars and a thin ring.
RgbImage figures(int width = 64, int height = 48) {
    RgbImage picture{width, height, std::vector<uint8_t>(3 * pixelIndex(width, 0, height), 255)};
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            const double disc = std::hypot(col - 18.0, row - 24.0);
            const bool bar = (col >= 38 && col < 41) || (row >= 6 && row < 8 && col > 36);
            const double ring = std::hypot(col - 52.0, row - 30.0);
            if (disc < 10.0 || bar || (ring > 6.0 && ring < 8.0)) setGrey(picture, col, row, 0);
        }
    return picture;
}

Options runOptions(float stoneSize, std::optional<ThresholdRequest> threshold = std::nullopt) {
    Options options;
    options.seed = 3;
    options.backend = BackendChoice::cpu;
    options.stoneSize = stoneSize;
    options.stoneSizeGiven = true;
    options.threshold = threshold;
    return options;
}

// A run at 0.25 is the run at 0.5 on the picture resampled twice, every point halved:
// the same stones (the same draws of the same seed), in the picture's own frame; in
// both, the ones that ended without an outline are left out.
TEST(PhotoPavement, ResampledRunComesBackToThePicturesFrame) {
    const RgbImage picture = figures();
    const Pavement fine = makePavement(picture, runOptions(0.25f));
    const Pavement twice = makePavement(*resamplePicture(picture, 2), runOptions(0.5f));
    EXPECT_EQ(fine.width, 64);
    EXPECT_EQ(fine.height, 48);
    const std::vector<PavementStone>& laid = twice.stones;
    ASSERT_EQ(fine.stones.size(), laid.size());
    EXPECT_LT(laid.size(), stoneCountFor(64, 48, 0.25f));
    EXPECT_GT(laid.size(), stoneCountFor(64, 48, 0.25f) / 3);
    ASSERT_EQ(fine.points.size(), twice.points.size());
    for (std::size_t i = 0; i < fine.points.size(); ++i) {
        ASSERT_EQ(fine.points[i].x * 2, twice.points[i].x) << i;
        ASSERT_EQ(fine.points[i].y * 2, twice.points[i].y) << i;
    }
    for (std::size_t i = 0; i < laid.size(); ++i) {
        const PavementStone& stone = fine.stones[i];
        ASSERT_EQ(stone.centre.x * 2, laid[i].centre.x) << i;
        ASSERT_EQ(stone.centre.y * 2, laid[i].centre.y) << i;
        EXPECT_EQ(stone.colour, laid[i].colour) << i;
        EXPECT_EQ(stone.firstPoint, laid[i].firstPoint) << i;
    }
    EXPECT_DOUBLE_EQ(fine.tallestStone * 2, twice.tallestStone);

    // Three and four times: every point inside the picture's frame, as many stones as
    // the scatter counts on the resampled picture.
    for (float size : {0.2f, 0.125f}) {
        const int k = resampleFactorFor(size);
        const Pavement pavement = makePavement(picture, runOptions(size));
        EXPECT_EQ(pavement.width, 64);
        EXPECT_LE(stoneCount(pavement), stoneCountFor(64 * k, 48 * k, size * k)) << size;
        EXPECT_GT(stoneCount(pavement), stoneCountFor(64 * k, 48 * k, size * k) / 3) << size;
        for (const Point2& p : pavement.points) {
            ASSERT_GE(p.x, 0.0f);
            ASSERT_LE(p.x, 64.0f);
            ASSERT_GE(p.y, 0.0f);
            ASSERT_LE(p.y, 48.0f);
        }
    }
}

// Real units count the picture's pixels: the pavement keeps its width in metres and
// the stone size in picture pixels.
TEST(PhotoPavement, RealUnitsCountThePicturesPixels) {
    Options options = runOptions(0.25f);
    options.pavementWidth = 6.4;
    const Pavement pavement = makePavement(figures(), options);
    ASSERT_TRUE(pavement.realScale);
    EXPECT_DOUBLE_EQ(pavement.realScale->metresPerPixel, 0.1);
    EXPECT_FLOAT_EQ(pavement.realScale->stoneSize, 0.25f);
    char* text = nullptr;
    std::size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    printStoneSummary(pavement, out);
    std::fclose(out);
    const std::string summary(text, size);
    std::free(text);
    EXPECT_NE(summary.find("Pavimento: 6.400 m x 4.800 m, area 30.720 m2\n"), std::string::npos)
        << summary;
    EXPECT_NE(summary.find("Espacamento das pedras: 5.00 cm (0.500 pixels)"), std::string::npos)
        << summary;
}

// The share of stones whose colour is the ink's (or the paper's) under their centre.
double stonesOnTheirInk(const Pavement& pavement, const LitSheet& sheet) {
    int right = 0;
    for (int32_t i = 0; i < stoneCount(pavement); ++i) {
        const PixelPlace at = pixelUnder(pavement.stones[i].centre.x, pavement.stones[i].centre.y,
                                         sheet.picture.width, sheet.picture.height);
        const bool ink = sheet.ink[pixelIndex(sheet.picture.width, at.col, at.row)];
        right += (pavement.stones[i].colour == 0) == ink;
    }
    return static_cast<double>(right) / stoneCount(pavement);
}

TEST(PhotoPavement, LocalThresholdLaysTheInkThePlainRuleLoses) {
    const LitSheet sheet = gradientLitSheet();
    const Pavement plain = makePavement(sheet.picture, runOptions(1.0f));
    const Pavement local =
        makePavement(sheet.picture, runOptions(1.0f, ThresholdRequest{ThresholdMode::local}));
    EXPECT_LT(stonesOnTheirInk(plain, sheet), 0.8);
    EXPECT_GT(stonesOnTheirInk(local, sheet), 0.95);
    EXPECT_TRUE(local.blackAndWhite);
}

// With --threshold auto, as many black stones as the picture has pixels at or below
// Otsu's level, within 3 points.
TEST(PhotoPavement, OtsuStonesFollowOtsusPixels) {
    RgbImage photo{200, 120, std::vector<uint8_t>(3 * 200 * 120)};
    unsigned grain = 11;
    for (int row = 0; row < 120; ++row)
        for (int col = 0; col < 200; ++col) {
            // A hillside: dark ground under a bright sky, a sun, clouds, grain.
            const double sky = 150.0 + 60.0 * row / 120.0 +
                               40.0 * std::exp(-std::hypot(col - 150.0, row - 95.0) / 12.0);
            const double ground = 50.0 + 25.0 * std::sin(col / 9.0) * std::cos(row / 7.0);
            const bool above = row > 50 + 15 * std::sin(col / 30.0);
            grain = grain * 1103515245u + 12345u;
            const double v = (above ? sky : ground) + static_cast<double>(grain >> 16 & 15) - 7.5;
            setGrey(photo, col, row, static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)));
        }
    const LuminanceHistogram histogram = luminanceHistogram(photo);
    const int level = otsuLevel(histogram);
    uint64_t dark = 0;
    for (int v = 0; v <= level; ++v) dark += histogram[v];
    const double darkShare = static_cast<double>(dark) / (200.0 * 120.0);
    for (float size : {2.0f, 0.5f}) {
        const Pavement pavement =
            makePavement(photo, runOptions(size, ThresholdRequest{ThresholdMode::otsu}));
        int black = 0;
        for (const PavementStone& stone : pavement.stones) black += stone.colour == 0;
        EXPECT_NEAR(static_cast<double>(black) / stoneCount(pavement), darkShare, 0.03) << size;
    }
}

// The program on a grey picture, written as a file: the sizes it chose, the SVG's
// view box and every CSV centre in the picture's frame, and the refusals.
TEST(PhotoPavement, ProgramRunsAPhotographInItsOwnFrame) {
    ScratchFolder folder;
    const LitSheet sheet = gradientLitSheet();
    {
        // A plain PPM: no imaging library in this process, whose access hook the
        // in-process runs may already have closed.
        std::ofstream ppm(folder / "sheet.ppm", std::ios::binary);
        ppm << "P6\n160 96\n255\n";
        ppm.write(reinterpret_cast<const char*>(sheet.picture.data.data()),
                  static_cast<std::streamsize>(sheet.picture.data.size()));
    }
    ProgramRun run = runProgram(
        {"--seed", "1", "--backend", "cpu", "--threshold", "local", "--stone-size", "0.25", "-o",
         folder / "p.svg", "--stones", folder / "s.csv", folder / "sheet.ppm"},
        240.0, {"DISPLAY", "WAYLAND_DISPLAY"});
    ASSERT_EQ(run.status, 0) << run.output();
    std::vector<XmlElement> svg = xmlElements(fileBytes(folder / "p.svg"));
    EXPECT_EQ(elementsNamed(svg, "svg")[0].attributes["viewBox"], "0 0 160 96");
    std::istringstream csv(fileBytes(folder / "s.csv"));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "id,x,y,angulo,aspecto,cor,area,vertices");
    int rows = 0;
    double area = 0.0;
    while (std::getline(csv, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
        ASSERT_EQ(fields.size(), 8u) << line;
        const double x = std::stod(fields[1]), y = std::stod(fields[2]);
        ASSERT_TRUE(x >= 0.0 && x <= 160.0 && y >= 0.0 && y <= 96.0) << line;
        area += std::stod(fields[6]);
        ++rows;
    }
    // As many as the scatter counts on the picture resampled twice, less those that
    // ended without an outline.
    EXPECT_LE(rows, stoneCountFor(320, 192, 0.5f));
    EXPECT_GT(rows, stoneCountFor(320, 192, 0.5f) / 3);
    // The stones cover most of the picture, the joints the rest.
    EXPECT_GT(area, 0.4 * 160 * 96);
    EXPECT_LT(area, 160.0 * 96);
    EXPECT_NE(run.out.find("Pedras: " + std::to_string(rows) + "\n"), std::string::npos);

    struct Refusal {
        std::vector<std::string> options;
        std::string named;
    } refusals[] = {
        {{"--threshold", "256"}, "--threshold"},
        {{"--threshold", "medio"}, "--threshold"},
        {{"--stone-size", "0.1"}, "--stone-size"},
        {{"--threshold", "local", "--colors", "3"}, "--threshold"},
    };
    for (const Refusal& r : refusals) {
        std::vector<std::string> args = r.options;
        args.insert(args.end(), {"-o", folder / "q.svg", folder / "sheet.ppm"});
        ProgramRun refused = runProgram(args, 60.0, {"DISPLAY", "WAYLAND_DISPLAY"});
        EXPECT_EQ(refused.status, 2) << r.named;
        EXPECT_NE(refused.err.find(r.named), std::string::npos) << refused.err;
    }
    std::vector<std::string> names = folder.names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "q.svg"), 0);

    // Refused from the header, before any work: stones below 0.125 from real units,
    // and a picture that resampled for its stones would be wider than the reader takes.
    {
        std::ofstream ppm(folder / "wide.ppm", std::ios::binary);
        ppm << "P6\n9000 4\n255\n" << std::string(9000 * 4 * 3, '\xff');
    }
    struct HeaderRefusal {
        std::vector<std::string> options;
        std::string picture, message;
    } headerRefusals[] = {
        {{"--pavement-width", "100m", "--stone-spacing", "1mm"},
         "sheet.ppm",
         "Pedras pequenas demais: --pavement-width e --stone-spacing dao pedras de 0.0008 "
         "pixels nesta imagem e o minimo e 0,125"},
        {{"--stone-size", "0.25"},
         "wide.ppm",
         "Imagem grande demais para pedras tao pequenas: reamostrada 2 vezes, teria 18000 x 8 "
         "pixels"},
    };
    for (const HeaderRefusal& r : headerRefusals) {
        std::vector<std::string> args = r.options;
        args.insert(args.end(), {"-o", folder / "q.svg", folder / r.picture});
        ProgramRun refused = runProgram(args, 60.0, {"DISPLAY", "WAYLAND_DISPLAY"});
        EXPECT_EQ(refused.status, 1) << r.message;
        EXPECT_NE(refused.output().find(r.message), std::string::npos) << refused.output();
    }
}

}  // namespace
