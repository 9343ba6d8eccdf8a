// Drawings through the real program: the real width an SVG declares, the size a
// drawing is drawn at, the refusals, and the same figures as a crisp PNG of it.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "childProcess.h"

namespace fs = std::filesystem;

namespace {

struct Folder {
    fs::path path =
        fs::temp_directory_path() / ("tesselmar-drawing-run-" + std::to_string(getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    Folder() { fs::create_directories(path); }
    ~Folder() { fs::remove_all(path); }
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name, std::ios::binary) << text;
        return (path / name).string();
    }
};

// A disc and a bar, drawn in a 200 x 100 user space at whatever size the root gives.
std::string design(const std::string& size) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + size +
           " viewBox=\"0 0 200 100\"><circle cx=\"60\" cy=\"50\" r=\"31.3\"/>"
           "<rect x=\"120.5\" y=\"15.25\" width=\"41\" height=\"70\"/></svg>\n";
}

// The width and height a PNG's header gives.
std::pair<int, int> pngSize(const std::string& path) {
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    std::pair<int, int> size{cairo_image_surface_get_width(png),
                             cairo_image_surface_get_height(png)};
    cairo_surface_destroy(png);
    return size;
}

// The summary's lines from "Pedras:" on.
std::string summaryOf(const ProgramRun& run) {
    const std::size_t at = run.out.find("Pedras:");
    return at == std::string::npos ? "" : run.out.substr(at);
}

const std::string fixed[] = {"--seed", "1", "--backend", "cpu"};

ProgramRun runOn(const std::string& picture, std::vector<std::string> options) {
    options.insert(options.end(), std::begin(fixed), std::end(fixed));
    options.push_back(picture);
    return runProgram(options, 120.0);
}

// 2000 mm wide in stones 5 cm apart: the pavement is the drawing's width, laid on a
// picture drawn 40 stones x 8 pixels wide, and the summary says where the width came from.
TEST(ProgramDrawing, AnSvgInMillimetresGivesThePavementItsWidth) {
    Folder folder;
    const std::string svg =
        folder.write("design.svg", design("width=\"2000mm\" height=\"1000mm\""));
    const std::string png = (folder.path / "out.png").string();
    ProgramRun run = runOn(svg, {"--stone-spacing", "5cm", "-o", png});
    ASSERT_EQ(run.status, 0) << run.output();
    EXPECT_NE(run.out.find("Pavimento: 2.000 m x 1.000 m"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Largura do pavimento: 2.000 m, a do desenho (sem --pavement-width)"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Espacamento das pedras: 5.00 cm (8.000 pixels)"), std::string::npos)
        << run.out;
    EXPECT_EQ(pngSize(png), std::make_pair(320, 160));

    // --pavement-width still rules, and then the summary has no such line.
    run = runOn(svg, {"--pavement-width", "4m", "--stone-spacing", "5cm", "-o", png});
    ASSERT_EQ(run.status, 0) << run.output();
    EXPECT_NE(run.out.find("Pavimento: 4.000 m x 2.000 m"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("a do desenho"), std::string::npos) << run.out;
    EXPECT_EQ(pngSize(png), std::make_pair(640, 320));
}

// Without a real width the spacing alone is refused as for a raster picture, with
// the parser's own words and status.
TEST(ProgramDrawing, ASpacingWithoutAnyRealWidthIsRefusedAsForARaster) {
    Folder folder;
    const std::string expected =
        "--stone-spacing precisa de --pavement-width: sem a largura real do pavimento, o "
        "espacamento nao vira pixels.\nUse --help para ver as opcoes.\n";
    const std::string pictures[] = {
        folder.write("pixels.svg", design("width=\"400\" height=\"200\"")),
        folder.write("box.svg", design("")),
        std::string(TESSELMAR_EXAMPLES "/tesselmar.png"),
    };
    for (const std::string& picture : pictures) {
        ProgramRun run =
            runOn(picture, {"--stone-spacing", "5cm", "-o", (folder.path / "never.svg").string()});
        ASSERT_TRUE(run.status.has_value()) << picture;
        EXPECT_EQ(*run.status, 2) << picture << run.output();
        EXPECT_NE(run.err.find(expected), std::string::npos) << picture << run.err;
        EXPECT_FALSE(fs::exists(folder.path / "never.svg")) << picture;
    }
}

// In pixels the drawing is its own size in CSS pixels (96 an inch), as an export of it.
TEST(ProgramDrawing, StonesInPixelsLieOnTheDrawingsOwnSize) {
    Folder folder;
    const std::string svg = folder.write("design.svg", design("width=\"4in\" height=\"2in\""));
    const std::string png = (folder.path / "out.png").string();
    ProgramRun run = runOn(svg, {"--stone-size", "2", "-o", png});
    ASSERT_EQ(run.status, 0) << run.output();
    EXPECT_EQ(pngSize(png), std::make_pair(384, 192));
}

// The design and a crisp PNG of the same shapes, drawn by cairo itself: the same stones.
TEST(ProgramDrawing, GivesTheSameFiguresAsACrispPngOfIt) {
    Folder folder;
    const std::string svg = folder.write("design.svg", design("width=\"400\" height=\"200\""));
    const std::string png = (folder.path / "design.png").string();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 200);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_scale(cr, 2, 2);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_arc(cr, 60, 50, 31.3, 0, 2 * 3.14159265358979);
    cairo_fill(cr);
    cairo_rectangle(cr, 120.5, 15.25, 41, 70);
    cairo_fill(cr);
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(surface, png.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);

    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, {"--pavement-width", "2m"}}) {
        const std::string name = options.empty() ? "pixels" : "real units";
        std::vector<std::string> withCsv = options;
        withCsv.insert(withCsv.end(), {"--stones", (folder.path / "a.csv").string()});
        ProgramRun fromSvg = runOn(svg, withCsv);
        withCsv.back() = (folder.path / "b.csv").string();
        ProgramRun fromPng = runOn(png, withCsv);
        ASSERT_EQ(fromSvg.status, 0) << name << fromSvg.output();
        ASSERT_EQ(fromPng.status, 0) << name << fromPng.output();
        EXPECT_EQ(summaryOf(fromSvg), summaryOf(fromPng)) << name;
        std::ifstream a(folder.path / "a.csv"), b(folder.path / "b.csv");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}),
                  std::string(std::istreambuf_iterator<char>(b), {}))
            << name;
    }
}

// Flat fills come out as the stone colours, each exactly as drawn, with no colour of
// an anti-aliased edge among them, however many colours the run allows; the thin bar
// too.
TEST(ProgramDrawing, FlatFillsAreTheStoneColoursExactly) {
    Folder folder;
    const std::string svg =
        folder.write("colours.svg",
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"200\">"
                     "<circle cx=\"100\" cy=\"100\" r=\"70\" fill=\"#1f4e9c\"/>"
                     "<path d=\"M200 20 L380 180 L200 180 Z\" fill=\"#e8b21a\"/>"
                     "<rect x=\"230\" y=\"30\" width=\"60\" height=\"6\" fill=\"#b3261e\" "
                     "transform=\"rotate(17 260 33)\"/></svg>\n");
    ProgramRun run = runOn(svg, {"--colors", "8", "-o", (folder.path / "out.svg").string()});
    ASSERT_EQ(run.status, 0) << run.output();
    std::vector<std::string> colours;
    std::istringstream lines(summaryOf(run));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("  #", 0) == 0) colours.push_back(line.substr(2, 7));
    EXPECT_EQ(colours, (std::vector<std::string>{"#1f4e9c", "#b3261e", "#e8b21a", "#ffffff"}))
        << run.out;
}

}  // namespace
