// Setting out from the grid on hand-worked figures: a rectangle's crossings and
// corners, a circle's twelve crossings with their measures and the points between
// that keep it within 2 cm, a ring between the lines, the half metre's grid where
// the metre's holds an outline loosely; and the grid plan's pages and roll sheets.
#include <gtest/gtest.h>

#include <cmath>

#include "site/gridSheets.h"
#include "site/settingOut.h"
#include "site/templateJob.h"
#include "site/templateSheets.h"

namespace {

struct Expected {
    PointKind kind;
    bool vertical;
    double line;
    double x, y;
    int alongCm;
};

void expectPoints(const SetOutRing& ring, const std::vector<Expected>& expected) {
    ASSERT_EQ(ring.size(), expected.size());
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const SetOutPoint& p = ring[k];
        const Expected& e = expected[k];
        EXPECT_EQ(p.kind, e.kind) << "point " << k;
        EXPECT_NEAR(p.at.x, e.x, 1e-9) << "point " << k;
        EXPECT_NEAR(p.at.y, e.y, 1e-9) << "point " << k;
        if (e.kind != PointKind::crossing) continue;
        EXPECT_EQ(p.vertical, e.vertical) << "point " << k;
        EXPECT_NEAR(p.line, e.line, 1e-9) << "point " << k;
        EXPECT_EQ(p.alongCm, e.alongCm) << "point " << k;
    }
}

// The symmetric Hausdorff distance between a ring and the set-out points joined,
// the ring sampled every millimetre and the joined points likewise.
double hausdorff(const std::vector<Point2d>& ring, const SetOutRing& points) {
    SetOutRing asPoints;
    for (Point2d p : ring) asPoints.push_back({PointKind::between, true, 0.0, p, 0});
    double worst = 0.0;
    auto sampled = [&](const SetOutRing& from, const SetOutRing& to) {
        for (std::size_t k = 0; k < from.size(); ++k) {
            const Point2d a = from[k].at, b = from[(k + 1) % from.size()].at;
            const int steps = 1 + static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / 0.001);
            for (int s = 0; s < steps; ++s)
                worst = std::max(worst, distanceToRing(a + (double(s) / steps) * (b - a), to));
        }
    };
    sampled(asPoints, points);
    sampled(points, asPoints);
    return worst;
}

constexpr PointKind on = PointKind::crossing, between = PointKind::between;

TEST(SettingOut, ARectanglesCrossingsMeasuredFromTheNearestGridPoint) {
    // 0.3 .. 2.7 by 0.2 .. 1.6 on the metre grid, counter-clockwise from its lower left.
    const SetOutRing ring = setOutRing({{0.3, 0.2}, {2.7, 0.2}, {2.7, 1.6}, {0.3, 1.6}}, 1.0);
    expectPoints(ring, {
                           {on, true, 1.0, 1.0, 0.2, 20},    // x = 1, 20 cm up from (1; 0)
                           {on, true, 2.0, 2.0, 0.2, 20},    //
                           {between, true, 0, 2.7, 0.2, 0},  // the corner
                           {on, false, 1.0, 2.7, 1.0, -30},  // y = 1, 30 cm short of (3; 1)
                           {between, true, 0, 2.7, 1.6, 0},  //
                           {on, true, 2.0, 2.0, 1.6, -40},   // 40 cm below (2; 2)
                           {on, true, 1.0, 1.0, 1.6, -40},   //
                           {between, true, 0, 0.3, 1.6, 0},  //
                           {on, false, 1.0, 0.3, 1.0, 30},   //
                           {between, true, 0, 0.3, 0.2, 0},  //
                       });
    EXPECT_LE(hausdorff({{0.3, 0.2}, {2.7, 0.2}, {2.7, 1.6}, {0.3, 1.6}}, ring), 1e-9);
}

TEST(SettingOut, ACirclesTwelveCrossingsAndThePointsThatKeepItWithinTwoCentimetres) {
    // Radius 1.3 m round (2; 2): x = 1 and x = 3 are met at 2 -+ 0.8307, x = 2 at
    // 2 -+ 1.3, and so are the lines y = 1, 2, 3.
    std::vector<Point2d> circle;
    for (int k = 0; k < 2000; ++k) {
        const double a = 2.0 * M_PI * (k + 0.5) / 2000;
        circle.push_back({2.0 + 1.3 * std::cos(a), 2.0 + 1.3 * std::sin(a)});
    }
    const SetOutRing ring = setOutRing(circle, 1.0);
    std::vector<int> crossings[2][4];  // [vertical][line]: the measures met
    int between = 0;
    for (const SetOutPoint& p : ring) {
        if (p.kind != on) {
            ++between;
            continue;
        }
        crossings[p.vertical][static_cast<int>(p.line)].push_back(p.alongCm);
    }
    for (int vertical : {0, 1}) {
        for (int line : {1, 3}) {
            std::sort(crossings[vertical][line].begin(), crossings[vertical][line].end());
            EXPECT_EQ(crossings[vertical][line], (std::vector<int>{-17, 17})) << line;
        }
        std::sort(crossings[vertical][2].begin(), crossings[vertical][2].end());
        EXPECT_EQ(crossings[vertical][2], (std::vector<int>{-30, 30}));
    }
    // A chord of an arc of radius r strays s^2 / 8r: within 1 cm, chords of at most
    // 32 cm; the arcs between crossings (each some 45 degrees, 1 m) need 3 points or so.
    EXPECT_GE(between, 12 * 2);
    EXPECT_LE(between, 12 * 4);
    EXPECT_LE(hausdorff(circle, ring), settingOutLimit);
    EXPECT_EQ(ring.front().kind, on) << "the order starts at a crossing";
    // Joined in order: the points go round once.
    double turned = 0.0;
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const Point2d a = ring[k].at - Point2d{2, 2},
                      b = ring[(k + 1) % ring.size()].at - Point2d{2, 2};
        turned += std::atan2(cross(a, b), dot(a, b));
    }
    EXPECT_NEAR(turned, 2.0 * M_PI, 1e-6);
}

TEST(SettingOut, ARingBetweenTheLinesIsSetOutByItsCorners) {
    const std::vector<Point2d> square = {{0.2, 0.3}, {0.6, 0.3}, {0.6, 0.7}, {0.2, 0.7}};
    const SetOutRing ring = setOutRing(square, 1.0);
    ASSERT_EQ(ring.size(), 4u);
    for (const SetOutPoint& p : ring) EXPECT_EQ(p.kind, between);
    EXPECT_LE(hausdorff(square, ring), 1e-9);
}

TEST(SettingOut, TheHalfMetresGridWhereTheMetresHoldsTheOutlineLoosely) {
    auto zoneOf = [](std::vector<Point2> ring) {
        Zone zone;
        zone.rings = {std::move(ring)};
        return zone;
    };
    // A 4 m square (pixels of a centimetre) needs nothing between the lines; a wavy band
    // needs many points between the metre's lines, fewer between the half metre's.
    std::vector<Point2> wave;
    for (int x = 0; x <= 400; x += 2)
        wave.push_back({float(x), float(100 + 20 * std::sin(x * 0.1))});
    for (int x = 400; x >= 0; x -= 2)
        wave.push_back({float(x), float(160 + 20 * std::sin(x * 0.1))});
    const std::vector<Zone> zones = {zoneOf({{10, 10}, {410, 10}, {410, 410}, {10, 410}}),
                                     zoneOf(wave)};
    EXPECT_EQ(setOutZone(zones, 0, 0.01).spacing, wideGrid);
    const ZoneSettingOut wavy = setOutZone(zones, 1, 0.01);
    EXPECT_EQ(wavy.spacing, fineGrid);
    std::vector<Point2d> metres;
    for (Point2 p : wave) metres.push_back({p.x * 0.01, p.y * 0.01});
    EXPECT_LE(hausdorff(metres, wavy.rings[0]), settingOutLimit);

    // In one plan both are measured from the half metre's lines, the ones drawn.
    std::vector<Zone> plan = {zoneOf({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}})};
    plan.insert(plan.end(), zones.begin(), zones.end());
    for (Zone& zone : plan) zone.area = 40000.0;  // 4 m2, and the ground larger
    plan[0].area = 1e6;
    plan[0].colour = 1;
    const TemplateJob job = planTemplates(plan, 0.01, Paper::a4);
    ASSERT_EQ(job.setOut.size(), 2u);
    for (const ZoneSettingOut& zone : job.setOut) EXPECT_EQ(zone.spacing, fineGrid);
}

Zone squareZone(int32_t id, uint8_t colour, float x, float y, float side) {
    Zone zone;
    zone.id = id;
    zone.colour = colour;
    zone.rings = {{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}};
    zone.area = double(side) * side;
    zone.reference = zone.rings[0][0];
    return zone;
}

TEST(TemplateJob, ZonesAboveTheAreaAreSetOutFromTheGridOnPagesOfWholeHalfMetres) {
    // At a centimetre a pixel: the ground, a 5 m square and a 1 m one.
    const std::vector<Zone> zones = {squareZone(1, 1, 0, 0, 1200), squareZone(2, 0, 100, 100, 500),
                                     squareZone(3, 0, 800, 800, 100)};
    const TemplateJob job = planTemplates(zones, 0.01, Paper::a4);
    ASSERT_EQ(job.setOut.size(), 1u);
    EXPECT_EQ(job.setOut[0].zone, 1);
    ASSERT_EQ(job.moldes.size(), 1u);
    EXPECT_EQ(job.moldes[0].molde.zones, std::vector<int32_t>{2});
    // 1:20 on A4: 3.5 m x 5 m a page upright, 5 m x 3.5 m turned; the square's
    // outline from 1 m to 6 m takes two pages either way. 1:10 takes more.
    const GridSheets& sheets = job.gridSheets;
    EXPECT_EQ(sheets.scale, 20);
    EXPECT_EQ(sheets.pages.size(), 2u);
    EXPECT_EQ(job.sheetCount, job.moldeSheetCount + static_cast<int64_t>(sheets.pages.size()));
    for (const SheetCell cell : sheets.pages) {
        const Box2d ground = gridPageGround(sheets, cell);
        EXPECT_NEAR(std::fmod(ground.x0, 0.5), 0.0, 1e-9);
        EXPECT_LE((ground.x1 - ground.x0) * 50.0, sheets.pageWidth - 2 * gridPageMargin);
        EXPECT_LE((ground.y1 - ground.y0) * 50.0, sheets.pageHeight - 2 * gridPageMargin);
    }
    // With a larger area every zone is a molde again, as before.
    const TemplateJob moldes = planTemplates(zones, 0.01, Paper::a4, 100.0);
    EXPECT_TRUE(moldes.setOut.empty());
    EXPECT_EQ(moldes.moldes.size(), 2u);
    EXPECT_EQ(moldes.sheetCount, moldes.moldeSheetCount);
}

TEST(TemplateJob, RollSheetsAreCutToTheLengthTheyNeed) {
    struct Case {
        const char* name;
        Paper paper;
        float side;  // cm, a square at a centimetre a pixel
        int64_t sheets;
        double along;  // mm, the page's length along the roll
    } cases[] = {
        {"a 1.2 m square: two sheets 914 mm wide", Paper::roll914, 120, 2, 1240},
        {"a 0.5 m square: one sheet as long as it", Paper::roll610, 50, 1, 540},
        {"a 6 m square: 6 x 3 sheets of 2 m", Paper::roll1067, 600, 18, 2047},
    };
    for (const Case& c : cases) {
        const std::vector<Zone> zones = {squareZone(1, 1, 0, 0, 2000),
                                         squareZone(2, 0, 10, 10, c.side)};
        const TemplateJob job = planTemplates(zones, 0.01, c.paper, 1e6);
        ASSERT_EQ(job.moldes.size(), 1u) << c.name;
        const MoldeSheets& sheets = job.moldes[0].sheets;
        EXPECT_EQ(sheets.count, c.sheets) << c.name;
        const SheetFrame frame = sheetFrame(sheets.grid);
        const bool turned = sheets.grid.landscape;
        EXPECT_EQ(turned ? frame.pageHeight : frame.pageWidth, paperSize(c.paper).width) << c.name;
        EXPECT_EQ(turned ? frame.pageWidth : frame.pageHeight, c.along) << c.name;
        EXPECT_LE(c.along, rollSheetLength) << c.name;
    }
}

TEST(TemplateJob, TooManySheetsOnTheWidestRollSayToSetMoreZonesOutFromTheGrid) {
    // A 100 m square molde on 1067 mm strips of 3 m: 96 x 34 sheets.
    const std::vector<Zone> zones = {squareZone(1, 1, 0, 0, 20000),
                                     squareZone(2, 0, 10, 10, 10000)};
    const TemplateJob job = planTemplates(zones, 0.01, Paper::roll1067, 1e6);
    ASSERT_GT(job.sheetCount, maxTemplateSheets);
    const std::string problem = sheetCountProblem(job, Paper::roll1067);
    EXPECT_NE(problem.find("folhas roll-1067"), std::string::npos) << problem;
    EXPECT_NE(problem.find("diminua --grid-above"), std::string::npos) << problem;
    EXPECT_NE(sheetCountProblem(job, Paper::roll610).find("--paper roll-914"), std::string::npos);
    // Set out from the grid instead, the same square takes a few dozen pages.
    const TemplateJob grid = planTemplates(zones, 0.01, Paper::roll1067);
    EXPECT_EQ(sheetCountProblem(grid, Paper::roll1067), "");
}

}  // namespace
