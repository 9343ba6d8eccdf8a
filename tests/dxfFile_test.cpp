// The CAD drawing read back as a CAD user's tools read it (ezdxf, through
// tests/dxfReport.py): a clean audit, the units, a zone layer and a stone layer per
// colour in its stone's colour, closed polylines, the zones' areas against the
// picture's, and the pavement's extent from its bottom-left corner.
#include "display/dxfFile.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "childProcess.h"
#include "display/writePavement.h"
#include "image/loadImage.h"
#include "image/stoneColours.h"
#include "outline/traceZones.h"
#include "pavementFiles.h"

namespace {

const std::string reportScript = std::string(TESSELMAR_TEST_DATA) + "/../dxfReport.py";

struct DxfLayer {
    int colourIndex = 0;
    long trueColour = -1;
    int polylines = 0, closed = 0;
    double area = 0.0;  // holes, which run clockwise, count against it
};

struct DxfReport {
    bool read = false;
    int auditErrors = -1, auditFixes = -1;
    std::string version;
    int units = -1;
    double extent[4] = {};
    std::map<std::string, DxfLayer> layers;
    std::string text;  // the whole report, for failure messages
};

DxfReport readDxf(const std::string& path) {
    DxfReport report;
    ChildProcess child;
    if (!startChild(child, "/usr/bin/python3", {reportScript, path})) return report;
    if (waitForExit(child, 120.0) != 0) {
        report.text = child.output();
        return report;
    }
    report.read = true;
    report.text = child.out;
    std::istringstream lines(child.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string what;
        fields >> what;
        if (what == "audit") fields >> report.auditErrors >> report.auditFixes;
        if (what == "version") fields >> report.version;
        if (what == "units") fields >> report.units;
        if (what == "extent")
            for (double& value : report.extent) fields >> value;
        if (what == "layer") {
            std::string name;
            DxfLayer layer;
            double unsignedArea = 0.0;
            fields >> name >> layer.colourIndex >> layer.trueColour >> layer.polylines >>
                layer.closed >> layer.area >> unsignedArea;
            report.layers[name] = layer;
        }
    }
    return report;
}

// What holds for every drawing: a clean audit, AutoCAD 2004's format, every polyline
// closed, the border's layer with one rectangle, a zone and a stone layer per colour.
void checkDrawing(const DxfReport& report, const std::vector<std::string>& colourNames) {
    ASSERT_TRUE(report.read) << report.text;
    EXPECT_EQ(report.auditErrors, 0) << report.text;
    EXPECT_EQ(report.auditFixes, 0) << report.text;
    EXPECT_EQ(report.version, "AC1018");
    for (const auto& [name, layer] : report.layers)
        EXPECT_EQ(layer.closed, layer.polylines) << name;
    ASSERT_TRUE(report.layers.count("contorno"));
    EXPECT_EQ(report.layers.at("contorno").polylines, 1);
    for (const std::string& colour : colourNames)
        for (const char* kind : {"zonas-", "pedras-"})
            EXPECT_TRUE(report.layers.count(kind + colour)) << kind + colour << "\n" << report.text;
}

class DxfDrawing : public ::testing::Test {
protected:
    DxfDrawing() { traceZones(halfBlackPicture(), nullptr, 1.0, pavement); }
    Pavement pavement = twoStonePavement();
    ScratchFolder folder;
};

// The 16 x 8 pavement: black left half, white right half, a stone in each.
TEST_F(DxfDrawing, ZonesStonesAndBorderInPixels) {
    const std::string path = folder / "pavement.dxf";
    ASSERT_TRUE(writePavement(pavement, path, 3.0));  // the scale is for PNG and PDF
    const DxfReport report = readDxf(path);
    checkDrawing(report, {"preto", "branco"});
    EXPECT_EQ(report.units, 0) << "pixels have no unit";
    EXPECT_EQ(std::vector<double>(report.extent, report.extent + 4),
              (std::vector<double>{0, 0, 16, 8}));
    const DxfLayer& blackZones = report.layers.at("zonas-preto");
    EXPECT_EQ(blackZones.polylines, 1);
    EXPECT_EQ(blackZones.area, 64.0);
    EXPECT_EQ(report.layers.at("zonas-branco").area, 64.0);
    EXPECT_EQ(report.layers.at("contorno").area, 128.0);
    // The black stone, 5 x 5, and the white one, 5 x 2; the region with two points
    // is no polygon and is left out, as in every other picture of the pavement.
    EXPECT_EQ(report.layers.at("pedras-preto").polylines, 1);
    EXPECT_EQ(report.layers.at("pedras-preto").area, 25.0);
    EXPECT_EQ(report.layers.at("pedras-branco").area, 10.0);
    // Each layer in its stone's colour: the true colour, and a grey index for greys.
    EXPECT_EQ(report.layers.at("zonas-preto").trueColour, 0x000000);
    EXPECT_EQ(report.layers.at("pedras-branco").trueColour, 0xffffff);
    EXPECT_EQ(report.layers.at("pedras-branco").colourIndex, 255);
    EXPECT_EQ(report.layers.at("zonas-preto").colourIndex, 250);
}

TEST_F(DxfDrawing, RealUnitsAreMetresFromTheBottomLeftCorner) {
    pavement.realScale = RealScale{0.25, 4.0f, true};
    const std::string path = folder / "pavement.DXF";
    ASSERT_TRUE(writePavement(pavement, path, 1.0));
    const DxfReport report = readDxf(path);
    checkDrawing(report, {"preto", "branco"});
    EXPECT_EQ(report.units, 6) << "metres";
    EXPECT_EQ(std::vector<double>(report.extent, report.extent + 4),
              (std::vector<double>{0, 0, 4, 2}));
    EXPECT_NEAR(report.layers.at("zonas-preto").area, 4.0, 1e-9);
    EXPECT_NEAR(report.layers.at("pedras-preto").area, 25 * 0.0625, 1e-9);
}

TEST_F(DxfDrawing, WrittenWholeTheSameEachTimeOrNotAtAll) {
    const std::string first = folder / "a.dxf", second = folder / "b.dxf";
    ASSERT_TRUE(writePavement(pavement, first, 1.0));
    ASSERT_TRUE(writePavement(pavement, second, 1.0));
    const std::string bytes = fileBytes(first);
    EXPECT_EQ(bytes, fileBytes(second));
    EXPECT_NE(bytes.find("Tesselmar " TESSELMAR_VERSION), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 8), "  0\nEOF\n");
    EXPECT_FALSE(writePavement(pavement, folder / "missing/c.dxf", 1.0));
    EXPECT_EQ(folder.names().size(), 2u);
    EXPECT_EQ(formatForPath("plan.Dxf"), PavementFormat::dxf);
    EXPECT_EQ(outputPathProblem(folder / "plan.dxf"), "");
    EXPECT_NE(outputPathProblem(folder / "plan.dwg").find(".dxf"), std::string::npos);
}

TEST(DxfColours, LayerNamesAndColourIndices) {
    Pavement pavement;
    pavement.palette = {{0x9c, 0x3b, 0x2e, "vermelho"}, {0x12, 0xab, 0xef, ""}};
    EXPECT_EQ(dxfColourNames(pavement), (std::vector<std::string>{"vermelho", "12abef"}));
    struct Case {
        uint8_t red, green, blue;
        int index;
    } cases[] = {
        {255, 0, 0, 1},          {255, 255, 0, 2},    {0, 0, 255, 5},
        {255, 255, 255, 255},    {0, 0, 0, 250},      {128, 128, 128, 8},
        {0x2e, 0x2e, 0x30, 250}, {255, 127, 127, 11}, {0x9c, 0x3b, 0x2e, 15},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nearestColourIndex(c.red, c.green, c.blue), c.index)
            << int(c.red) << "," << int(c.green) << "," << int(c.blue);
}

// ---------------------------------------------------------------------------------
// Through the program: a 10 m pavement in 5 cm stones

constexpr double runTimeout = 240.0;

// 400 x 300 in four stones of the table: a white ground, a black frame round a red
// disc with a white hole, a blue band along the bottom edge, one pixel a stone
// colour wide lines included.
struct DrawnPicture {
    std::vector<StoneColour> colours;
    std::vector<int> index;  // rows top-down, as written
    int width = 400, height = 300;
};

DrawnPicture drawnPicture() {
    DrawnPicture picture;
    for (const char* name : {"branco", "preto", "vermelho", "azul"})
        for (const StoneColour& stone : stoneTable())
            if (stone.name == name) picture.colours.push_back(stone);
    picture.index.assign(picture.width * picture.height, 0);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            int& at = picture.index[y * picture.width + x];
            const int dx = x - 150, dy = y - 120, r2 = dx * dx + dy * dy;
            if (x >= 60 && x < 240 && y >= 30 && y < 210) at = 1;
            if (r2 < 80 * 80) at = 2;
            if (r2 < 25 * 25) at = 0;
            if (y >= 250 || (x >= 300 && x < 301 + (y % 40))) at = 3;
        }
    return picture;
}

void writePicture(const DrawnPicture& picture, const std::string& path) {
    std::vector<uint8_t> rgb;
    for (int i : picture.index)
        for (uint8_t c :
             {picture.colours[i].red, picture.colours[i].green, picture.colours[i].blue})
            rgb.push_back(c);
    Magick::InitializeMagick(nullptr);
    Magick::Image image(picture.width, picture.height, "RGB", Magick::CharPixel, rgb.data());
    image.write("PNG:" + path);
}

TEST(ProgramDxf, ZonesMatchThePictureInMetres) {
    ScratchFolder folder;
    struct Case {
        std::string name, picture;
        std::vector<std::string> options;
        std::map<std::string, double> pixels;  // per colour name
        int width = 0, height = 0;
    };
    std::vector<Case> cases;
    // Drawn first: reading a picture locks the imaging library out of the files.
    {
        const DrawnPicture drawn = drawnPicture();
        writePicture(drawn, folder / "drawn.png");
        Case c{"palette", folder / "drawn.png", {"--palette", "branco,preto,vermelho,azul"}, {}};
        c.width = drawn.width, c.height = drawn.height;
        for (int i : drawn.index) c.pixels[drawn.colours[i].name] += 1;
        cases.push_back(c);
    }
    {
        const LoadResult plain = readImageFile(std::string(TESSELMAR_EXAMPLES) + "/tesselmar.png");
        ASSERT_EQ(plain.failure, LoadFailure::none);
        Case c{"black and white", std::string(TESSELMAR_EXAMPLES) + "/tesselmar.png", {}, {}};
        c.width = plain.image.width, c.height = plain.image.height;
        for (int row = 0; row < c.height; ++row)
            for (int col = 0; col < c.width; ++col)
                c.pixels[isWhite(plain.image, col, row) ? "branco" : "preto"] += 1;
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / "calcada.dxf";
        std::vector<std::string> args = {
            "--seed",          "1",   "--backend", "cpu", "--pavement-width", "10m",
            "--stone-spacing", "5cm", "-o",        path};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(c.picture);
        const ProgramRun run = runProgram(args, runTimeout, {"DISPLAY", "WAYLAND_DISPLAY"});
        ASSERT_EQ(run.status, 0) << run.output();
        EXPECT_NE(run.out.find("Pavimento gravado em " + path), std::string::npos);
        const DxfReport report = readDxf(path);
        std::vector<std::string> names;
        for (const auto& [name, pixels] : c.pixels) names.push_back(name);
        checkDrawing(report, names);
        EXPECT_EQ(report.units, 6);
        const double metresPerPixel = 10.0 / c.width;
        EXPECT_NEAR(report.extent[0], 0.0, 1e-9);
        EXPECT_NEAR(report.extent[1], 0.0, 1e-9);
        EXPECT_NEAR(report.extent[2], 10.0, 1e-6);
        EXPECT_NEAR(report.extent[3], c.height * metresPerPixel, 1e-6);
        // The zones of a colour, holes taken out, cover its pixels within half a percent.
        for (const auto& [name, pixels] : c.pixels) {
            const double expected = pixels * metresPerPixel * metresPerPixel;
            EXPECT_NEAR(report.layers.at("zonas-" + name).area, expected, 0.005 * expected) << name;
        }
    }
}

}  // namespace
