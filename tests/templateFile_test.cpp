// The templates' PDF of a pavement whose zones are known, read back as a user's
// tools read it: qpdf checks it, pdfinfo gives its pages, pdftotext its words and
// where they stand, pdftoppm its pictures. A 10 cm square measures 10 cm on its
// sheet, a 30 cm square takes four sheets, a ring leaves its hole unprinted.
#include "output/templateFile.h"

#include "output/templateDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>

#include "childProcess.h"
#include "pavementFiles.h"
#include "ringFixtures.h"

namespace {

struct CommandRun {
    std::optional<int> status;
    std::string out, err;
};

CommandRun runCommand(const std::string& command, const std::vector<std::string>& args) {
    ChildProcess child;
    CommandRun run;
    if (!startChild(child, command, args)) return run;
    run.status = waitForExit(child, 120);
    run.out = child.out;
    run.err = child.err;
    return run;
}

Zone zoneOf(int32_t id, uint8_t colour, std::vector<std::vector<Point2>> rings, Point2 reference) {
    Zone zone;
    zone.id = id;
    zone.colour = colour;
    zone.rings = std::move(rings);
    for (const auto& ring : zone.rings)
        for (std::size_t k = 0; k < ring.size(); ++k) {
            const Point2 a = ring[k], b = ring[(k + 1) % ring.size()];
            zone.area += 0.5 * (double(a.x) * b.y - double(b.x) * a.y);
        }
    zone.reference = reference;
    return zone;
}

// A pavement of 1 m x 0.8 m at a millimetre a pixel, white ground and black figures:
// Z2 a 10 cm square, Z3 a 30 cm square, Z4 a 15 cm square ring whose hole is Z5,
// white. No stones: the templates read the zones, the order counts none.
Pavement knownPavement() {
    Pavement pavement;
    pavement.width = 1000;
    pavement.height = 800;
    pavement.palette = {plainStoneColour(false), plainStoneColour(true)};
    RealScale scale;
    scale.metresPerPixel = 0.001;
    scale.stoneSize = 10.0f;
    scale.spacingGiven = true;
    pavement.realScale = scale;
    const auto small = rectangle(100, 100, 200, 200), large = rectangle(600, 300, 900, 600);
    const auto ring = rectangle(100, 400, 250, 550), hole = rectangle(140, 440, 210, 510);
    pavement.zones = {
        zoneOf(1, 1, {rectangle(0, 0, 1000, 800), reversed(small), reversed(large), reversed(ring)},
               {0, 0}),
        zoneOf(2, 0, {small}, {100, 100}),
        zoneOf(3, 0, {large}, {600, 300}),
        zoneOf(4, 0, {ring, reversed(hole)}, {100, 400}),
        zoneOf(5, 1, {hole}, {140, 440}),
    };
    return pavement;
}

TemplateRequest knownRequest() {
    TemplateRequest request;
    request.pictureName = "figuras.png";
    request.seed = 7;
    request.order.jointWidth = 0.003;
    return request;
}

// Each page's text, as pdftotext gives it with its page breaks.
std::vector<std::string> pageTexts(const std::string& pdf) {
    CommandRun text = runCommand("/usr/bin/pdftotext", {"-layout", pdf, "-"});
    std::vector<std::string> pages;
    std::stringstream all(text.out);
    for (std::string page; std::getline(all, page, '\f');) pages.push_back(page);
    if (!pages.empty() && pages.back().find_first_not_of(" \n") == std::string::npos)
        pages.pop_back();
    return pages;
}

// Words with where they stand, in points from the page's top-left: pdftotext -bbox.
struct Word {
    std::string text;
    double x0, y0, x1, y1;
    double middle() const { return 0.5 * (x0 + x1); }
};
std::vector<Word> pageWords(const std::string& pdf, int page) {
    CommandRun run = runCommand("/usr/bin/pdftotext", {"-bbox", "-f", std::to_string(page), "-l",
                                                       std::to_string(page), pdf, "-"});
    std::vector<Word> words;
    const std::regex word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)"
        "</word>");
    for (std::sregex_iterator it(run.out.begin(), run.out.end(), word), end; it != end; ++it)
        words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                         std::stod((*it)[4])});
    return words;
}

class TemplateFile : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new ScratchFolder;
        pavement = new Pavement(knownPavement());
        job = new TemplateJob(planTemplates(pavement->zones, 0.001, Paper::a4));
        written = writeTemplates(*pavement, knownRequest(), *job, *folder / "moldes.pdf");
    }
    static void TearDownTestSuite() {
        delete job;
        delete pavement;
        delete folder;
    }
    void SetUp() override {
        for (const char* tool :
             {"/usr/bin/qpdf", "/usr/bin/pdfinfo", "/usr/bin/pdftotext", "/usr/bin/pdftoppm"})
            ASSERT_TRUE(std::filesystem::exists(tool))
                << tool << " is missing: scripts/install-deps.sh installs it";
        ASSERT_TRUE(written);
    }
    static std::string pdf() { return *folder / "moldes.pdf"; }
    static ScratchFolder* folder;
    static Pavement* pavement;
    static TemplateJob* job;
    static bool written;
};
ScratchFolder* TemplateFile::folder = nullptr;
Pavement* TemplateFile::pavement = nullptr;
TemplateJob* TemplateFile::job = nullptr;
bool TemplateFile::written = false;

TEST_F(TemplateFile, MoldesOfTheFiguresNotOfTheGround) {
    // Z2 on one sheet, Z3 on four, Z4 on one; the white ground and its island Z5 none.
    ASSERT_EQ(job->moldes.size(), 3u);
    EXPECT_EQ(job->ground, 1);
    std::vector<std::size_t> counts;
    for (const MoldePrint& molde : job->moldes) counts.push_back(molde.sheets.sheets.size());
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 4, 1}));
    EXPECT_EQ(job->sheetCount, 6);
}

TEST_F(TemplateFile, AWholeFileOfPaperSizedPagesThatSaysWhatMadeIt) {
    CommandRun check = runCommand("/usr/bin/qpdf", {"--check", pdf()});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    CommandRun info = runCommand("/usr/bin/pdfinfo", {"-f", "1", "-l", "100", pdf()});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(infoField(info.out, "Pages"), "7");
    EXPECT_EQ(infoField(info.out, "Creator"), "Tesselmar " TESSELMAR_VERSION);
    EXPECT_EQ(infoField(info.out, "CreationDate"), "");
    EXPECT_EQ(info.out.find("CreationDate"), std::string::npos) << info.out;
    // Every page is A4, upright or turned.
    const std::regex size("Page +[0-9]+ size: +([0-9.]+) x ([0-9.]+) pts");
    int pages = 0;
    for (std::sregex_iterator it(info.out.begin(), info.out.end(), size), end; it != end; ++it) {
        double a = std::stod((*it)[1]), b = std::stod((*it)[2]);
        if (a > b) std::swap(a, b);
        EXPECT_NEAR(a, 210.0 * 72.0 / 25.4, 0.01);
        EXPECT_NEAR(b, 297.0 * 72.0 / 25.4, 0.01);
        ++pages;
    }
    EXPECT_EQ(pages, 7);

    // The same job gives the same bytes: no date, nothing random.
    ASSERT_TRUE(writeTemplates(*pavement, knownRequest(), *job, *folder / "again.pdf"));
    EXPECT_EQ(fileBytes(*folder / "again.pdf"), fileBytes(pdf()));
}

TEST_F(TemplateFile, ThePlanGivesTheOrderTheScaleAndTheTitleBlock) {
    const std::vector<std::string> pages = pageTexts(pdf());
    ASSERT_EQ(pages.size(), 7u);
    const std::string& plan = pages[0];
    const StoneOrder order = stoneOrder(*pavement, knownRequest().order);
    for (const OrderLine& line : order.lines) {
        const std::string name = pavement->palette[static_cast<std::size_t>(line.colour)].name;
        char area[32], tonnes[32];
        std::snprintf(area, sizeof area, "%.4f m2", line.areaToPave);
        std::snprintf(tonnes, sizeof tonnes, "%.3f t", line.tonnes);
        const std::regex row(name + " \\([a-z]+\\) +" + area + " +[0-9]+ +" + tonnes);
        EXPECT_TRUE(std::regex_search(plan, row)) << name << "\n" << plan;
    }
    // Black: 1 + 9 + 2.25 - 0.49 square decimetres.
    EXPECT_NE(plan.find("0.1176 m2"), std::string::npos) << plan;
    std::smatch scale;
    ASSERT_TRUE(std::regex_search(plan, scale, std::regex("Escala 1:([0-9]+)")));
    EXPECT_EQ(scale[1], "10");  // 1 m x 0.8 m fits A4 at 1:10
    for (const char* text :
         {"Imagem: figuras.png", "Pavimento: 1.000 m x 0.800 m", "Espacamento das pedras: 2.00 cm",
          "Juntas: 3.0 mm", "Semente: 7", "Z3 (0.60; 0.30)", "Z5 (0.14; 0.44)"})
        EXPECT_NE(plan.find(text), std::string::npos) << text << "\n" << plan;
}

// The grid's labels stand on its lines: a metre apart on the ground, 1000 / N mm on
// the plan's page.
TEST_F(TemplateFile, ThePlanGridMeasuresRightAtItsScale) {
    const std::vector<Word> words = pageWords(pdf(), 1);
    // The labels under the drawing: a "1" and the nearest "0" left of it on its line.
    const Word* zero = nullptr;
    const Word* one = nullptr;
    for (const Word& word : words)
        if (word.text == "1") one = &word;
    ASSERT_TRUE(one);
    for (const Word& word : words)
        if (word.text == "0" && std::fabs(word.y0 - one->y0) < 0.1 && word.x0 < one->x0 &&
            (!zero || word.x0 > zero->x0))
            zero = &word;
    ASSERT_TRUE(zero);
    EXPECT_NEAR(one->middle() - zero->middle(), 100.0 * 72.0 / 25.4, 0.5);
}

TEST_F(TemplateFile, EverySheetIsLabelledWithItsZoneColumnAndRow) {
    const std::vector<std::string> pages = pageTexts(pdf());
    ASSERT_EQ(pages.size(), 7u);
    const char* labels[] = {"Z2 A1", "Z3 A1", "Z3 B1", "Z3 A2", "Z3 B2", "Z4 A1"};
    for (std::size_t k = 1; k < pages.size(); ++k) {
        EXPECT_NE(pages[k].find(labels[k - 1]), std::string::npos) << k << "\n" << pages[k];
        EXPECT_NE(pages[k].find("10 cm"), std::string::npos) << k;
    }
}

// The check bar's ends are 10 cm apart: its "0" and "10 cm" stand centred on them.
TEST_F(TemplateFile, TheCheckBarIsTenCentimetres) {
    const std::vector<Word> words = pageWords(pdf(), 2);
    const Word* zero = nullptr;
    const Word* ten = nullptr;
    for (std::size_t k = 0; k + 1 < words.size(); ++k) {
        if (words[k].text == "0" && !zero) zero = &words[k];
        if (words[k].text == "10" && words[k + 1].text == "cm" && words[k].y0 > 700)
            ten = &words[k];
    }
    ASSERT_TRUE(zero && ten);
    // "10 cm" is centred as a whole: its middle is its two words' span's middle.
    const Word& cm = *(ten + 1);
    EXPECT_NEAR(0.5 * (ten->x0 + cm.x1) - zero->middle(), 100.0 * 72.0 / 25.4, 0.5);
}

// Rendered at 4 pixels a point, the 10 cm square's outline measures 283.46 points
// across and down: the molde is printed at 1:1.
TEST_F(TemplateFile, ASquareOfTenCentimetresMeasuresTenCentimetres) {
    const std::string stem = *folder / "sheet";
    CommandRun render = runCommand("/usr/bin/pdftoppm", {"-r", "288", "-f", "2", "-l", "2", "-png",
                                                         "-singlefile", pdf(), stem});
    ASSERT_EQ(render.status, 0) << render.err;
    const PngPixels png = readPng(stem + ".png");
    ASSERT_GT(png.width, 0);
    auto dark = [&](int x, int y) { return (png.at(x, y) & 0xff) < 100; };
    // The middles of the dark runs crossing a line through the page's middle.
    const double pxPerMm = 288.0 / 25.4;
    auto runs = [&](bool across, int at) {
        std::vector<double> middles;
        // Down, only the window: the band below has bars and text of its own.
        const SheetFrame frame = sheetFrame(Paper::a4, false);
        const int length =
            across ? png.width : static_cast<int>((sheetMargin + frame.windowHeight) * pxPerMm);
        for (int k = 0, start = -1; k <= length; ++k) {
            const bool d = k < length && (across ? dark(k, at) : dark(at, k));
            if (d && start < 0) start = k;
            if (!d && start >= 0) middles.push_back(0.5 * (start + k - 1)), start = -1;
        }
        return middles;
    };
    // The window is centred on the square: the page's middle less the band's half.
    const int middleRow =
        static_cast<int>((sheetMargin + 0.5 * sheetFrame(Paper::a4, false).windowHeight) * pxPerMm);
    const int middleColumn = png.width / 2;
    for (bool across : {true, false}) {
        const std::vector<double> middles = runs(across, across ? middleRow : middleColumn);
        ASSERT_EQ(middles.size(), 2u) << (across ? "across" : "down");
        EXPECT_NEAR((middles[1] - middles[0]) / 4.0, 100.0 * 72.0 / 25.4, 0.5);
    }
}

// The ring's sheet leaves its hole as white as the paper and tints the ring.
TEST_F(TemplateFile, TheHoleIsLeftOut) {
    const std::string stem = *folder / "ring";
    CommandRun render = runCommand("/usr/bin/pdftoppm", {"-r", "72", "-f", "7", "-l", "7", "-png",
                                                         "-singlefile", pdf(), stem});
    ASSERT_EQ(render.status, 0) << render.err;
    const PngPixels png = readPng(stem + ".png");
    ASSERT_GT(png.width, 0);
    // The 150 mm ring and its 70 mm hole are centred in the window; the ring's band
    // runs from 35 to 75 mm off the middle.
    const double ptPerMm = 72.0 / 25.4, middleX = 105.0,
                 middleY = sheetMargin + 0.5 * sheetFrame(Paper::a4, false).windowHeight;
    const uint32_t hole =
        png.at(static_cast<int>(middleX * ptPerMm), static_cast<int>(middleY * ptPerMm));
    const uint32_t band = png.at(static_cast<int>((middleX - 55.0) * ptPerMm),
                                 static_cast<int>((middleY - 40.0) * ptPerMm));
    EXPECT_EQ(hole, pngWhite);
    EXPECT_NE(band, pngWhite);
    EXPECT_GT(band & 0xff, 0x80);  // a light tint, not black
}

// Every page, rendered: white within 5 mm of the paper's edge, where an office printer
// prints nothing.
void expectClearEdges(const std::string& pdf, const std::string& stem, int pages) {
    CommandRun render = runCommand("/usr/bin/pdftoppm", {"-r", "72", "-png", pdf, stem});
    ASSERT_EQ(render.status, 0) << render.err;
    const double pxPerMm = 72.0 / 25.4;
    // The pixels that lie wholly within 5 mm of an edge.
    const int edge = static_cast<int>(std::floor(unprintedEdge * pxPerMm));
    for (int page = 1; page <= pages; ++page) {
        char name[32];
        std::snprintf(name, sizeof name, pages >= 10 ? "-%02d.png" : "-%d.png", page);
        const PngPixels png = readPng(stem + name);
        ASSERT_GT(png.width, 0) << stem + name;
        EXPECT_EQ(inkedNearBorder(png, edge), 0) << "page " << page;
    }
}

// Every page has a TrimBox and a BleedBox; a sheet's trim is its window, where the
// crop marks cut it, and the plan's the whole page. The file asks to be printed at
// its actual size, and its outline leads to the plan, each molde and each sheet.
TEST_F(TemplateFile, PrintableOnAnOfficePrinterAndIndexed) {
    expectClearEdges(pdf(), *folder / "page", 7);
    const std::string boxes = runCommand("/usr/bin/pdfinfo", {"-box", "-l", "7", pdf()}).out;
    const SheetFrame frame = sheetFrame(Paper::a4, false);
    const double pt = 72.0 / 25.4;
    char window[96];
    std::snprintf(window, sizeof window, "TrimBox: +%.2f +%.2f +%.2f +%.2f", frame.windowLeft * pt,
                  (frame.pageHeight - frame.windowTop - frame.windowHeight) * pt,
                  (frame.windowLeft + frame.windowWidth) * pt,
                  (frame.pageHeight - frame.windowTop) * pt);
    for (int page = 1; page <= 7; ++page) {
        const std::string prefix = "Page +" + std::to_string(page) + " ";
        EXPECT_TRUE(std::regex_search(boxes, std::regex(prefix + "BleedBox:"))) << boxes;
        std::smatch trim;
        ASSERT_TRUE(std::regex_search(boxes, trim, std::regex(prefix + "(TrimBox:[ 0-9.]+)")))
            << boxes;
        if (page > 1) {
            EXPECT_TRUE(std::regex_match(trim[1].str(), std::regex(std::string(window) + " *")))
                << trim[1] << " vs " << window;
        }
    }
    const std::string objects =
        runCommand("/usr/bin/qpdf", {"--qdf", "--object-streams=disable", pdf(), "-"}).out;
    EXPECT_TRUE(
        std::regex_search(objects, std::regex("/ViewerPreferences <<\\s*/PrintScaling /None")))
        << "no PrintScaling";
    EXPECT_NE(objects.find("/Producer (cairo "), std::string::npos);
    const std::string outline =
        runCommand("/usr/bin/qpdf", {"--json", "--json-key=outlines", pdf()}).out;
    std::vector<std::string> titles;
    const std::regex title("\"title\": \"([^\"]*)\"");
    for (std::sregex_iterator it(outline.begin(), outline.end(), title), end; it != end; ++it)
        titles.push_back((*it)[1]);
    // qpdf lists each entry's keys in order, its kids before its title.
    EXPECT_EQ(titles, (std::vector<std::string>{
                          "Planta de locacao", "Folha A1", "Molde 1: Z2, preto (basalto), 1 folha",
                          "Folha A1", "Folha B1", "Folha A2", "Folha B2",
                          "Molde 2: Z3, preto (basalto), 4 folhas", "Folha A1",
                          "Molde 3: Z4, preto (basalto), 1 folha"}));
}

// Inside its window, every sheet names its zone, its place and its stone at each
// corner, and the pavement's grid lines by their coordinates; its assembly map
// letters the columns and numbers the rows.
TEST_F(TemplateFile, SheetsSayWhatTheyAreInsideTheWindow) {
    const SheetFrame frame = sheetFrame(Paper::a4, false);
    const double pt = 72.0 / 25.4;
    const double left = frame.windowLeft * pt, right = (frame.windowLeft + frame.windowWidth) * pt;
    const double top = frame.windowTop * pt, bottom = (frame.windowTop + frame.windowHeight) * pt;
    const char* names[] = {"A1", "A1", "B1", "A2", "B2", "A1"};
    for (int page = 2; page <= 7; ++page) {
        const std::vector<Word> words = pageWords(pdf(), page);
        int corners = 0, grid = 0;
        for (std::size_t k = 0; k + 1 < words.size(); ++k) {
            const Word& w = words[k];
            const bool inside = w.x0 >= left && w.x1 <= right && w.y0 >= top && w.y1 <= bottom;
            if (inside && w.text == names[page - 2] && words[k + 1].text == "-") ++corners;
            if (inside && (w.text == "x" || w.text == "y") && words[k + 1].text == "=") ++grid;
        }
        EXPECT_EQ(corners, 4) << "page " << page;
        EXPECT_GE(grid, 2) << "page " << page;
    }
    // Z3's map: columns A and B, rows 1 and 2, in the band below the window.
    int mapNames = 0;
    for (const Word& w : pageWords(pdf(), 3))
        if (w.y0 > bottom && (w.text == "A" || w.text == "B" || w.text == "1" || w.text == "2"))
            ++mapNames;
    EXPECT_GE(mapNames, 4);
}

// 96 squares of 4 cm in a 12 x 8 grid, 10 cm apart, on a white ground: at 1:10 their
// full labels cannot all stand clear, so the plan names each by its id, nothing
// overprinted, and a numbered table gives every zone with its points.
TEST(TemplatePlan, ACrowdedPlanNeverOverprintsAndTablesItsZones) {
    ScratchFolder folder;
    Pavement pavement = knownPavement();
    pavement.width = 1200;
    pavement.height = 800;
    std::vector<std::vector<Point2>> ground = {rectangle(0, 0, 1200, 800)};
    std::vector<Zone> squares;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 12; ++c) {
            const float x = 30.0f + 100.0f * c, y = 30.0f + 100.0f * r;
            const auto ring = rectangle(x, y, x + 40, y + 40);
            ground.push_back(reversed(ring));
            squares.push_back(zoneOf(2 + r * 12 + c, 0, {ring}, {x, y}));
        }
    pavement.zones = {zoneOf(1, 1, ground, {0, 0})};
    pavement.zones.insert(pavement.zones.end(), squares.begin(), squares.end());
    const TemplateJob job = planTemplates(pavement.zones, 0.001, Paper::a4);
    ASSERT_EQ(job.moldes.size(), 1u);  // one square serves all 96
    const std::string pdf = folder / "crowded.pdf";
    ASSERT_TRUE(writeTemplates(pavement, knownRequest(), job, pdf));

    // No two words of the plan's page meet.
    const std::vector<Word> words = pageWords(pdf, 1);
    ASSERT_GT(words.size(), 97u);
    for (std::size_t a = 0; a < words.size(); ++a)
        for (std::size_t b = a + 1; b < words.size(); ++b) {
            const Word &p = words[a], &q = words[b];
            const bool meet = p.x0 < q.x1 - 0.01 && q.x0 < p.x1 - 0.01 && p.y0 < q.y1 - 0.01 &&
                              q.y0 < p.y1 - 0.01;
            EXPECT_FALSE(meet) << p.text << " and " << q.text;
        }
    int named = 0;
    for (const Word& w : words) named += std::regex_match(w.text, std::regex("Z[0-9]+")) ? 1 : 0;
    EXPECT_EQ(named, 97);

    // The table: every zone in a row of its own, numbered, with its two points.
    const std::vector<std::string> pages = pageTexts(pdf);
    ASSERT_GE(pages.size(), 3u);
    EXPECT_NE(pages[0].find("coordenadas na tabela das zonas"), std::string::npos) << pages[0];
    std::string table;
    for (std::size_t k = 1;
         k < pages.size() && pages[k].find("Tabela das zonas") != std::string::npos; ++k)
        table += pages[k];
    for (int z = 1; z <= 97; ++z) {
        const std::regex row("\\b" + std::to_string(z) + " +Z" + std::to_string(z) +
                             " +(preto|branco) \\([a-z]+\\) +[0-9.]+ m2 +\\([0-9.]+; [0-9.]+\\) +"
                             "\\([0-9.]+; [0-9.]+\\) +(1|sem molde)");
        EXPECT_TRUE(std::regex_search(table, row)) << z;
    }
    // Z14, the 13th square, 100 mm right and up of Z2: its points moved so.
    EXPECT_NE(table.find("(0.130; 0.130)"), std::string::npos);
    expectClearEdges(pdf, folder / "page", static_cast<int>(pages.size()));
    const std::string check = runCommand("/usr/bin/qpdf", {"--check", pdf}).out;
    EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
    const std::string outline =
        runCommand("/usr/bin/qpdf", {"--json", "--json-key=outlines", pdf}).out;
    EXPECT_NE(outline.find("\"title\": \"Tabela das zonas\""), std::string::npos);
}

// A file name goes into the title block as it is when it is UTF-8; otherwise its
// bytes past ASCII become '?', as cairo refuses what is not UTF-8.
TEST(TemplateText, FileNamesCairoTakes) {
    EXPECT_EQ(printableText("figuras.png"), "figuras.png");
    EXPECT_EQ(printableText("pra\xc3\xa7"
                            "a.png"),
              "pra\xc3\xa7"
              "a.png");
    EXPECT_EQ(printableText("pra\xe7"
                            "a.png"),
              "pra?a.png");
    EXPECT_EQ(printableText("\xc3"), "?");
    EXPECT_EQ(printableText("a\xe2\x82"), "a??");
}

}  // namespace
