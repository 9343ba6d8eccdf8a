// Stone data: polygon areas, the CSV read back row by row, and the summary by colour.
#include "display/stoneData.h"

#include <gtest/gtest.h>

#include <sstream>

#include "pavementFiles.h"

namespace {

Region polygon(std::vector<Point2> points) {
    Region region;
    for (Point2 p : points) region.points[region.pointCount++] = p;
    return region;
}

TEST(PolygonArea, ShoelaceOfTheFinishedPoints) {
    struct Case {
        const char* name;
        Region region;
        double area;
    } cases[] = {
        {"unit square, counter-clockwise", polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), 1.0},
        {"same square, clockwise", polygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}}), 1.0},
        {"triangle", polygon({{2, 2}, {6, 2}, {2, 5}}), 6.0},
        {"far from the origin",
         polygon({{16000.25f, 16000}, {16003.25f, 16000}, {16003.25f, 16002}, {16000.25f, 16002}}),
         6.0},
        {"two points", polygon({{0, 0}, {5, 5}}), 0.0},
        {"no points", Region{}, 0.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(polygonArea(c.region), c.area) << c.name;
}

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
    RgbImage picture = halfBlackPicture();
    Mosaic mosaic = twoStoneMosaic(picture);
    ScratchFolder folder;
    ASSERT_TRUE(writeStonesCsv(mosaic, folder / "stones.csv"));
    auto rows = csvRows(fileBytes(folder / "stones.csv"));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"id", "x", "y", "angulo", "aspecto", "cor", "area",
                                                 "vertices"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"0", "3.500", "3.500", "30.000", "1.00", "preto",
                                                 "25.000", "4"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"1", "11.500", "2.000", "0.000", "1.25", "branco",
                                                 "10.000", "4"}));
    EXPECT_EQ(rows[3][6], "0.000");  // two points make no polygon
    EXPECT_EQ(rows[3][7], "2");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"stones.csv"});
    EXPECT_FALSE(writeStonesCsv(mosaic, folder / "missing/stones.csv"));
}

TEST(StoneSummary, CountsAndAreasByColour) {
    RgbImage picture = halfBlackPicture();
    Mosaic mosaic = twoStoneMosaic(picture);
    char buffer[512] = {};
    std::FILE* out = fmemopen(buffer, sizeof buffer - 1, "w");
    printStoneSummary(mosaic, out);
    std::fclose(out);
    std::string text = buffer;
    // Stone 0 is black (25 square pixels); 1 and 2 are white (10, and 0 for no polygon).
    EXPECT_NE(text.find("Pedras: 3"), std::string::npos) << text;
    EXPECT_NE(text.find("pretas: 1, area total 25.0 pixels quadrados, area media 25.00"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("brancas: 2, area total 10.0 pixels quadrados, area media 5.00"),
              std::string::npos)
        << text;
}

}  // namespace
