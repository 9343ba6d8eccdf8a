// The pavement's PDF: the program's files checked by qpdf, read by pdfinfo and
// rendered by poppler against the program's own PNG of the same run; and the page
// writer on its own, for what a rendering does not show: colour operators, polygons
// that draw nothing, and files that cannot be written.
#include "output/pdfFile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>

#include "childProcess.h"
#include "image/loadImage.h"
#include "pavementFiles.h"

namespace {

// ---- The program's files

const char* const qpdf = "/usr/bin/qpdf";
const char* const pdfinfo = "/usr/bin/pdfinfo";
const char* const pdftoppm = "/usr/bin/pdftoppm";

struct CommandRun {
    std::optional<int> status;
    std::string output;
};

CommandRun runCommand(const std::string& command, const std::vector<std::string>& args) {
    ChildProcess child;
    CommandRun run;
    if (!startChild(child, command, args)) return run;
    run.status = waitForExit(child, 120);
    run.output = child.output();
    return run;
}

// A run of the program writing a PDF and a PNG of the same pavement.
struct PdfRun {
    const char* name;
    const char* picture;  // in examples/
    std::vector<std::string> options;
    double scale;
    std::string pdf{}, png{};  // the files written
    std::string failure{};     // what the program said when it failed
};

class ProgramPdf : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new ScratchFolder;
        runs = new std::vector<PdfRun>{
            {"black and white", "tesselmar.png", {}, 1.0},
            {"four colours, twice the size", "colours.png", {"--colors", "4", "--scale", "2"}, 2.0},
            // A page that ends in half a point.
            {"odd height, scaled by 1.5", "odd-height.png", {"--scale", "1.5"}, 1.5},
        };
        for (std::size_t k = 0; k < runs->size(); ++k) {
            PdfRun& run = (*runs)[k];
            std::string stem = *folder / std::to_string(k);
            run.pdf = stem + ".pdf";
            run.png = stem + ".png";
            std::vector<std::string> args = {"--seed", "1",     "--backend", "cpu",
                                             "-o",     run.pdf, "-o",        run.png};
            args.insert(args.end(), run.options.begin(), run.options.end());
            args.push_back(std::string(TESSELMAR_EXAMPLES) + "/" + run.picture);
            ProgramRun program = runProgram(args, 240, {"DISPLAY", "WAYLAND_DISPLAY"});
            if (program.status != 0) run.failure = program.output() + " (no exit status)";
        }
    }
    static void TearDownTestSuite() {
        delete runs;
        delete folder;
    }
    void SetUp() override {
        for (const char* tool : {qpdf, pdfinfo, pdftoppm})
            ASSERT_TRUE(std::filesystem::exists(tool))
                << tool << " is missing: scripts/install-deps.sh installs it";
        for (const PdfRun& run : *runs) ASSERT_EQ(run.failure, "") << run.name;
    }
    static ScratchFolder* folder;
    static std::vector<PdfRun>* runs;
};
ScratchFolder* ProgramPdf::folder = nullptr;
std::vector<PdfRun>* ProgramPdf::runs = nullptr;

TEST_F(ProgramPdf, QpdfFindsNothingWrong) {
    for (const PdfRun& run : *runs) {
        SCOPED_TRACE(run.name);
        // qpdf exits with 2 on errors and 3 on warnings, such as a damaged cross-reference
        // table that it had to rebuild.
        CommandRun check = runCommand(qpdf, {"--check", run.pdf});
        EXPECT_EQ(check.status, 0) << check.output;
        EXPECT_NE(check.output.find("No syntax or stream encoding errors"), std::string::npos)
            << check.output;
    }
}

TEST_F(ProgramPdf, InfoNamesTesselmarAndThePageIsThePictureTimesScale) {
    for (const PdfRun& run : *runs) {
        SCOPED_TRACE(run.name);
        CommandRun info = runCommand(pdfinfo, {run.pdf});
        ASSERT_EQ(info.status, 0) << info.output;
        EXPECT_EQ(infoField(info.output, "Producer"), "Tesselmar " TESSELMAR_VERSION);
        EXPECT_EQ(infoField(info.output, "Pages"), "1");
        EXPECT_EQ(infoField(info.output, "CreationDate"), "");

        RgbImage picture = readImageFile(std::string(TESSELMAR_EXAMPLES) + "/" + run.picture).image;
        std::istringstream size(infoField(info.output, "Page size"));
        double width = 0, height = 0;
        std::string by, unit;
        size >> width >> by >> height >> unit;
        EXPECT_EQ(unit, "pts") << size.str();
        EXPECT_NEAR(width, picture.width * run.scale, 1e-3) << size.str();
        EXPECT_NEAR(height, picture.height * run.scale, 1e-3) << size.str();
    }
}

// The largest difference between the channels of two pixels, from 0 to 255.
int channelDifference(uint32_t a, uint32_t b) {
    int largest = 0;
    for (int shift = 0; shift < 24; shift += 8)
        largest = std::max(largest, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
    return largest;
}

bool flat(const PngPixels& png, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int nx = std::clamp(x + dx, 0, png.width - 1),
                ny = std::clamp(y + dy, 0, png.height - 1);
            if (png.at(nx, ny) != png.at(x, y)) return false;
        }
    return true;
}

// The PNG is drawn by cairo, which gives an edge pixel its exact share of each colour;
// poppler samples a few points in each pixel, so where an edge or a joint narrower
// than a pixel crosses one, the two may disagree by up to about a quarter of the
// range (measured: at most 67 levels, a mean of 1.5 to 5.2 levels over the whole
// page for these runs). So:
// - a pixel that no edge comes near (its neighbours in the PNG all of its colour) is
//   filled alike by both: within 2 levels, the two ways of rounding 0.7 x 255;
// - over the page the mean difference stays under 8 levels (the same pavement moved
//   by one pixel gives about 24), and hardly a pixel differs by more than half the
//   range (moved by one pixel: about 3 % of them).
TEST_F(ProgramPdf, PopplerRendersWhatThePngShows) {
    for (const PdfRun& run : *runs) {
        SCOPED_TRACE(run.name);
        std::string rendered = run.pdf + "-poppler";
        CommandRun render =
            runCommand(pdftoppm, {"-r", "72", "-png", "-singlefile", run.pdf, rendered});
        ASSERT_EQ(render.status, 0) << render.output;
        PngPixels pdf = readPng(rendered + ".png"), png = readPng(run.png);
        ASSERT_GT(png.width, 0);
        ASSERT_EQ(pdf.width, png.width);
        ASSERT_EQ(pdf.height, png.height);

        int64_t sum = 0, far = 0, flatMismatches = 0;
        for (int y = 0; y < png.height; ++y)
            for (int x = 0; x < png.width; ++x) {
                int difference = channelDifference(pdf.at(x, y), png.at(x, y));
                sum += difference;
                far += difference > 128;
                if (difference > 2 && flat(png, x, y)) {
                    if (flatMismatches++ < 5)
                        ADD_FAILURE() << "at " << x << ", " << y << " from the top: poppler "
                                      << std::hex << pdf.at(x, y) << ", the PNG " << png.at(x, y);
                }
            }
        double pixels = static_cast<double>(png.width) * png.height;
        EXPECT_EQ(flatMismatches, 0);
        EXPECT_LT(sum / pixels, 8.0);
        EXPECT_LT(far / pixels, 0.001);
    }
}

// ---- The writer on its own

// A 16 x 8 picture on a page of 2.5 points a pixel.
const PdfPage smallPage{40.0, 20.0, 2.5, 2.5, 8.0, {0.7, 0.7, 0.7}};

std::string fileContents(std::FILE* file) {
    std::string bytes(static_cast<std::size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    return bytes;
}

// The whole file the writer makes of the fills given.
std::string writtenPdf(const PdfPage& page, const std::function<void(PdfPageWriter&)>& fills) {
    std::FILE* file = std::tmpfile();
    PdfPageWriter writer(file, page);
    fills(writer);
    EXPECT_TRUE(writer.finish());
    std::string bytes = fileContents(file);
    std::fclose(file);
    return bytes;
}

// The page's content stream, inflated.
std::string pageContent(const std::string& pdf) {
    std::size_t start = pdf.find("stream\n") + 7, end = pdf.find("\nendstream");
    if (start < 7 || end == std::string::npos || end < start) return "no stream";
    z_stream zlib{};
    inflateInit(&zlib);
    zlib.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pdf.data() + start));
    zlib.avail_in = static_cast<uInt>(end - start);
    std::string text;
    int status = Z_OK;
    while (status == Z_OK) {
        char buffer[4096];
        zlib.next_out = reinterpret_cast<Bytef*>(buffer);
        zlib.avail_out = sizeof buffer;
        status = inflate(&zlib, Z_NO_FLUSH);
        text.append(buffer, sizeof buffer - zlib.avail_out);
    }
    inflateEnd(&zlib);
    return status == Z_STREAM_END ? text : "broken stream";
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(PdfPageWriter, PlacesCornersOnThePageAsPdfPageSays) {
    // Picture y runs up; PDF's y runs up from the page's foot, here the picture's row 0.
    std::vector<Point2> triangle = {{1.0f, 1.0f}, {2.5f, 1.0f}, {0.1f, 7.0f}};
    std::string content =
        pageContent(writtenPdf(smallPage, [&](PdfPageWriter& w) { w.fill(triangle, {}); }));
    EXPECT_EQ(linesOf(content),
              (std::vector<std::string>{"0.7 0.7 0.7 rg", "0 0 40 20 re f", "0 0 0 rg",
                                        "2.5 2.5 m 6.25 2.5 l 0.25 17.5 l f"}));

    // A page taller than the picture times its scale: the picture hangs from its top.
    PdfPage tall = smallPage;
    tall.height = 30.0;
    content = pageContent(writtenPdf(tall, [&](PdfPageWriter& w) { w.fill(triangle, {}); }));
    EXPECT_NE(content.find("2.5 12.5 m 6.25 12.5 l 0.25 27.5 l f"), std::string::npos) << content;
}

TEST(PdfPageWriter, ColourOperatorOnlyWhenTheColourChanges) {
    const std::vector<Point2> triangle = {{1, 1}, {5, 1}, {1, 5}};
    const PdfColour ground{0.7, 0.7, 0.7}, black{0, 0, 0}, orange{1, 0.5, 0.25};
    // A byte's colour is written to three decimals, which give the byte back.
    const PdfColour byte{200 / 255.0, 1 / 255.0, 0.0};
    std::string content = pageContent(writtenPdf(smallPage, [&](PdfPageWriter& w) {
        for (const PdfColour& colour : {ground, black, black, orange, orange, black, byte})
            w.fill(triangle, colour);
    }));
    std::vector<std::string> colours;
    int fills = 0;
    for (const std::string& line : linesOf(content)) {
        if (line.ends_with(" rg")) colours.push_back(line);
        fills += line.ends_with(" f");
    }
    EXPECT_EQ(colours, (std::vector<std::string>{"0.7 0.7 0.7 rg", "0 0 0 rg", "1 0.5 0.25 rg",
                                                 "0 0 0 rg", "0.784 0.004 0 rg"}));
    EXPECT_EQ(fills, 1 + 7);  // the ground and every polygon
}

TEST(PdfPageWriter, PolygonsThatEncloseNothingDrawNothing) {
    const std::string groundOnly = pageContent(writtenPdf(smallPage, [](PdfPageWriter&) {}));
    struct Case {
        const char* name;
        std::vector<Point2> corners;
    };
    const Case cases[] = {
        {"no corner", {}},
        {"one corner", {{1, 1}}},
        {"two corners", {{1, 1}, {5, 5}}},
        {"three corners in one place", {{2, 2}, {2, 2}, {2, 2}}},
        {"corners on one line", {{1, 1}, {3, 2}, {7, 4}, {5, 3}}},
        // Apart by less than the thousandth of a point the file keeps.
        {"on one line once written", {{1, 1}, {3, 1}, {5, 1.0001f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string content = pageContent(writtenPdf(smallPage, [&](PdfPageWriter& w) {
            w.fill(c.corners, {1, 1, 1});
        }));
        EXPECT_EQ(content, groundOnly);
    }
    // A polygon does draw: the cases above drew nothing for the reason they name.
    std::string drawn = pageContent(writtenPdf(smallPage, [](PdfPageWriter& w) {
        w.fill(std::vector<Point2>{{1, 1}, {3, 1}, {5, 2}}, {});
    }));
    EXPECT_NE(drawn, groundOnly);
}

TEST(PdfPageWriter, FinishFailsWhenAnythingCouldNotBeWritten) {
    const std::vector<Point2> triangle = {{1, 1}, {5, 1}, {1, 5}};
    struct Case {
        const char* name;
        const char* path;
        const char* mode;
        int fills;
        Point2 oddCorner = {3, 3};
    };
    const Case cases[] = {
        // Small enough to wait in the stream's buffer until finish flushes it.
        {"a full disk, found at the end", "/dev/full", "wb", 0},
        {"a full disk, found while filling", "/dev/full", "wb", 100000},
        {"a stream open for reading only", "/dev/null", "rb", 10},
        {"a corner no page can hold", "/dev/null", "wb", 10, {NAN, 3}},
        {"a corner far beyond any page", "/dev/null", "wb", 10, {3, 1e30f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE* file = std::fopen(c.path, c.mode);
        ASSERT_NE(file, nullptr);
        PdfPageWriter writer(file, smallPage);
        for (int k = 0; k < c.fills; ++k) writer.fill(triangle, {k % 2 * 1.0, 0, 0});
        writer.fill(std::vector<Point2>{{1, 1}, c.oddCorner, {1, 5}}, {});
        for (int k = 0; k < c.fills; ++k) writer.fill(triangle, {k % 2 * 1.0, 0, 0});
        EXPECT_FALSE(writer.finish());
        EXPECT_FALSE(writer.finish());  // and stays so
        std::fclose(file);
    }
}

}  // namespace

// A page of many pieces of deflated content (several rounds of pieces taken at once
// by the threads): it inflates to every polygon, in order, and its bytes are the same
// whatever the number of threads.
TEST(PdfPageWriter, LongContentInflatesWholeAndIsTheSameAtEveryThreadCount) {
    constexpr int polygons = 200000;
    const auto draw = [](PdfPageWriter& w) {
        for (int k = 0; k < polygons; ++k) {
            const float x = static_cast<float>(k % 997) / 100.0f,
                        y = static_cast<float>(k % 89) / 10.0f;
            w.fill(std::vector<Point2>{{x, y}, {x + 1.0f, y}, {x, y + 1.0f}},
                   {static_cast<double>(k % 2), 0.0, 0.0});
        }
    };
    std::vector<std::string> files;
    for (const char* threads : {"1", "3"}) {
        setenv("TESSELMAR_THREADS", threads, 1);
        files.push_back(writtenPdf(smallPage, draw));
    }
    unsetenv("TESSELMAR_THREADS");
    EXPECT_EQ(files[0], files[1]);
    const std::vector<std::string> lines = linesOf(pageContent(files[0]));
    ASSERT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.ends_with(" f"); }),
              1 + polygons);
    // The last polygon: k = 199999, at x 5.99 and y 1.6, times the page's scale of 2.5.
    EXPECT_EQ(lines.back(), "14.975 4 m 17.475 4 l 14.975 6.5 l f");
}
