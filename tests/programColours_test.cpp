// Colour pavements end to end: a logo on a transparent ground through the program,
// its SVG fills, CSV colours and summary agreeing stone for stone, its PNG showing
// each stone in the colour of the picture under it.
#include <Magick++.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "childProcess.h"
#include "image/loadImage.h"
#include "pavementFiles.h"

namespace {

// 256 x 192: a disc, green on the left and orange on the right, on a transparent ground.
void writeLogo(const std::string& path) {
    const int width = 256, height = 192;
    // Zeros are transparent black. The ground becomes white only when the alpha is applied over
    // white, so a reader that dropped the alpha would show black here.
    std::vector<uint8_t> rgba(4 * width * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgba[4 * (y * width + x)];
            // Pixels outside the disc of radius 70 keep their zeros; those inside get an opaque
            // colour, split at column 128.
            if ((x - 128) * (x - 128) + (y - 96) * (y - 96) > 70 * 70) continue;
            const uint8_t green[] = {58, 154, 63, 255}, orange[] = {242, 140, 40, 255};
            std::copy_n(x < 128 ? green : orange, 4, p);
        }
    Magick::InitializeMagick(nullptr);
    Magick::Image logo(width, height, "RGBA", Magick::CharPixel, rgba.data());
    // The prefix fixes the format whatever the file is called.
    logo.write("PNG:" + path);
}

std::string hexOf(uint32_t rgb) {
    char text[8];
    // Seven characters and the terminating null fill the buffer exactly. Lower case and leading
    // zeros matter, because the result is looked up among the summary's hex strings.
    std::snprintf(text, sizeof text, "#%06x", rgb);
    return text;
}

// The summary's colour lines: "  [name ]#rrggbb: count, ..." by hex, with the name.
struct SummaryColour {
    std::string name;
    int stones = 0;
};
std::map<std::string, SummaryColour> summaryColours(const std::string& output) {
    std::map<std::string, SummaryColour> colours;
    // Without "Pedras: " in the output, find returns npos and substr throws, which fails the test
    // instead of yielding an empty summary.
    std::istringstream lines(output.substr(output.find("Pedras: ")));
    std::string line;
    std::getline(lines, line);
    // The block ends at the first line that lacks the two-space indent.
    while (std::getline(lines, line) && line.rfind("  ", 0) == 0) {
        std::string label = line.substr(2, line.find(':') - 2);
        std::size_t hash = label.find('#');
        // In "branco #ece9e1" the hash is at 7, and the six characters before the space are the
        // name. A label that starts with the hash has no name.
        std::string name = hash == 0 ? "" : label.substr(0, hash - 1);
        // stoi stops at the comma after the count, so the rest of the line needs no parsing.
        colours[label.substr(hash)] = {name, std::stoi(line.substr(line.find(':') + 2))};
    }
    return colours;
}

// One CSV row's colour and vertex count.
struct CsvStone {
    std::string colour;
    int vertices;
};
std::vector<CsvStone> csvStones(const std::string& csv) {
    std::vector<CsvStone> stones;
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    // Pinning the header guards the column numbers used below: 5 is the colour and 7 the vertex
    // count.
    EXPECT_EQ(line, "id,x,y,angulo,aspecto,cor,area,vertices");
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
        // A row with too few fields makes at() throw instead of reading past the end.
        stones.push_back({fields.at(5), std::stoi(fields.at(7))});
    }
    return stones;
}

class ProgramColours : public ::testing::Test {
protected:
    // The program runs once for the suite and its tests read the same output and files, so they
    // must not change the folder.
    static void SetUpTestSuite() {
        folder = new ScratchFolder;
        writeLogo(*folder / "logo.png");
        run = new ProgramRun(
            runWithoutDisplay({"--seed", "4", "--backend", "cpu", "--colors", "3", "-o",
                               *folder / "c.svg", "-o", *folder / "c.png", "-o", *folder / "c.pdf",
                               "--stones", *folder / "c.csv", *folder / "logo.png"}));
    }
    static void TearDownTestSuite() {
        delete run;
        delete folder;
    }
    // A failed assertion here skips the test body, so no test parses the output of a failed run.
    void SetUp() override { ASSERT_EQ(run->status, 0) << run->output(); }
    // Static because GoogleTest builds a new fixture object for each test.
    static ScratchFolder* folder;
    static ProgramRun* run;
};
ScratchFolder* ProgramColours::folder = nullptr;
ProgramRun* ProgramColours::run = nullptr;

TEST_F(ProgramColours, SvgFillsCsvColoursAndSummaryAgreeStoneForStone) {
    std::map<std::string, SummaryColour> summary = summaryColours(run->out);
    // The transparent ground reads as white.
    ASSERT_EQ(summary.size(), 3u) << run->output();
    EXPECT_EQ(summary.count("#ffffff"), 1u) << run->output();

    // Rows are counted twice: as listed, and as drawable, which takes at least three vertices.
    std::map<std::string, int> csvCount, csvDrawn;
    std::vector<CsvStone> stones = csvStones(fileBytes(*folder / "c.csv"));
    // One stone for 64 pixels gives at most 768.
    EXPECT_LE(static_cast<int>(stones.size()), 256 * 192 / 64);
    for (const CsvStone& stone : stones) {
        ++csvCount[stone.colour];
        csvDrawn[stone.colour] += stone.vertices >= 3;
    }
    std::map<std::string, int> fills;
    for (const XmlElement& path : elementsNamed(xmlElements(fileBytes(*folder / "c.svg")), "path"))
        ++fills[svgFill(path)];
    for (const auto& [hex, colour] : summary) {
        SCOPED_TRACE(hex);
        EXPECT_GT(colour.stones, 0);
        // The CSV holds a stone's name where it has one and the hex otherwise, while the SVG is
        // matched by hex.
        std::string cor = colour.name.empty() ? hex : colour.name;
        EXPECT_EQ(csvCount[cor], colour.stones);
        EXPECT_EQ(fills[hex], colour.stones);  // every stone listed is drawn
    }
    // The loop above looks up just the summary's colours. Comparing totals also catches a path
    // filled with some other colour.
    int drawn = 0;
    for (const auto& [fill, count] : fills) drawn += count;
    int drawnInCsv = 0;
    for (const auto& [cor, count] : csvDrawn) drawnInCsv += count;
    EXPECT_EQ(drawn, drawnInCsv);  // no fill outside the summary's colours
}

TEST_F(ProgramColours, PngShowsEachStoneInThePicturesColourUnderIt) {
    PngPixels png = readPng(*folder / "c.png");
    ASSERT_EQ(png.width, 256);
    ASSERT_EQ(png.height, 192);
    RgbImage picture = readImageFile(*folder / "logo.png", {}, AlphaHandling::overWhite).image;
    std::set<std::string> colours;
    for (const auto& [hex, colour] : summaryColours(run->out)) colours.insert(hex);
    int stonePixels = 0, matching = 0, strays = 0;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) {
            uint32_t shown = png.at(x, y);
            if (shown == pngGrey) continue;
            if (colours.count(hexOf(shown)) == 0) {
                // Anti-aliased polygon edges blend with the ground; inside, stone colours only.
                bool edge = false;
                // A pixel of unknown colour counts as an edge if one of its neighbours differs.
                // Clamping at the border compares a pixel with itself or a nearer neighbour, which
                // adds no false edge. A stray is therefore the middle of a uniform block in a
                // colour the summary lacks.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        edge |=
                            png.at(std::clamp(x + dx, 0, 255), std::clamp(y + dy, 0, 191)) != shown;
                strays += !edge;
                continue;
            }
            ++stonePixels;
            // PNG rows run from the top and the loaded picture's from the bottom, so row 0 here
            // reads picture row 191.
            const uint8_t* under = &picture.data[3 * pixelIndex(256, x, png.height - 1 - y)];
            matching += shown == (uint32_t(under[0]) << 16 | uint32_t(under[1]) << 8 | under[2]);
        }
    EXPECT_EQ(strays, 0);
    // Keeps the share below from passing on a handful of pixels: at least a third of the image
    // must show plain stone colours.
    EXPECT_GT(stonePixels, 256 * 192 / 3);
    // A stone has one colour even where the picture changes beneath it, so a twentieth of the
    // pixels may differ.
    EXPECT_GE(matching, 0.95 * stonePixels) << matching << " of " << stonePixels;
}

TEST_F(ProgramColours, PaletteStonesGoByTheirNames) {
    ScratchFolder out;
    ProgramRun palette = runWithoutDisplay({"--seed", "4", "--backend", "cpu", "--palette",
                                            "vermelho,azul,branco,preto,amarelo", "--colors", "3",
                                            "--stones", out / "p.csv", *folder / "logo.png"});
    ASSERT_EQ(palette.status, 0) << palette.output();
    std::map<std::string, SummaryColour> summary = summaryColours(palette.out);
    ASSERT_EQ(summary.size(), 3u) << palette.output();
    // The white ground has to take the palette's own white, not #ffffff. If the key were missing,
    // the lookup would insert an empty name and fail here.
    EXPECT_EQ(summary["#ece9e1"].name, "branco");
    std::map<std::string, int> csvCount;
    for (const CsvStone& stone : csvStones(fileBytes(out / "p.csv"))) ++csvCount[stone.colour];
    // With as many colours in the CSV as in the summary, the matching counts below leave no room
    // for an unlisted name.
    ASSERT_EQ(csvCount.size(), 3u);
    for (const auto& [hex, colour] : summary) {
        EXPECT_NE(colour.name, "") << hex;
        EXPECT_EQ(csvCount[colour.name], colour.stones) << hex;
    }
}

TEST(ProgramColourRefusals, BadColourOptionsEndBeforeAnyWorkWithStatus2) {
    ScratchFolder folder;
    writeLogo(folder / "logo.png");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        // Text that the error output must contain: the option at fault or the value that was
        // refused.
        std::string message;
    } cases[] = {
        {"count below range", {"--colors", "1"}, "--colors"},
        {"count above range", {"--colors", "9"}, "--colors"},
        {"unknown stone", {"--palette", "branco,roxo"}, "roxo"},
        {"malformed hex", {"--palette", "branco,#12345"}, "#12345"},
        {"one distinct colour", {"--palette", "preto,#2e2e30"}, "--palette"},
        {"count beyond the palette", {"--colors", "3", "--palette", "branco,preto"}, "--colors"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        // The output and input are valid, which leaves the colour options as the reason for the
        // refusal.
        args.insert(args.end(), {"-o", folder / "a.svg", folder / "logo.png"});
        ProgramRun run = runWithoutDisplay(args);
        ASSERT_TRUE(run.status.has_value()) << run.output();
        EXPECT_EQ(*run.status, 2) << run.output();
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.output();
        EXPECT_EQ(run.output().find("Mosaico sendo criado"), std::string::npos) << run.output();
        // The input alone remains, so the refusal came without leaving an output file.
        EXPECT_EQ(folder.names(), std::vector<std::string>{"logo.png"});
    }
}

TEST(ProgramColourRefusals, OneColourPictureIsStillAPavement) {
    ScratchFolder folder;
    std::vector<uint8_t> pixels(3 * 64 * 64, 0);
    // Red 200 and blue 90 with green left at 0 make #c8005a, the hex expected below.
    for (std::size_t i = 0; i < pixels.size(); i += 3) pixels[i] = 200, pixels[i + 2] = 90;
    Magick::InitializeMagick(nullptr);
    Magick::Image(64, 64, "RGB", Magick::CharPixel, pixels.data()).write("PNG:" + folder / "p.png");
    ProgramRun run = runWithoutDisplay({"--seed", "2", "--backend", "cpu", "--colors", "4", "-o",
                                        folder / "p.svg", folder / "p.png"});
    ASSERT_EQ(run.status, 0) << run.output();
    std::map<std::string, SummaryColour> summary = summaryColours(run.out);
    ASSERT_EQ(summary.size(), 1u) << run.output();
    // Four colours were asked for and one exists. It takes the full count, 64 * 64 / 64 = 64
    // stones.
    EXPECT_EQ(summary["#c8005a"].stones, 64);
    for (const XmlElement& path : elementsNamed(xmlElements(fileBytes(folder / "p.svg")), "path"))
        ASSERT_EQ(svgFill(path), "#c8005a");
}

}  // namespace
