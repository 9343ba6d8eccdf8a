// The program's templates end to end: the example planned as a 10 m pavement gives a
// whole, reproducible PDF of a plan and labelled sheets; a picture of one motif, moved,
// mirrored and turned round, gives one molde for every copy; the refusals, each before
// the stones are laid and writing nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "childProcess.h"
#include "horsePicture.h"
#include "limitedMemory.h"
#include "pavementFiles.h"

namespace {

const std::string example = std::string(TESSELMAR_EXAMPLES) + "/tesselmar.png";
std::string commandOutput(const std::string& command, const std::vector<std::string>& args) {
    ChildProcess child;
    if (!startChild(child, command, args)) return "";
    waitForExit(child, 120);
    return child.out;
}

// The pages' text, split at pdftotext's page breaks.
std::vector<std::string> pageTexts(const std::string& pdf) {
    std::vector<std::string> pages;
    std::stringstream all(commandOutput("/usr/bin/pdftotext", {"-layout", pdf, "-"}));
    for (std::string page; std::getline(all, page, '\f');) pages.push_back(page);
    if (!pages.empty() && pages.back().find_first_not_of(" \n") == std::string::npos)
        pages.pop_back();
    return pages;
}

int pageCount(const std::string& pdf) {
    const std::string info = commandOutput("/usr/bin/pdfinfo", {pdf});
    std::smatch pages;
    if (!std::regex_search(info, pages, std::regex("Pages: +([0-9]+)"))) return -1;
    return std::stoi(pages[1]);
}

// "Planta e moldes gravados em F: M moldes em S folhas A4": M and S.
std::pair<int, int> moldesAndSheets(const std::string& out) {
    std::smatch said;
    if (!std::regex_search(out, said, std::regex("([0-9]+) moldes em ([0-9]+) folhas")))
        return {-1, -1};
    return {std::stoi(said[1]), std::stoi(said[2])};
}

TEST(ProgramTemplates, TheExampleAtTenMetres) {
    ScratchFolder folder;
    // Its figures all cut from moldes: none is set out from the grid below 100 m2.
    const std::vector<std::string> args = {
        "--seed",           "1",   "--backend",   "cpu",
        "--pavement-width", "10m", "--templates", folder / "moldes.pdf",
        "--grid-above",     "100", example};
    ProgramRun run = runWithoutDisplay(args);
    ASSERT_EQ(run.status, 0) << run.output();
    const auto [moldes, sheets] = moldesAndSheets(run.out);
    EXPECT_EQ(moldes, 4) << run.out;  // the circle, the star, the bar and the wave
    ASSERT_GT(sheets, 0);
    EXPECT_EQ(pageCount(folder / "moldes.pdf"), 1 + sheets);
    const std::string check = commandOutput("/usr/bin/qpdf", {"--check", folder / "moldes.pdf"});
    EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;

    // The plan names the scale and every colour's order; every later page is a sheet.
    const std::vector<std::string> pages = pageTexts(folder / "moldes.pdf");
    ASSERT_EQ(static_cast<int>(pages.size()), 1 + sheets);
    EXPECT_TRUE(std::regex_search(pages[0], std::regex("Escala 1:(10|20|25|50|100|200|500)\\b")));
    for (const char* colour : {"preto", "branco"})
        EXPECT_TRUE(std::regex_search(
            pages[0],
            std::regex(std::string(colour) +
                       " \\([a-z]+\\) +[0-9]+\\.[0-9]{4} m2 +[0-9]+ +[0-9]+\\.[0-9]{3} t")))
            << colour << "\n"
            << pages[0];
    const std::regex label("\\bZ[0-9]+ [A-Z]+[0-9]+\\b");
    for (std::size_t k = 1; k < pages.size(); ++k)
        ASSERT_TRUE(std::regex_search(pages[k], label)) << "page " << k + 1 << ":\n" << pages[k];

    // The plan and the first sheets, landscape ones among them, rendered: white within
    // 5 mm of the paper's edge. Every page has its TrimBox.
    const int edge = static_cast<int>(5.0 * 72.0 / 25.4);
    for (int page = 1; page <= std::min(3, 1 + sheets); ++page) {
        const std::string stem = folder / ("page" + std::to_string(page));
        ChildProcess render;
        ASSERT_TRUE(startChild(render, "/usr/bin/pdftoppm",
                               {"-r", "72", "-f", std::to_string(page), "-l", std::to_string(page),
                                "-png", "-singlefile", folder / "moldes.pdf", stem}));
        ASSERT_EQ(waitForExit(render, 120), 0);
        const PngPixels png = readPng(stem + ".png");
        ASSERT_GT(png.width, 0) << page;
        EXPECT_EQ(inkedNearBorder(png, edge), 0) << "page " << page;
    }
    const std::string boxes = commandOutput(
        "/usr/bin/pdfinfo", {"-box", "-l", std::to_string(1 + sheets), folder / "moldes.pdf"});
    std::ptrdiff_t trims = 0;
    for (std::size_t at = boxes.find("TrimBox"); at != std::string::npos;
         at = boxes.find("TrimBox", at + 1))
        ++trims;
    EXPECT_EQ(trims, 1 + sheets);

    // The same run, the same bytes.
    std::vector<std::string> again = args;
    again[7] = folder / "again.pdf";
    ASSERT_EQ(args[7], folder / "moldes.pdf");
    ASSERT_EQ(runWithoutDisplay(again).status, 0);
    EXPECT_EQ(fileBytes(folder / "again.pdf"), fileBytes(folder / "moldes.pdf"));
}

// 400 x 300 pixels: a flag on a pole twice, once mirrored and once turned round.
void writeMotifPicture(const std::string& path) {
    const int width = 400, height = 300;
    std::vector<unsigned char> grey(static_cast<std::size_t>(width) * height, 255);
    auto flag = [&](int x, int y, bool mirrored, bool halfTurn) {
        auto set = [&](int c, int r) {
            if (halfTurn) c = 29 - c, r = 39 - r;
            grey[static_cast<std::size_t>(y + r) * width + x + (mirrored ? 29 - c : c)] = 0;
        };
        for (int r = 0; r < 40; ++r)
            for (int c = 0; c < 8; ++c) set(c, r);
        for (int r = 0; r < 20; ++r)
            for (int c = 0; c < 22 - 2 * std::abs(r - 10); ++c) set(8 + c, r);
    };
    flag(40, 40, false, false);
    flag(140, 40, false, false);
    flag(240, 40, true, false);
    flag(40, 160, false, true);
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << width << " " << height << "\n255\n";
    for (unsigned char g : grey) file << g << g << g;
}

// ", e a malha de locacao de Z zonas em P folhas": Z and P; nothing without a grid.
std::pair<int, int> gridZonesAndPages(const std::string& out) {
    std::smatch said;
    if (!std::regex_search(out, said,
                           std::regex("malha de locacao de ([0-9]+) zonas em ([0-9]+) folhas")))
        return {0, 0};
    return {std::stoi(said[1]), std::stoi(said[2])};
}

// A horse of 10 m and 20 m in stones of 5 cm is set out from the grid: the whole file
// on few sheets, A4 or a 914 mm roll; the figure joined from the table's points alone
// lies within 2 cm of the zones of the CAD drawing; the grid pages print nothing
// within 5 mm of the paper's edge.
TEST(ProgramTemplates, AHorseSetOutFromTheGridOnFewSheets) {
    ScratchFolder folder;
    writeHorsePpm(folder / "horse.ppm");
    struct Case {
        const char* width;
        const char* paper;
        int mostPages;
        int gridZones;  // the horse; at 20 m the ball, past a square metre, too
    } cases[] = {{"10m", "A4", 120, 1},
                 {"10m", "roll-914", 20, 1},
                 {"20m", "A4", 120, 2},
                 {"20m", "roll-914", 20, 2}};
    for (const Case& c : cases) {
        // The 20 m figure lays four times the stones of the 10 m one through the same
        // code, and a roll only other sheets: in the sanitizers' build, many times
        // slower, the 10 m figure on A4 checks it.
        if (TESSELMAR_UNDER_ASAN && (std::string(c.width) == "20m" || std::string(c.paper) != "A4"))
            continue;
        const std::string name = std::string(c.width) + " on " + c.paper;
        const std::string pdf = folder / "t.pdf", csv = folder / "p.csv", dxf = folder / "z.dxf";
        // The points do not hang on the paper: measured once a width.
        const bool measured = std::string(c.paper) == "A4";
        std::vector<std::string> args = {"--seed",           "1",     "--backend",       "cpu",
                                         "--pavement-width", c.width, "--stone-spacing", "5cm",
                                         "--templates",      pdf,     "--paper",         c.paper,
                                         "--setting-out",    csv};
        if (measured) args.insert(args.end(), {"-o", dxf});
        args.push_back(folder / "horse.ppm");
        ProgramRun run = runWithoutDisplay(args);
        ASSERT_EQ(run.status, 0) << name << "\n" << run.output();
        const int pages = pageCount(pdf);
        const auto [zones, gridPages] = gridZonesAndPages(run.out);
        EXPECT_EQ(zones, c.gridZones) << name << "\n" << run.out;
        EXPECT_EQ(pages, 1 + moldesAndSheets(run.out).second + gridPages) << name;
        EXPECT_LE(pages, c.mostPages) << name;
        const std::string check = commandOutput("/usr/bin/qpdf", {"--check", pdf});
        EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;

        const std::vector<std::string> texts = pageTexts(pdf);
        ASSERT_GT(texts.size(), 1u) << name;
        // The plan says which zones the grid sets out, beside their reference points.
        const std::regex gridLabel("Z[0-9]+ \\([0-9.]+; [0-9.]+\\) malha");
        EXPECT_EQ(std::distance(std::sregex_iterator(texts[0].begin(), texts[0].end(), gridLabel),
                                std::sregex_iterator()),
                  c.gridZones)
            << texts[0];
        EXPECT_TRUE(std::regex_search(texts[1],
                                      std::regex("Malha de locacao [A-Z]+[0-9]+, folha 1 de " +
                                                 std::to_string(gridPages) + ", escala 1:(10|20)")))
            << texts[1];
        std::ifstream table(csv);
        std::string header;
        std::getline(table, header);
        EXPECT_EQ(header,
                  "zona,cor,contorno,ordem,linha,distancia_cm,x_m,y_m,malha_m,assentamento");
        // Every point between lines of the grid plan's zones is printed with its offsets,
        // once or on both pages where it lies on their common edge. The ball, where it is
        // cut from a molde, is set out in the table alike.
        int between = 0, printed = 0, ofMoldes = 0;
        for (std::string row; std::getline(table, row);) {
            ofMoldes += row.ends_with(",molde");
            between += row.ends_with(",malha") && row.find(",,,") != row.npos;
        }
        EXPECT_EQ(ofMoldes > 0, c.gridZones == 1) << name;
        const std::regex offsets("\\([0-9]+;[0-9]+\\)");
        for (int k = 1; k <= gridPages; ++k)
            printed += static_cast<int>(
                std::distance(std::sregex_iterator(texts[k].begin(), texts[k].end(), offsets),
                              std::sregex_iterator()));
        EXPECT_GT(between, 0) << name;
        EXPECT_GE(printed, between) << name;
        EXPECT_LE(printed, 2 * between) << name;

        // On a roll every page is as wide as the roll and at most 3 m long.
        if (!measured) {
            const std::string sizes =
                commandOutput("/usr/bin/pdfinfo", {"-f", "1", "-l", std::to_string(pages), pdf});
            const std::regex size("size: +([0-9.]+) x ([0-9.]+) pts");
            int seen = 0;
            for (std::sregex_iterator it(sizes.begin(), sizes.end(), size), end; it != end;
                 ++it, ++seen) {
                const double a = std::stod((*it)[1]) * 25.4 / 72,
                             b = std::stod((*it)[2]) * 25.4 / 72;
                EXPECT_TRUE(std::abs(a - 914.0) < 0.5 || std::abs(b - 914.0) < 0.5)
                    << name << ": " << a << " x " << b;
                EXPECT_LE(std::max(a, b), 3000.5) << name;
            }
            EXPECT_EQ(seen, pages) << sizes;
        }

        if (measured) {
            const std::string report = commandOutput(
                "/usr/bin/python3",
                {std::string(TESSELMAR_TEST_DATA) + "/../settingOutReport.py", dxf, csv});
            std::smatch found;
            ASSERT_TRUE(std::regex_search(report, found, std::regex("hausdorff ([0-9.e-]+)")))
                << report;
            // Sampled every 4 mm, the measure may fall 2 mm short.
            EXPECT_LE(std::stod(found[1]), 0.02 - 0.002) << name;
            // The horse's outline and its eye, and the ball.
            EXPECT_NE(report.find("rings 3"), std::string::npos) << report;
        }

        // The first grid page rendered: white within 5 mm of every edge.
        const std::string stem = folder / "page";
        commandOutput("/usr/bin/pdftoppm",
                      {"-r", "72", "-f", "2", "-l", "2", "-png", "-singlefile", pdf, stem});
        const PngPixels png = readPng(stem + ".png");
        ASSERT_GT(png.width, 0) << name;
        const int edge = static_cast<int>(std::ceil(5.0 * 72.0 / 25.4));
        EXPECT_EQ(inkedNearBorder(png, edge), 0) << name;
    }
}

// The mirror image and the half turn are the same molde, turned over or round: one
// molde for the four zones, whose sheets say how to lay it on each.
TEST(ProgramTemplates, OneMoldeForEveryCopyOfAMotifMirroredOrTurned) {
    ScratchFolder folder;
    writeMotifPicture(folder / "motif.ppm");
    ProgramRun run =
        runWithoutDisplay({"--seed", "1", "--backend", "cpu", "--pavement-width", "10m",
                           "--templates", folder / "m.pdf", folder / "motif.ppm"});
    ASSERT_EQ(run.status, 0) << run.output();
    EXPECT_EQ(moldesAndSheets(run.out).first, 1) << run.out;
    const std::vector<std::string> pages = pageTexts(folder / "m.pdf");
    ASSERT_GE(pages.size(), 2u);
    std::string sheets;
    for (std::size_t k = 1; k < pages.size(); ++k) sheets += pages[k];
    EXPECT_NE(sheets.find("4x, 4 zonas iguais"), std::string::npos) << pages[1];
    EXPECT_NE(sheets.find("virar"), std::string::npos) << sheets;
    EXPECT_NE(sheets.find("girar 180\u00b0"), std::string::npos) << sheets;
    // The plan says so too.
    EXPECT_NE(pages[0].find("virar"), std::string::npos) << pages[0];
}

TEST(ProgramTemplates, RefusedBeforeTheStonesAreLaid) {
    ScratchFolder folder;
    const std::string pdf = folder / "m.pdf";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {"without the width", {"--templates", pdf}, 2, "--templates precisa de --pavement-width"},
        {"an unknown paper",
         {"--pavement-width", "10m", "--templates", pdf, "--paper", "A5"},
         2,
         "Valor invalido para --paper: \"A5\""},
        {"a paper without templates", {"--pavement-width", "10m", "--paper", "A3"}, 2, "--paper"},
        {"not a pdf", {"--pavement-width", "10m", "--templates", folder / "m.svg"}, 1, ".pdf"},
        {"the picture itself", {"--pavement-width", "10m", "--templates", example}, 1, "propria"},
        {"a missing folder",
         {"--pavement-width", "10m", "--templates", folder / "none/m.pdf"},
         1,
         "none"},
        // The example planned at 40 m, its figures cut from moldes: its wave alone takes
        // thousands of A4 sheets.
        {"too many sheets",
         {"--pavement-width", "40m", "--templates", pdf, "--grid-above", "1000"},
         1,
         "folhas A4, e o maximo e 2000; use um papel maior (--paper A3"},
        {"a grid without templates",
         {"--pavement-width", "10m", "--grid-above", "3"},
         2,
         "--grid-above escolhe as zonas da malha"},
        {"a grid area that is no area",
         {"--pavement-width", "10m", "--templates", pdf, "--grid-above", "-1"},
         2,
         "Valor invalido para --grid-above: \"-1\""},
        {"setting out without templates",
         {"--pavement-width", "10m", "--setting-out", folder / "p.csv"},
         2,
         "--setting-out grava os pontos"},
        {"setting out not to a csv",
         {"--pavement-width", "10m", "--templates", pdf, "--setting-out", folder / "p.txt"},
         1,
         "Os pontos da malha de locacao sao gravados em .csv"},
        {"setting out to a missing folder",
         {"--pavement-width", "10m", "--templates", pdf, "--setting-out", folder / "none/p.csv"},
         1,
         "none"},
        {"setting out over the templates",
         {"--pavement-width", "10m", "--templates", pdf, "--setting-out", pdf},
         2,
         "Duas saidas no mesmo arquivo"},
        {"a paper roll that is not sold",
         {"--pavement-width", "10m", "--templates", pdf, "--paper", "roll-700"},
         2,
         "Valor invalido para --paper: \"roll-700\""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--seed", "1", "--backend", "cpu"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(example);
        ProgramRun run = runWithoutDisplay(args);
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.output();
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << "\n" << run.err;
        EXPECT_EQ(run.out.find("Mosaico digital criado"), std::string::npos) << c.name;
        EXPECT_FALSE(std::filesystem::exists(pdf)) << c.name;
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{}) << "nothing written";
}

}  // namespace
