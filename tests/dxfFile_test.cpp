// The CAD drawing read back as a CAD user's tools read it (ezdxf, through
// tests/dxfReport.py): a clean audit, the units, a zone, a fill and a stone layer per
// colour in colours that show on any background, closed polylines, a hatch per zone
// with its holes, the zones' areas against the picture's, the ids and reference
// points of the plan, and the pavement's extent from its bottom-left corner.
#include "output/dxfFile.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "childProcess.h"
#include "image/loadImage.h"
#include "image/stoneColours.h"
#include "output/writePavement.h"
#include "pavementFiles.h"
#include "site/traceZones.h"

namespace {

const std::string reportScript = std::string(TESSELMAR_TEST_DATA) + "/../dxfReport.py";

struct DxfLayer {
    int colourIndex = 0;
    long trueColour = -1;
    int polylines = 0, closed = 0;
    double area = 0.0;  // holes, which run clockwise, count against it
    int outlines = 0;   // the polylines that run counter-clockwise
};

struct DxfHatch {
    std::string layer;
    bool solid = false, firstOutermost = false;
    int loops = 0;
    double area = 0.0;  // the outline's less the holes'
};

struct DxfMark {  // a text or a point
    std::string layer, text;
    double x = 0.0, y = 0.0, height = 0.0;
};

struct DxfReport {
    bool read = false;
    int auditErrors = -1, auditFixes = -1;
    std::string version;
    int units = -1;
    double extent[4] = {};
    std::map<std::string, DxfLayer> layers;
    std::vector<DxfHatch> hatches;
    std::vector<DxfMark> texts, points;
    std::vector<std::string> others;  // any other entity's type
    std::string text;                 // the whole report, for failure messages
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
        if (what == "hatch") {
            DxfHatch& hatch = report.hatches.emplace_back();
            fields >> hatch.layer >> hatch.solid >> hatch.loops >> hatch.firstOutermost >>
                hatch.area;
        }
        if (what == "text") {
            DxfMark& mark = report.texts.emplace_back();
            fields >> mark.layer >> mark.text >> mark.x >> mark.y >> mark.height;
        }
        if (what == "point") {
            DxfMark& mark = report.points.emplace_back();
            fields >> mark.layer >> mark.x >> mark.y;
        }
        if (what == "other") fields >> report.others.emplace_back();
        if (what == "layer") {
            std::string name;
            DxfLayer layer;
            double unsignedArea = 0.0;
            fields >> name >> layer.colourIndex >> layer.trueColour >> layer.polylines >>
                layer.closed >> layer.area >> unsignedArea >> layer.outlines;
            report.layers[name] = layer;
        }
    }
    return report;
}

// What holds for every drawing: a clean audit, AutoCAD 2004's format, every polyline
// closed, the border's layer with one rectangle, a zone, a fill and a stone layer per
// colour, each zone's fill a solid hatch of its outline and holes on its colour's
// layer, and per zone an id and its point on the layer of references, within the
// pavement.
void checkDrawing(const DxfReport& report, const std::vector<std::string>& colourNames) {
    ASSERT_TRUE(report.read) << report.text;
    EXPECT_EQ(report.auditErrors, 0) << report.text;
    EXPECT_EQ(report.auditFixes, 0) << report.text;
    EXPECT_EQ(report.version, "AC1018");
    EXPECT_TRUE(report.others.empty()) << report.text;
    for (const auto& [name, layer] : report.layers)
        EXPECT_EQ(layer.closed, layer.polylines) << name;
    ASSERT_TRUE(report.layers.count("contorno"));
    EXPECT_EQ(report.layers.at("contorno").polylines, 1);
    ASSERT_TRUE(report.layers.count("referencias"));
    EXPECT_EQ(report.layers.at("referencias").polylines, 0);
    for (const std::string& colour : colourNames)
        for (const char* kind : {"zonas-", "preenchimento-", "pedras-"})
            EXPECT_TRUE(report.layers.count(kind + colour)) << kind + colour << "\n" << report.text;
    // Per colour: a hatch for each outline (the polylines that run counter-clockwise
    // are the outlines, the others holes), a loop for each polyline, the same area.
    for (const std::string& colour : colourNames) {
        int hatches = 0, loops = 0;
        double area = 0.0;
        for (const DxfHatch& hatch : report.hatches)
            if (hatch.layer == "preenchimento-" + colour) {
                EXPECT_TRUE(hatch.solid && hatch.firstOutermost) << colour;
                ++hatches, loops += hatch.loops, area += hatch.area;
            }
        const DxfLayer& zones = report.layers.at("zonas-" + colour);
        EXPECT_EQ(hatches, zones.outlines) << colour;
        EXPECT_EQ(loops, zones.polylines) << colour;
        EXPECT_NEAR(area, zones.area, 1e-9 * std::max(1.0, zones.area)) << colour;
    }
    // The zones' ids Z1 ... Zn, one a hatch, each beside its point.
    ASSERT_EQ(report.texts.size(), report.hatches.size()) << report.text;
    ASSERT_EQ(report.points.size(), report.texts.size()) << report.text;
    for (std::size_t k = 0; k < report.texts.size(); ++k) {
        const DxfMark &text = report.texts[k], &point = report.points[k];
        EXPECT_EQ(text.layer, "referencias");
        EXPECT_EQ(point.layer, "referencias");
        EXPECT_EQ(text.text, "Z" + std::to_string(k + 1));
        EXPECT_LT(std::hypot(text.x - point.x, text.y - point.y), 2.5 * text.height) << text.text;
        for (const DxfMark& mark : {text, point}) {
            EXPECT_TRUE(mark.x >= report.extent[0] && mark.x <= report.extent[2]) << text.text;
            EXPECT_TRUE(mark.y >= report.extent[1] && mark.y <= report.extent[3]) << text.text;
        }
    }
}

class DxfDrawing : public ::testing::Test {
protected:
    DxfDrawing() {
        TracedZones traced = traceZones(halfBlackPicture(), nullptr, 1.0);
        pavement.zones = std::move(traced.zones);
        pavement.droppedZones = std::move(traced.dropped);
    }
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
    // Black stones dark grey, white ones light grey, by index and true colour alike:
    // neither is the foreground colour that CAD programs put in place of pure black
    // and white. The border is that colour, the ids magenta.
    const struct {
        std::string layer;
        int index;
        long trueColour;
    } colours[] = {
        {"zonas-preto", 251, 0x505050},   {"preenchimento-preto", 251, 0x505050},
        {"pedras-preto", 251, 0x505050},  {"zonas-branco", 254, 0xbebebe},
        {"pedras-branco", 254, 0xbebebe}, {"contorno", 7, -1},
        {"referencias", 6, -1},
    };
    for (const auto& c : colours) {
        EXPECT_EQ(report.layers.at(c.layer).colourIndex, c.index) << c.layer;
        EXPECT_EQ(report.layers.at(c.layer).trueColour, c.trueColour) << c.layer;
    }
    // A hatch, an id and a point for each zone, at the reference point the plan shows.
    ASSERT_EQ(report.points.size(), pavement.zones.size());
    for (std::size_t k = 0; k < pavement.zones.size(); ++k) {
        const Zone& zone = pavement.zones[k];
        EXPECT_EQ(report.texts[k].text, "Z" + std::to_string(zone.id));
        EXPECT_EQ(report.points[k].x, zone.reference.x);
        EXPECT_EQ(report.points[k].y, zone.reference.y);
        EXPECT_EQ(report.hatches[k].area, zone.area);
    }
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
    // The colours layers are drawn in: greys, the table's and the plain ones, lifted
    // into the band from 80 to 190 in their order; other colours as they are.
    const int blueIndex = nearestColourIndex(0x6e, 0x7e, 0x8c);
    struct Drawn {
        StoneColour stone;
        int index;
        long trueColour;
    } drawn[] = {
        {{0, 0, 0, "preto"}, 251, 0x505050},
        {{255, 255, 255, "branco"}, 254, 0xbebebe},
        {{0x2e, 0x2e, 0x30, "preto"}, 252, 0x646465},
        {{0x8d, 0x8c, 0x88, "cinza"}, 253, 0x8d8c8b},
        {{0xec, 0xe9, 0xe1, "branco"}, 254, 0xb6b5b1},
        {{0x9c, 0x3b, 0x2e, "vermelho"}, 15, 0x9c3b2e},
        {{0x6e, 0x7e, 0x8c, "azul"}, blueIndex, 0x6e7e8c},
    };
    for (const Drawn& c : drawn) {
        const DxfColour colour = dxfLayerColour(c.stone);
        EXPECT_EQ(colour.index, c.index) << hexText(c.stone);
        EXPECT_EQ(colour.trueColour, c.trueColour)
            << hexText(c.stone) << " " << std::hex << colour.trueColour;
    }
}

// ---------------------------------------------------------------------------------
// Through the program: pavements in metres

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

// The plan's "Z7 (1.16; 0.68)": the drawing has the same ids at the same points.
void checkPlanReferences(const DxfReport& report, const std::string& pdf) {
    ChildProcess child;
    ASSERT_TRUE(startChild(child, "/usr/bin/pdftotext", {"-l", "1", pdf, "-"}));
    ASSERT_EQ(waitForExit(child, 120.0), 0) << child.output();
    const std::regex label("\\bZ([0-9]+) \\((-?[0-9.]+); (-?[0-9.]+)\\)");
    std::size_t labels = 0;
    for (std::sregex_iterator at(child.out.begin(), child.out.end(), label), end; at != end;
         ++at, ++labels) {
        const std::size_t id = std::stoul((*at)[1]);
        ASSERT_TRUE(id >= 1 && id <= report.points.size()) << at->str();
        EXPECT_EQ(report.texts[id - 1].text, "Z" + (*at)[1].str());
        EXPECT_NEAR(report.points[id - 1].x, std::stod((*at)[2]), 0.0051) << at->str();
        EXPECT_NEAR(report.points[id - 1].y, std::stod((*at)[3]), 0.0051) << at->str();
    }
    EXPECT_EQ(labels, report.points.size()) << child.out;
}

TEST(ProgramDxf, ZonesMatchThePictureInMetres) {
    ScratchFolder folder;
    struct Case {
        std::string name, picture;
        std::vector<std::string> options;
        std::map<std::string, double> pixels;  // per colour name
        int width = 0, height = 0;
        // The pavement's width and the stones' spacing: the example at 2.5 m puts its
        // 5 cm stones 10 pixels apart; the drawn picture at 10 m in 10 cm stones, 4
        // pixels apart. The zones follow the picture's pixels whatever the stones.
        std::string metres = "10", spacing = "10cm";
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
        Case c{"black and white",
               std::string(TESSELMAR_EXAMPLES) + "/tesselmar.png",
               {"--templates", folder / "moldes.pdf"},
               {}};
        c.width = plain.image.width, c.height = plain.image.height;
        c.metres = "2.5";
        c.spacing = "5cm";
        for (int row = 0; row < c.height; ++row)
            for (int col = 0; col < c.width; ++col)
                c.pixels[isWhite(plain.image, col, row) ? "branco" : "preto"] += 1;
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / "calcada.dxf";
        std::vector<std::string> args = {
            "--seed",          "1",       "--backend", "cpu", "--pavement-width", c.metres + "m",
            "--stone-spacing", c.spacing, "-o",        path};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(c.picture);
        const ProgramRun run = runWithoutDisplay(args);
        ASSERT_EQ(run.status, 0) << run.output();
        EXPECT_NE(run.out.find("Pavimento gravado em " + path), std::string::npos);
        const DxfReport report = readDxf(path);
        std::vector<std::string> names;
        for (const auto& [name, pixels] : c.pixels) names.push_back(name);
        checkDrawing(report, names);
        EXPECT_EQ(report.units, 6);
        const double metresPerPixel = std::stod(c.metres) / c.width;
        EXPECT_NEAR(report.extent[0], 0.0, 1e-9);
        EXPECT_NEAR(report.extent[1], 0.0, 1e-9);
        EXPECT_NEAR(report.extent[2], std::stod(c.metres), 1e-6);
        EXPECT_NEAR(report.extent[3], c.height * metresPerPixel, 1e-6);
        // The zones of a colour, holes taken out, cover its pixels within half a percent.
        for (const auto& [name, pixels] : c.pixels) {
            const double expected = pixels * metresPerPixel * metresPerPixel;
            EXPECT_NEAR(report.layers.at("zonas-" + name).area, expected, 0.005 * expected) << name;
        }
        EXPECT_TRUE(std::any_of(report.hatches.begin(), report.hatches.end(),
                                [](const DxfHatch& hatch) { return hatch.loops > 1; }))
            << "a zone with a hole\n"
            << report.text;
        if (c.options.front() == "--templates") checkPlanReferences(report, folder / "moldes.pdf");
    }
}

}  // namespace
