// The program for the building site, end to end: joints to scale on a small ring
// planned as a 2.5 m pavement of 5 cm stones, the order file read back against the
// stones and the summary, and the refusals of joints, depths, allowances and
// order paths, each before any work.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "childProcess.h"
#include "pavementFiles.h"
#include "ringPicture.h"

namespace {

const std::string example = std::string(TESSELMAR_EXAMPLES) + "/tesselmar.png";
std::vector<std::vector<std::string>> csvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
        if (!line.empty() && line.back() == ',') cells.emplace_back();
        rows.push_back(cells);
    }
    return rows;
}

void writeWhitePpm(const std::string& path, int width, int height) {
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << width << " " << height << "\n255\n";
    std::string pixels(3 * static_cast<std::size_t>(width) * height, '\xff');
    file.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
}

// 3 mm joints between 5 cm stones leave (47 / 50)^2 = 88% of the pavement to the
// stones' faces: here 1,875 stones of 1.28 pixels, as fine as the example's at 10 m.
// The order's rows add up to its total, its tonnes are its volume times the density
// and the allowance, and its faces are the stones' own.
TEST(ProgramOrder, JointsToScaleAndTheOrderThatAddsUp) {
    ScratchFolder folder;
    writeRingPpm(folder / "ring.ppm", 128, 96);
    ProgramRun run = runWithoutDisplay({"--seed", "3", "--backend", "cpu", "--pavement-width",
                                        "2.5m", "--stone-spacing", "5cm", "--joint-width", "3mm",
                                        "--waste", "5", "--order", folder / "order.csv", "--stones",
                                        folder / "stones.csv", folder / "ring.ppm"});
    ASSERT_EQ(run.status, 0) << run.output();
    EXPECT_NE(run.out.find("Encomenda de pedra gravada em " + folder / "order.csv"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Encomenda: juntas de 3.0 mm, pedras de 4.70 cm de altura (cubos), 5% "
                           "de perda nas toneladas\n"),
              std::string::npos)
        << run.out;

    auto rows = csvRows(fileBytes(folder / "order.csv"));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"cor", "pedras", "area_m2", "faces_m2", "volume_m3",
                                        "toneladas", "densidade_t_m3", "perda_pct"}));
    EXPECT_EQ(rows[1][0], "preto");
    EXPECT_EQ(rows[2][0], "branco");
    EXPECT_EQ(rows[3][0], "total");
    for (std::size_t column = 1; column <= 5; ++column) {
        double sum = std::atof(rows[1][column].c_str()) + std::atof(rows[2][column].c_str());
        EXPECT_NEAR(std::atof(rows[3][column].c_str()), sum, 1e-9) << rows[0][column];
    }
    // The stones laid: those that lost every pixel are not in the order.
    const int laid = std::atoi(rows[3][1].c_str());
    EXPECT_NE(run.out.find("Pedras: " + rows[3][1] + "\n"), std::string::npos) << run.out;
    EXPECT_GT(laid, 0.99 * 1875);
    EXPECT_LE(laid, 1875);
    const double faces = std::atof(rows[3][3].c_str());
    EXPECT_GT(faces / 4.6875, 0.84);
    EXPECT_LT(faces / 4.6875, 0.93);
    for (int row : {1, 2}) {
        const double density = std::atof(rows[row][6].c_str());
        EXPECT_DOUBLE_EQ(density, row == 1 ? 2.9 : 2.5);
        EXPECT_NEAR(std::atof(rows[row][4].c_str()), std::atof(rows[row][3].c_str()) * 0.047, 1e-4);
        EXPECT_NEAR(std::atof(rows[row][5].c_str()),
                    std::atof(rows[row][4].c_str()) * density * 1.05, 1e-3);
        EXPECT_EQ(rows[row][7], "5");
    }

    // The faces are the stones' polygons, as the stones' file gives them.
    double stoneArea = 0.0;
    auto stones = csvRows(fileBytes(folder / "stones.csv"));
    EXPECT_EQ(static_cast<int>(stones.size()) - 1, laid);
    for (std::size_t k = 1; k < stones.size(); ++k) stoneArea += std::atof(stones[k][10].c_str());
    EXPECT_NEAR(stoneArea, faces, 1e-3);
}

// Without --joint-width, 5 cm stones get the default 3 mm joint: drawn, counted and
// printed as the given one, to the byte, and the limestone order is within what
// suppliers quote for such cubes. A 20 cm spacing gets 12 mm. A pavement of 2.5 m
// puts the example's stones 10 pixels apart, which needs no resampling: the order per
// square metre does not depend on the pavement's size.
TEST(ProgramOrder, TheDefaultJointIsAGivenOnesTwin) {
    ScratchFolder folder;
    auto run = [&](const std::string& name, std::vector<std::string> extra) {
        std::vector<std::string> args = {"--seed",
                                         "4",
                                         "--backend",
                                         "cpu",
                                         "--pavement-width",
                                         "2.5m",
                                         "--order",
                                         folder / (name + ".csv"),
                                         "--stones",
                                         folder / (name + "-stones.csv"),
                                         "-o",
                                         folder / (name + ".svg")};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(example);
        ProgramRun ran = runWithoutDisplay(args);
        EXPECT_EQ(ran.status, 0) << ran.output();
        return ran.out.substr(ran.out.find("Pedras:"));
    };
    const std::string byDefault = run("default", {"--stone-spacing", "5cm"});
    const std::string given = run("given", {"--stone-spacing", "5cm", "--joint-width", "3mm"});
    EXPECT_EQ(byDefault, given);
    for (const char* file : {".csv", "-stones.csv", ".svg"})
        EXPECT_TRUE(fileBytes(folder / ("default" + std::string(file))) ==
                    fileBytes(folder / ("given" + std::string(file))))
            << file;
    EXPECT_NE(byDefault.find("Encomenda: juntas de 3.0 mm, pedras de 4.70 cm de altura (cubos)"),
              std::string::npos)
        << byDefault;
    auto rows = csvRows(fileBytes(folder / "default.csv"));
    ASSERT_EQ(rows[2][0], "branco");
    const double kilograms = std::atof(rows[2][5].c_str()) * 1000.0 / std::atof(rows[2][2].c_str());
    EXPECT_GT(kilograms, 100.0);
    EXPECT_LT(kilograms, 125.0);

    const std::string setts = run("setts", {"--stone-spacing", "20cm"});
    EXPECT_NE(setts.find("Encomenda: juntas de 12.0 mm, pedras de 18.80 cm de altura (cubos)"),
              std::string::npos)
        << setts;
}

TEST(ProgramOrder, RefusedBeforeAnyWork) {
    ScratchFolder folder;
    std::string picture = folder / "white.ppm";
    writeWhitePpm(picture, 64, 64);
    const std::vector<std::string> before = {"white.ppm"};
    // 64 pixels over 1 m: a stone size of 4 pixels puts the stones 8 pixels, 12.5 cm,
    // apart, so a joint must stay under 6.25 cm; auto keeps the size 4 on a white picture.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string message;
        bool pictureRead;  // refused once the stone size is known, after the header
    } cases[] = {
        {"joint as wide as half a stone of the default size",
         {"--pavement-width", "1m", "--joint-width", "6.3cm"},
         2,
         "Valor invalido para --joint-width: \"6.3cm\"",
         true},
        {"joint too wide for --stone-size",
         {"--pavement-width", "1m", "--stone-size", "2", "--joint-width", "4cm"},
         2,
         "--joint-width",
         true},
        {"joint too wide for auto",
         {"--pavement-width", "1m", "--stone-size", "auto", "--joint-width", "7cm"},
         2,
         "--joint-width",
         true},
        {"joint too wide for the spacing",
         {"--pavement-width", "1m", "--stone-spacing", "10cm", "--joint-width", "5cm"},
         2,
         "--joint-width",
         false},
        {"joint without the width", {"--joint-width", "3mm"}, 2, "--joint-width", false},
        {"negative waste",
         {"--pavement-width", "1m", "--waste", "-5"},
         2,
         "Valor invalido para --waste",
         false},
        {"absurd depth",
         {"--pavement-width", "1m", "--stone-depth", "2m"},
         2,
         "Valor invalido para --stone-depth",
         false},
        {"malformed depth",
         {"--pavement-width", "1m", "--stone-depth", "5"},
         2,
         "Valor invalido para --stone-depth",
         false},
        {"order without the width", {"--order", folder / "o.csv"}, 2, "--order", false},
        {"order not csv",
         {"--pavement-width", "1m", "--order", folder / "o.txt"},
         1,
         "o.txt",
         false},
        {"order folder missing",
         {"--pavement-width", "1m", "--order", folder / "none/o.csv"},
         1,
         "nao existe",
         false},
        {"order over the picture",
         {"--pavement-width", "1m", "--order", picture},
         1,
         "propria imagem",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        for (std::string extra : {std::string("-o"), folder / "a.svg", picture})
            args.push_back(extra);
        ProgramRun run = runWithoutDisplay(args);
        ASSERT_TRUE(run.status.has_value()) << run.output();
        EXPECT_EQ(*run.status, c.status) << run.output();
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.output();
        EXPECT_EQ(run.output().find("Mosaico sendo criado") != std::string::npos, c.pictureRead)
            << run.output();
        EXPECT_EQ(run.output().find("Mosaico digital criado"), std::string::npos) << run.output();
        EXPECT_EQ(folder.names(), before);
    }
}

}  // namespace
