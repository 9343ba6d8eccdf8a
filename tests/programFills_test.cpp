// The fill options: --fill, --fill-angle and --fan-width read into Options and the
// fan's width turned into pixels; every bad use refused with status 2 before any
// work; and a fill run through every output with colours, real units and the
// automatic stone size.
#include <Magick++.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"
#include "childProcess.h"
#include "pavementFiles.h"

namespace {

// Checks the fill options at two depths. In process, parse() feeds an argument list to
// parseOptions and hands back the outcome, the filled Options and whatever went to stderr, so
// accepted values can be followed on into fillPattern. The refusals table is then used twice: once
// through parse(), and once against the real program in a child process, where the exit status and
// the folder's contents are checked as well. The last test runs accepted fills through the whole
// program on the picture writeBar draws.
struct Parsed {
    ParseOutcome outcome;
    Options options;
    std::string err;
};

// Takes the list by value because argv points into these very strings. The program name goes in
// first, since inserting into the vector after the pointers are taken could move the strings and
// leave argv dangling.
Parsed parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "tesselmar");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    Parsed parsed;
    // The capture brackets the parseOptions call alone; reading it back also ends it, so the next
    // parse() can start its own.
    testing::internal::CaptureStderr();
    parsed.outcome = parseOptions(static_cast<int>(argv.size()), argv.data(), parsed.options);
    parsed.err = testing::internal::GetCapturedStderr();
    return parsed;
}

TEST(FillOptions, AreReadAndTheFanWidthTurnsIntoPixels) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        FillKind fill;
        double angle;
        double fanPixels;  // on a picture 400 pixels wide; 0: the default
    } cases[] = {
        {"none", {}, FillKind::noise, 0.0, 0.0},
        {"noise", {"--fill", "noise"}, FillKind::noise, 0.0, 0.0},
        {"rows", {"--fill", "rows"}, FillKind::rows, 0.0, 0.0},
        {"diagonal rows", {"--fill", "rows", "--fill-angle", "45"}, FillKind::rows, 45.0, 0.0},
        {"angle of 0", {"--fill", "rows", "--fill-angle", "0"}, FillKind::rows, 0.0, 0.0},
        {"decimal comma", {"--fill", "fan", "--fill-angle", "22,5"}, FillKind::fan, 22.5, 0.0},
        {"whole turn", {"--fill", "contour", "--fill-angle", "360"}, FillKind::contour, 360.0, 0.0},
        {"fan in pixels", {"--fill", "fan", "--fan-width", "96.5"}, FillKind::fan, 0.0, 96.5},
        // 400 pixels over 10 m: 40 pixels a metre.
        {"fan in metres",
         {"--fill", "fan", "--pavement-width", "10m", "--fan-width", "1,5m"},
         FillKind::fan,
         0.0,
         60.0},
        {"fan in centimetres",
         {"--pavement-width", "1000cm", "--fan-width", "160cm", "--fill", "fan"},
         FillKind::fan,
         0.0,
         64.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = c.arguments;
        // The picture name comes last, as the positional argument. Nothing here creates p.png:
        // these cases expect parsing to succeed without the file.
        arguments.insert(arguments.end(), {"--seed", "1", "p.png"});
        Parsed p = parse(arguments);
        // Stops the test on a refusal, since a pattern built from half-read options would only add
        // misleading failures.
        ASSERT_EQ(p.outcome, ParseOutcome::run) << p.err;
        // The 400 is the picture's width in pixels, which sets the scale for real units: 1000 cm
        // across 400 pixels is 0.4 pixels a centimetre, so a 160 cm fan comes out 64 pixels wide.
        FillPattern pattern = fillPattern(p.options, 400);
        EXPECT_EQ(pattern.kind, c.fill);
        EXPECT_DOUBLE_EQ(pattern.angle, c.angle);
        // A width in metres or centimetres goes through a conversion that may round, hence the
        // tolerance.
        EXPECT_NEAR(pattern.fanWidth, c.fanPixels, 1e-9);
    }
}

// What the issue lists, and the angle that no fill would use.
struct Refusal {
    const char* name;
    std::vector<std::string> arguments;
    // Not always the option with the bad value: a fan width in metres without a pavement width
    // must point to the missing --pavement-width.
    std::string named;  // what the message must mention
};
// Both refusal tests walk this table, so a row added here is checked in the parser and in the
// program. The rows sit close to accepted uses: 361 degrees is refused while 360 passes above, and
// a bare 40 is refused only because a pavement width is given.
const std::vector<Refusal> refusals = {
    {"unknown fill", {"--fill", "herringbone"}, "--fill"},
    {"fill in capitals", {"--fill", "ROWS"}, "--fill"},
    {"angle not a number", {"--fill", "rows", "--fill-angle", "diagonal"}, "--fill-angle"},
    {"angle with a unit", {"--fill", "rows", "--fill-angle", "45deg"}, "--fill-angle"},
    {"negative angle", {"--fill", "rows", "--fill-angle", "-45"}, "--fill-angle"},
    {"angle past a turn", {"--fill", "rows", "--fill-angle", "361"}, "--fill-angle"},
    {"angle without a fill", {"--fill-angle", "45"}, "--fill-angle"},
    {"angle on the noise", {"--fill", "noise", "--fill-angle", "45"}, "--fill-angle"},
    {"fan width of 0", {"--fill", "fan", "--fan-width", "0"}, "--fan-width"},
    {"fan width of 0 m",
     {"--fill", "fan", "--pavement-width", "9m", "--fan-width", "0m"},
     "--fan-width"},
    {"negative fan width", {"--fill", "fan", "--fan-width", "-30"}, "--fan-width"},
    {"fan width not a number", {"--fill", "fan", "--fan-width", "wide"}, "--fan-width"},
    {"metres without a width", {"--fill", "fan", "--fan-width", "1.5m"}, "--pavement-width"},
    {"pixels with a width",
     {"--fill", "fan", "--pavement-width", "9m", "--fan-width", "40"},
     "--fan-width"},
    {"fan width with rows", {"--fill", "rows", "--fan-width", "200"}, "--fan-width"},
    {"fan width without a fill", {"--fan-width", "200"}, "--fan-width"},
};

TEST(FillOptions, BadUseIsRefusedNamingTheOption) {
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        std::vector<std::string> arguments = r.arguments;
        arguments.push_back("p.png");
        Parsed p = parse(arguments);
        EXPECT_EQ(p.outcome, ParseOutcome::badOption);
        EXPECT_NE(p.err.find(r.named), std::string::npos) << p.err;
    }
}

// A 128 x 96 picture: a black bar across a white ground.
void writeBar(const std::string& path) {
    // Three bytes a pixel, all white to begin with. The bar covers rows 40 to 55 and columns 16 to
    // 111, leaving equal margins of 40 rows above and below and 16 columns on each side.
    std::vector<uint8_t> pixels(3 * 128 * 96, 255);
    for (int row = 40; row < 56; ++row)
        for (int col = 16; col < 112; ++col)
            for (int c = 0; c < 3; ++c) pixels[3 * (row * 128 + col) + c] = 0;
    Magick::InitializeMagick(nullptr);
    // The PNG: prefix fixes the format whatever extension the path has.
    Magick::Image(128, 96, "RGB", Magick::CharPixel, pixels.data()).write("PNG:" + path);
}

TEST(ProgramFills, BadFillOptionsEndBeforeAnyWorkWithStatus2) {
    ScratchFolder folder;
    // The picture really exists, so a run can't fail merely for want of its input.
    writeBar(folder / "bar.png");
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        std::vector<std::string> args = r.arguments;
        args.insert(args.end(), {"-o", folder / "a.svg", folder / "bar.png"});
        ProgramRun run = runWithoutDisplay(args);
        // Must hold before the status is dereferenced below: a child without an exit status leaves
        // it empty.
        ASSERT_TRUE(run.status.has_value()) << run.output();
        EXPECT_EQ(*run.status, 2) << run.output();
        EXPECT_NE(run.err.find(r.named), std::string::npos) << run.output();
        EXPECT_EQ(run.output().find("Mosaico sendo criado"), std::string::npos) << run.output();
        // Neither a.svg nor a temporary file may appear. The folder serves all the rows, so a
        // stray file would fail the later ones too.
        EXPECT_EQ(folder.names(), std::vector<std::string>{"bar.png"});
    }
}

// Every fill with a colour pavement in real units at the automatic stone size, into
// every output: each run ends well and writes every file.
TEST(ProgramFills, EveryFillWritesEveryOutputWithColoursAndRealUnits) {
    ScratchFolder folder;
    writeBar(folder / "bar.png");
    // Only the first element spells out its type; the list takes its element type from it, which
    // bare braces could not supply.
    for (std::vector<std::string> fill : {std::vector<std::string>{"--fill", "rows"},
                                          {"--fill", "rows", "--fill-angle", "45"},
                                          {"--fill", "contour"},
                                          {"--fill", "fan", "--fan-width", "80cm"}}) {
        SCOPED_TRACE(fill[1]);
        std::vector<std::string> args = {"--seed",
                                         "3",
                                         "--backend",
                                         "cpu",
                                         "--palette",
                                         "branco,vermelho",
                                         "--pavement-width",
                                         "6m",
                                         "--stone-size",
                                         "auto",
                                         "-o",
                                         folder / "f.svg",
                                         "-o",
                                         folder / "f.png",
                                         "-o",
                                         folder / "f.pdf",
                                         "--stones",
                                         folder / "f.csv",
                                         folder / "bar.png"};
        // Put in front so that the picture stays the last argument. This also places --fan-width
        // ahead of the --pavement-width it depends on, so the order of the two must not matter.
        args.insert(args.begin(), fill.begin(), fill.end());
        ProgramRun run = runWithoutDisplay(args);
        ASSERT_EQ(run.status, 0) << run.output();
        EXPECT_NE(run.out.find("Pavimento: 6.000 m"), std::string::npos) << run.out;
        for (const char* name : {"f.svg", "f.png", "f.pdf", "f.csv"})
            EXPECT_GT(fileBytes(folder / name).size(), 100u) << name;
    }
}

}  // namespace
