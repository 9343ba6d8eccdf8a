// The stone look: sand that contrasts with every stone, tones that vary within their
// bounds and follow the seed alone, the PNG's and the PDF's stones in those tones over
// unchanged geometry, and the option refused where it draws nothing.
#include "output/stoneLook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "app/options.h"
#include "childProcess.h"
#include "image/loadImage.h"
#include "image/stoneColours.h"
#include "inProcessPavement.h"
#include "output/writePavement.h"
#include "pavementFiles.h"

namespace {

std::vector<StoneColour> palette(const std::string& list) {
    PaletteReading reading = readPalette(list);
    EXPECT_EQ(reading.problem, "") << list;
    return reading.colours;
}

double areaOf(std::span<const Point2> p) {
    double twice = 0.0;
    for (std::size_t k = 0; k < p.size(); ++k) {
        const Point2 a = p[k], b = p[(k + 1) % p.size()];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::fabs(twice) / 2.0;
}

int channel(uint32_t rgb, int k) {
    return static_cast<int>((rgb >> (16 - 8 * k)) & 0xff);
}

// ---- Sand

// Against the tone each colour's stones vary about, the sand gives the contrast asked
// wherever any joint colour could, and otherwise nearly the most any could: a grey of
// each luminance stands for every colour of it.
TEST(StoneLook, SandContrastsWithEveryStoneColourWhereAnyJointCould) {
    struct Case {
        const char* name;
        std::vector<StoneColour> colours;
    } cases[] = {
        {"black and white", {{0, 0, 0, "preto"}, {255, 255, 255, "branco"}}},
        {"the README's colours", palette("branco,azul,amarelo,vermelho,preto")},
        {"light stones only", palette("branco,creme,amarelo,rosa")},
        {"greys", palette("branco,cinza,preto")},
        {"dark stones only", palette("preto,castanho,vermelho")},
        {"the flat joints' grey among them", palette("#b3b3b3,branco,preto")},
        {"every stone of the table", stoneTable()},
    };
    for (const Case& c : cases) {
        std::vector<LookColour> centres;
        for (const StoneColour& colour : c.colours) centres.push_back(toneCentre(colour));
        const auto least = [&centres](const LookColour& joint) {
            double ratio = 21.0;
            for (const LookColour& centre : centres)
                ratio = std::min(ratio, contrastRatio(joint, centre));
            return ratio;
        };
        double best = 0.0;
        for (int level = 0; level < 256; ++level)
            best = std::max(best, least({level / 255.0, level / 255.0, level / 255.0}));
        const LookColour sand = sandFor(centres);
        std::printf("%s: least contrast %.2f (the best joint %.2f), sand #%02x%02x%02x\n", c.name,
                    least(sand), best, int(sand.red * 255 + 0.5), int(sand.green * 255 + 0.5),
                    int(sand.blue * 255 + 0.5));
        if (best >= sandContrast)
            EXPECT_GE(least(sand), 1.5) << c.name;
        else
            EXPECT_GE(least(sand), 0.9 * best) << c.name;
    }
}

// ---- Tones, on a colour pavement laid in the test

class StoneLookPavement : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RgbImage picture = readImageFile(std::string(TESSELMAR_EXAMPLES) + "/colours.png").image;
        pavement = new Pavement(
            cpuPavement(picture, 1, defaultStoneSize,
                        ColourRequest{0, palette("branco,azul,amarelo,vermelho,preto")}));
    }
    static void TearDownTestSuite() { delete pavement; }
    static Pavement* pavement;
};
Pavement* StoneLookPavement::pavement = nullptr;

// A stone's tone lies within the reach of its colour's centre, which lies within the
// reach of the colour; the same seed gives the same tones, and another seed others.
TEST_F(StoneLookPavement, TonesFollowTheSeedWithinTheirReach) {
    const StoneLook one = makeStoneLook(*pavement, 1), again = makeStoneLook(*pavement, 1),
                    other = makeStoneLook(*pavement, 2);
    std::map<int, std::vector<double>> reds;  // by colour
    int moved = 0;
    for (int32_t i = 0; i < stoneCount(*pavement); ++i) {
        const StoneColour& colour = stoneColour(*pavement, i);
        const LookColour tone = stoneTone(one, i), same = stoneTone(again, i),
                         changed = stoneTone(other, i);
        const uint8_t bytes[] = {colour.red, colour.green, colour.blue};
        const double levels[] = {tone.red, tone.green, tone.blue};
        for (int k = 0; k < 3; ++k)
            ASSERT_LE(std::fabs(levels[k] * 255.0 - bytes[k]), 2 * toneReach + 1e-9)
                << "stone " << i << " channel " << k;
        ASSERT_EQ(tone.red, same.red);
        ASSERT_EQ(tone.blue, same.blue);
        moved += tone.red != changed.red || tone.green != changed.green;
        reds[pavement->stones[i].colour].push_back(tone.red * 255.0);
    }
    EXPECT_GT(moved, stoneCount(*pavement) * 95 / 100);
    // Stones of one colour differ: the spread of a uniform draw over the lightness reach.
    for (const auto& [colour, values] : reds) {
        if (values.size() < 30) continue;
        double mean = 0.0, square = 0.0;
        for (double v : values) mean += v / values.size();
        for (double v : values) square += (v - mean) * (v - mean) / values.size();
        std::printf("colour %d: %zu stones, red's spread %.1f levels\n", colour, values.size(),
                    std::sqrt(square));
        EXPECT_GT(std::sqrt(square), 5.0) << "colour " << colour;
        EXPECT_LT(std::sqrt(square), toneReach) << "colour " << colour;
    }
}

// The pixel under the middle of each stone, where no rim reaches, is its tone; the joints
// are the sand; and the flat PNG of the same pavement has neither.
TEST_F(StoneLookPavement, ThePngShowsEachStoneInItsToneOnSand) {
    ScratchFolder folder;
    const double scale = 3.0;
    ASSERT_TRUE(writePavement(*pavement, folder / "stone.png", scale, {LookKind::stone, 7}));
    ASSERT_TRUE(writePavement(*pavement, folder / "again.png", scale, {LookKind::stone, 7}));
    ASSERT_TRUE(writePavement(*pavement, folder / "other.png", scale, {LookKind::stone, 8}));
    ASSERT_TRUE(writePavement(*pavement, folder / "flat.png", scale));
    EXPECT_EQ(fileBytes(folder / "stone.png"), fileBytes(folder / "again.png"));
    EXPECT_NE(fileBytes(folder / "stone.png"), fileBytes(folder / "other.png"));
    const PngPixels png = readPng(folder / "stone.png"), flat = readPng(folder / "flat.png");
    ASSERT_EQ(png.width, flat.width);
    const StoneLook look = makeStoneLook(*pavement, 7);

    // Stones of half the mean area or more: in smaller ones the rims may meet.
    double meanArea = 0.0;
    for (int32_t i = 0; i < stoneCount(*pavement); ++i)
        meanArea += areaOf(stonePolygon(*pavement, i)) / stoneCount(*pavement);
    int checked = 0, off = 0;
    for (int32_t i = 0; i < stoneCount(*pavement); ++i) {
        const PavementStone& stone = pavement->stones[i];
        if (stone.pointCount < 3 || areaOf(stonePolygon(*pavement, i)) < 0.5 * meanArea) continue;
        // The polygon's mean corner: inside these near-convex stones, clear of the rims.
        Point2 centre{};
        for (Point2 p : stonePolygon(*pavement, i)) centre = centre + (1.0f / stone.pointCount) * p;
        const int x = static_cast<int>(centre.x * scale);
        const int y = static_cast<int>((pavement->height - centre.y) * scale);
        if (x < 0 || y < 0 || x >= png.width || y >= png.height) continue;
        const uint32_t pixel = png.at(x, y);
        const LookColour tone = stoneTone(look, i);
        const double levels[] = {tone.red, tone.green, tone.blue};
        int worst = 0;
        for (int k = 0; k < 3; ++k)
            worst = std::max(
                worst, std::abs(channel(pixel, k) - static_cast<int>(levels[k] * 255.0 + 0.5)));
        ++checked;
        off += worst > 1;
    }
    EXPECT_GT(checked, stoneCount(*pavement) * 8 / 10);
    EXPECT_LT(off, checked / 100) << "of " << checked;

    // The sand fills the joints: a share of the picture like the flat grey's.
    const auto share = [](const PngPixels& p, uint32_t colour) {
        return static_cast<double>(std::count(p.rgb.begin(), p.rgb.end(), colour)) / p.rgb.size();
    };
    // Rounded as cairo rounds a colour.
    const auto byte = [](double v) { return static_cast<uint32_t>(v * 65535.0 + 0.5) >> 8; };
    const uint32_t sand =
        byte(look.sand.red) << 16 | byte(look.sand.green) << 8 | byte(look.sand.blue);
    EXPECT_GT(share(png, sand), 0.5 * share(flat, pngGrey));
    EXPECT_EQ(share(flat, sand), 0.0);
}

// ---- The program

// An outside tool's exit status and output.
ProgramRun runTool(const std::string& command, const std::vector<std::string>& args) {
    ChildProcess child;
    ProgramRun run;
    if (!startChild(child, command, args)) return run;
    run.status = waitForExit(child, 120);
    run.out = child.output();
    return run;
}

ProgramRun runTesselmar(std::vector<std::string> args) {
    return runProgram(args, 240, {"DISPLAY", "WAYLAND_DISPLAY"});
}

// The look changes the PNG and the PDF only: the stones CSV, the SVG and the console
// are those of the flat run; the PDF, rendered by poppler, shows stones of many tones.
TEST(StoneLookProgram, OnlyThePictureChangesAndThePdfRendersInTones) {
    ScratchFolder folder;
    const std::string picture = std::string(TESSELMAR_EXAMPLES) + "/colours.png";
    std::map<std::string, ProgramRun> runs;
    for (const std::string look : {"flat", "stone"}) {
        const std::string stem = folder / look;
        runs[look] = runTesselmar({"--seed", "3", "--backend", "cpu", "--palette",
                                   "branco,azul,amarelo,vermelho,preto", "--look", look, "-o",
                                   stem + ".svg", "-o", stem + ".pdf", "-o", stem + ".png",
                                   "--stones", stem + ".csv", picture});
        ASSERT_EQ(runs[look].status, 0) << runs[look].output();
    }
    EXPECT_EQ(fileBytes(folder / "flat.csv"), fileBytes(folder / "stone.csv"));
    EXPECT_EQ(fileBytes(folder / "flat.svg"), fileBytes(folder / "stone.svg"));
    std::string flatOut = runs["flat"].out, stoneOut = runs["stone"].out;
    for (std::string* out : {&flatOut, &stoneOut})
        for (std::size_t at; (at = out->find(folder.path.string())) != std::string::npos;)
            out->replace(at, folder.path.string().size() + 1, "");
    for (std::size_t at; (at = stoneOut.find("stone.")) != std::string::npos;)
        stoneOut.replace(at, 6, "flat.");
    EXPECT_EQ(flatOut, stoneOut);
    EXPECT_NE(fileBytes(folder / "flat.png"), fileBytes(folder / "stone.png"));

    ProgramRun check = runTool("/usr/bin/qpdf", {"--check", folder / "stone.pdf"});
    EXPECT_EQ(check.status, 0) << check.output();
    ProgramRun render = runTool("/usr/bin/pdftoppm", {"-r", "216", "-png", "-singlefile",
                                                      folder / "stone.pdf", folder / "rendered"});
    ASSERT_EQ(render.status, 0) << render.output();
    const PngPixels rendered = readPng(folder / "rendered.png");
    const PngPixels png = readPng(folder / "stone.png");
    ASSERT_EQ(rendered.width, 3 * png.width);
    // The PDF's joints are the PNG's sand, and its stones take many tones: count the
    // distinct colours of its pixels, which the flat PDF keeps to its palette, the grey
    // and their blends along the edges.
    std::map<uint32_t, int> pngColours, pdfColours;
    for (uint32_t p : png.rgb) ++pngColours[p];
    for (uint32_t p : rendered.rgb) ++pdfColours[p];
    const auto commonest = [](const std::map<uint32_t, int>& counts) {
        return std::max_element(counts.begin(), counts.end(),
                                [](auto a, auto b) { return a.second < b.second; })
            ->first;
    };
    // Colours that cover a stone's face or more: edges blend into thousands of colours.
    const auto faces = [](const std::map<uint32_t, int>& counts, int least) {
        return std::count_if(counts.begin(), counts.end(),
                             [least](auto c) { return c.second >= least; });
    };
    EXPECT_LE(std::abs(channel(commonest(pdfColours), 0) - channel(commonest(pngColours), 0)), 2);
    std::printf("colours over 100 pixels: the PDF's %ld, the PNG's %ld\n", faces(pdfColours, 100),
                faces(pngColours, 100 / 9));
    EXPECT_GT(faces(pdfColours, 100), 500);
}

TEST(StoneLookProgram, TheLookIsRefusedWhereItDrawsNothing) {
    struct Case {
        std::vector<std::string> arguments;
        std::string said;
    } cases[] = {
        {{"--look", "wood", "-o", "a.png", "p.png"},
         "Valor invalido para --look: \"wood\" (flat ou stone)."},
        {{"--look", "Stone", "-o", "a.png", "p.png"}, "Valor invalido para --look"},
        {{"--look", "stone", "-o", "a.svg", "-o", "a.dxf", "p.png"},
         "--look stone precisa de uma saida .png ou .pdf (-o)"},
        {{"--look", "stone", "p.png"}, "--look stone precisa de uma saida .png ou .pdf (-o)"},
        {{"--look", "stone", "--stones", "s.csv", "p.png"}, "--look stone precisa"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.arguments;
        args.insert(args.begin(), "tesselmar");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        Options options;
        testing::internal::CaptureStderr();
        ParseOutcome outcome = parseOptions(static_cast<int>(argv.size()), argv.data(), options);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(outcome, ParseOutcome::badOption) << c.arguments[1];
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
    }
    // Taken: a PNG or a PDF among other outputs, in any case of extension; flat anywhere.
    for (std::vector<std::string> args :
         {std::vector<std::string>{"tesselmar", "--look", "stone", "-o", "a.svg", "-o", "b.PDF",
                                   "p.png"},
          {"tesselmar", "--look", "flat", "p.png"}}) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        Options options;
        EXPECT_EQ(parseOptions(static_cast<int>(argv.size()), argv.data(), options),
                  ParseOutcome::run);
        EXPECT_EQ(options.look, args[2] == "stone" ? LookKind::stone : LookKind::flat);
    }
}

}  // namespace
