// The stone order against numbers worked by hand on a small pavement: areas to
// pave from the zones, faces, volumes and tonnes per colour, the total as the sum of
// the lines, the defaults of joint and depth, the CSV and the summary's lines.
#include "site/stoneOrder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "output/orderFile.h"
#include "output/stoneData.h"
#include "pavementFiles.h"

namespace {

// A pavement of 16 x 4 pixels at half a metre a pixel (8 m x 2 m), stones 5 cm
// apart, in the table's black, its white and a colour of its own:
//   black: one 2 x 2 square, 1 m2 of face; its zone 6 px2, 1.5 m2
//   white: a 2 x 1 and a 2 x 2, 1.5 m2; two zones of 10 and 14 px2, 6 m2
//   #123456: a triangle of 2 px2, 0.5 m2; a zone of 4 px2, 1 m2, and one dropped
Pavement orderPavement() {
    Pavement pavement;
    pavement.width = 16;
    pavement.height = 4;
    pavement.blackAndWhite = false;
    pavement.palette = {stoneTable()[1], stoneTable()[0], StoneColour{0x12, 0x34, 0x56, ""}};
    auto stone = [&pavement](std::vector<Point2> polygon, uint8_t colour) {
        PavementStone s;
        s.firstPoint = static_cast<int32_t>(pavement.points.size());
        s.pointCount = static_cast<int16_t>(polygon.size());
        s.colour = colour;
        pavement.points.insert(pavement.points.end(), polygon.begin(), polygon.end());
        pavement.stones.push_back(s);
    };
    stone({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 0);
    stone({{2, 0}, {4, 0}, {4, 1}, {2, 1}}, 1);
    stone({{4, 0}, {6, 0}, {6, 2}, {4, 2}}, 1);
    stone({{6, 0}, {8, 0}, {6, 2}}, 2);
    auto zone = [](uint8_t colour, double area) {
        Zone z;
        z.colour = colour;
        z.area = area;
        return z;
    };
    pavement.zones = {zone(0, 6), zone(1, 10), zone(2, 4), zone(1, 14)};
    pavement.droppedZones = {zone(2, 0.5)};
    // 0.05 m apart: stones of 0.05 pixels, half the spacing in pixels.
    pavement.realScale = RealScale{0.5, 0.05f, true};
    return pavement;
}

struct ExpectedLine {
    int64_t stones;
    double area, faces, volume, tonnes;
};

void expectLine(const OrderLine& line, const ExpectedLine& expected, const std::string& name) {
    SCOPED_TRACE(name);
    EXPECT_EQ(line.stones, expected.stones);
    EXPECT_DOUBLE_EQ(line.areaToPave, expected.area);
    EXPECT_DOUBLE_EQ(line.faces, expected.faces);
    EXPECT_DOUBLE_EQ(line.volume, expected.volume);
    EXPECT_DOUBLE_EQ(line.tonnes, expected.tonnes);
}

// 20 cm deep, 4% for breakage: black basalt 1 m2 x 0.2 m = 0.2 m3, x 2.9 x 1.04 =
// 0.6032 t; white limestone 0.3 m3 x 2.5 x 1.04 = 0.78 t; #123456 counts as limestone:
// 0.1 m3, 0.26 t. The dropped zone is in no line.
TEST(StoneOrder, LinesAndTotalWorkedByHand) {
    const StoneOrder order = stoneOrder(orderPavement(), {std::nullopt, 0.2, 4.0});
    ASSERT_EQ(order.lines.size(), 3u);
    expectLine(order.lines[0], {1, 1.5, 1.0, 0.2, 0.603}, "black");
    expectLine(order.lines[1], {2, 6.0, 1.5, 0.3, 0.78}, "white");
    expectLine(order.lines[2], {1, 1.0, 0.5, 0.1, 0.26}, "#123456");
    expectLine(order.total, {4, 8.5, 3.0, 0.6, 1.643}, "total");
    EXPECT_EQ(order.droppedZones, 1);
    EXPECT_DOUBLE_EQ(order.droppedArea, 0.125);
    EXPECT_TRUE(order.depthGiven);
}

// The depth, when not given, is the spacing less the joint: 5 cm less 3 mm = 4.7 cm;
// without --joint-width the joint is 6% of the spacing, 3 mm at 5 cm, and the order
// is the one of a 3 mm joint given.
TEST(StoneOrder, DepthIsTheSpacingLessTheJoint) {
    const StoneOrder jointed = stoneOrder(orderPavement(), {0.003, std::nullopt, 0.0});
    EXPECT_NEAR(jointed.spacing, 0.05, 1e-9);
    EXPECT_NEAR(jointed.stoneDepth, 0.047, 1e-9);
    // 1 m2 x 0.047 = 0.047 m3 of basalt, 0.1363 t; 1.5 m2 of white, 0.0705 m3, 0.17625 t.
    expectLine(jointed.lines[0], {1, 1.5, 1.0, 0.047, 0.136}, "black");
    expectLine(jointed.lines[1], {2, 6.0, 1.5, 0.0705, 0.176}, "white");
    expectLine(jointed.total, {4, 8.5, 3.0, 0.141, 0.371}, "total");

    const StoneOrder byDefault = stoneOrder(orderPavement(), {});
    EXPECT_EQ(byDefault.jointWidth, 0.003);
    EXPECT_NEAR(byDefault.stoneDepth, 0.047, 1e-9);
    expectLine(byDefault.lines[1], {2, 6.0, 1.5, 0.0705, 0.176}, "white by default");
    expectLine(byDefault.total, {4, 8.5, 3.0, 0.141, 0.371}, "total by default");
    EXPECT_DOUBLE_EQ(byDefault.wastePercent, 0.0);
}

// 6% of the spacing to a tenth of a millimetre, worked by hand.
TEST(StoneOrder, DefaultJointIsSixPercentOfTheSpacing) {
    const struct {
        double spacing, joint;
    } cases[] = {
        {0.05, 0.003},       // the usual 5 cm cubes: 3 mm
        {0.047, 0.0028},     // 2.82 mm
        {0.0500001, 0.003},  // a spacing carried a hair off by float arithmetic
        {0.04, 0.0024},     {0.10, 0.006}, {0.01, 0.0006},
    };
    for (const auto& c : cases) EXPECT_EQ(defaultJointWidth(c.spacing), c.joint) << c.spacing;
}

TEST(StoneOrder, CsvHasALineAColourAndTheTotalLast) {
    const Pavement pavement = orderPavement();
    const StoneOrder order = stoneOrder(pavement, {std::nullopt, 0.2, 4.0});
    ScratchFolder folder;
    ASSERT_TRUE(writeOrderCsv(pavement, order, folder / "order.csv"));
    EXPECT_EQ(fileBytes(folder / "order.csv"),
              "cor,pedras,area_m2,faces_m2,volume_m3,toneladas,densidade_t_m3,perda_pct\n"
              "preto,1,1.5000,1.0000,0.2000,0.603,2.90,4\n"
              "branco,2,6.0000,1.5000,0.3000,0.780,2.50,4\n"
              "#123456,1,1.0000,0.5000,0.1000,0.260,2.50,4\n"
              "total,4,8.5000,3.0000,0.6000,1.643,,4\n");
    EXPECT_FALSE(writeOrderCsv(pavement, order, folder / "missing/order.csv"));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"order.csv"});
}

std::string orderSummary(const Pavement& pavement, const OrderRequest& request) {
    char buffer[4096] = {};
    std::FILE* out = fmemopen(buffer, sizeof buffer - 1, "w");
    printStoneSummary(pavement, out, request);
    std::fclose(out);
    return buffer;
}

TEST(StoneOrder, SummaryGivesTheOrderWithRealUnits) {
    Pavement pavement = orderPavement();
    const std::string text = orderSummary(pavement, {std::nullopt, 0.2, 4.0});
    for (const char* line :
         {"Encomenda: juntas de 3.0 mm, pedras de 20.00 cm de altura, 4% de perda nas "
          "toneladas\n",
          "  preto #2e2e30, basalto 2.9 t/m3: 1.5000 m2 a pavimentar, 1 pedras, faces 1.0000 m2, "
          "0.2000 m3, 0.603 t (402.0 kg por m2 a pavimentar)\n",
          "  #123456, calcario 2.5 t/m3: 1.0000 m2 a pavimentar, 1 pedras, faces 0.5000 m2, "
          "0.1000 m3, 0.260 t (260.0 kg por m2 a pavimentar)\n",
          "  total: 8.5000 m2 a pavimentar, 4 pedras, faces 3.0000 m2, 0.6000 m3, 1.643 t (193.3 "
          "kg "
          "por m2 a pavimentar)\n",
          "  zonas menores que uma pedra: 1, 0.1250 m2, cobertas pelas pedras em volta e fora das "
          "linhas acima\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;

    const std::string jointed = orderSummary(pavement, {0.003, std::nullopt, 0.0});
    EXPECT_NE(jointed.find("Encomenda: juntas de 3.0 mm, pedras de 4.70 cm de altura (cubos), "
                           "sem perda\n"),
              std::string::npos)
        << jointed;

    // Without real units, no order: the summary is the pixels' alone.
    pavement.realScale.reset();
    EXPECT_EQ(orderSummary(pavement, {}).find("Encomenda"), std::string::npos);
}

}  // namespace
