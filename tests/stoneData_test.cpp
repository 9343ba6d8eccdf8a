// Stone data: polygon areas, the CSV read back row by row, and the summary by colour.
#include "output/stoneData.h"

#include <gtest/gtest.h>

#include <sstream>

#include "pavementFiles.h"

namespace {

// Both windings of the unit square must give 1, so the sign of the shoelace sum is dropped, and
// fewer than three points give 0. The far rectangle is 3 by 2, area 6, but products of its raw
// coordinates reach about 2.56e8, beyond the 24 bits a float holds exactly: summed in float, the
// small area could drown in rounding.
TEST(PolygonArea, ShoelaceOfTheFinishedPoints) {
    struct Case {
        const char* name;
        std::vector<Point2> points;
        double area;
    } cases[] = {
        {"unit square, counter-clockwise", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1.0},
        {"same square, clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1.0},
        {"triangle", {{2, 2}, {6, 2}, {2, 5}}, 6.0},
        {"far from the origin",
         {{16000.25f, 16000}, {16003.25f, 16000}, {16003.25f, 16002}, {16000.25f, 16002}},
         6.0},
        {"two points", {{0, 0}, {5, 5}}, 0.0},
        {"no points", {}, 0.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(polygonArea(c.points), c.area) << c.name;
}

// Splits on bare commas with no notion of quoting, which is enough for plain numbers and words. An
// empty field at the end of a line is dropped, since getline finds nothing left to read after the
// last comma.
std::vector<std::vector<std::string>> csvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
        rows.push_back(fields);
    }
    return rows;
}

TEST(StonesCsv, OneRowPerStoneWithItsData) {
    Pavement pavement = twoStonePavement();
    ScratchFolder folder;
    ASSERT_TRUE(writeStonesCsv(pavement, folder / "stones.csv"));
    auto rows = csvRows(fileBytes(folder / "stones.csv"));
    // An assertion rather than an expectation, because the lines below index rows up to 2.
    ASSERT_EQ(rows.size(), 3u);  // the two-point region is no stone
    EXPECT_EQ(rows[0], (std::vector<std::string>{"id", "x", "y", "angulo", "aspecto", "cor", "area",
                                                 "vertices"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"0", "3.500", "3.500", "30.000", "1.00", "preto",
                                                 "25.000", "4"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"1", "11.500", "2.000", "0.000", "1.25", "branco",
                                                 "10.000", "4"}));
    // The finished file must be alone in the folder, so a writer that goes through a temporary
    // file may not leave it behind.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"stones.csv"});
    EXPECT_FALSE(writeStonesCsv(pavement, folder / "missing/stones.csv"));
}

TEST(StoneSummary, CountsAndAreasByColour) {
    Pavement pavement = twoStonePavement();
    char buffer[512] = {};
    // One byte less than the zeroed buffer is offered to the stream, so the text always ends in a
    // null.
    std::FILE* out = fmemopen(buffer, sizeof buffer - 1, "w");
    printStoneSummary(pavement, out);
    // Closing flushes the stream; until then the buffer may not hold the text.
    std::fclose(out);
    std::string text = buffer;
    // Stone 0 is black (25 square pixels), 1 white (10); the two-point region is no stone.
    EXPECT_NE(text.find("Pedras: 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("pretas: 1, area total 25.0 pixels quadrados, area media 25.00"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("brancas: 1, area total 10.0 pixels quadrados, area media 10.00"),
              std::string::npos)
        << text;
}

// Lengths scale by 0.5 m a pixel and areas by its square: x 3.5 becomes 1.75 m, and 25 square
// pixels become 25 * 0.25 = 6.25 m2. The pixel columns keep their values, and the metre ones
// follow them.
TEST(StonesCsv, RealUnitsAddMetreColumns) {
    Pavement pavement = twoStonePavement();
    ScratchFolder folder;
    pavement.realScale = RealScale{0.5, 4.0f, true};  // 16 pixels on an 8 m pavement
    ASSERT_TRUE(writeStonesCsv(pavement, folder / "stones.csv"));
    auto rows = csvRows(fileBytes(folder / "stones.csv"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"id", "x", "y", "angulo", "aspecto", "cor", "area",
                                                 "vertices", "x_m", "y_m", "area_m2"}));
    EXPECT_EQ(rows[1],
              (std::vector<std::string>{"0", "3.500", "3.500", "30.000", "1.00", "preto", "25.000",
                                        "4", "1.750000", "1.750000", "6.25000000"}));
    EXPECT_EQ(rows[2][8], "5.750000");
    EXPECT_EQ(rows[2][10], "2.50000000");
}

// The pavement is taken by value, so setting the scale leaves the caller's untouched. The returned
// string copies the local buffer.
std::string summaryOf(Pavement pavement, const std::optional<RealScale>& scale) {
    pavement.realScale = scale;
    char buffer[1024] = {};
    std::FILE* out = fmemopen(buffer, sizeof buffer - 1, "w");
    printStoneSummary(pavement, out);
    std::fclose(out);
    return buffer;
}

TEST(StoneSummary, RealUnitsMeasureThePictureOnTheGround) {
    Pavement pavement = twoStonePavement();
    const std::string plain = summaryOf(pavement, std::nullopt);
    // 16 x 8 pixels at 0.5 m a pixel: 8 m x 4 m, whose 32 m2 hold 2 stones.
    const std::string real = summaryOf(pavement, RealScale{0.5, 1.5f, true});
    // The plain summary's last character is left out of the comparison; everything before it must
    // open the real one unchanged.
    EXPECT_EQ(real.substr(0, plain.size() - 1), plain.substr(0, plain.size() - 1));
    // The scale's second number is half the spacing in pixels: 2 * 1.5 = 3 pixels, or 150 cm at
    // 0.5 m each. The density 2 / 32 = 0.0625 prints as 0.1.
    for (const char* line :
         {"Pavimento: 8.000 m x 4.000 m, area 32.000 m2\n",
          "Espacamento das pedras: 150.00 cm (3.000 pixels)\n", "Pedras por m2: 0.1\n",
          "  pretas: 1 pedras, 6.2500 m2\n", "  brancas: 1 pedras, 2.5000 m2\n"})
        EXPECT_NE(real.find(line), std::string::npos) << line << "in\n" << real;
    // A size in pixels gives the spacing on the ground, and the summary says so.
    const std::string sized = summaryOf(pavement, RealScale{0.01, 4.0f, false});
    // Here 2 * 4 = 8 pixels at 1 cm each give 8 cm, and the false flag brings the closing words.
    EXPECT_NE(sized.find("Espacamento das pedras: 8.00 cm (8.000 pixels), vindo do tamanho"),
              std::string::npos)
        << sized;
}

}  // namespace
