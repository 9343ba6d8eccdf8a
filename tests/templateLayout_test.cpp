// The templates' arithmetic on plain records: the plan's scale, grid and scale bar,
// the ground colour, the sheets a zone touches (checked against a brute-force test
// of every window on random regions with holes), the sheets' names, the standing
// that needs fewer sheets, and moldes shared by zones of one shape.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/clipRing.h"
#include "ringFixtures.h"
#include "site/moldeRepeats.h"
#include "site/templateJob.h"
#include "site/templatePlan.h"
#include "site/templateSheets.h"

namespace {

// ---- The plan

TEST(TemplatePlan, TheLargestUsualScaleThatFits) {
    struct Case {
        const char* name;
        double width, height;          // metres
        double areaWidth, areaHeight;  // mm
        int scale;
    } cases[] = {
        {"a metre square at 1:10", 1.0, 1.0, 180.0, 180.0, 10},
        {"two metres too wide for 1:10", 2.0, 1.0, 180.0, 180.0, 20},
        {"exactly 180 mm at 1:25", 4.5, 1.0, 180.0, 180.0, 25},
        {"the height decides", 5.0, 9.5, 250.0, 180.0, 100},
        {"10 m x 7.5 m on A4 landscape", 10.0, 7.5, 259.0, 129.0, 100},
        {"90 m at 1:500", 90.0, 40.0, 180.0, 180.0, 500},
        {"past the list: 1:1000", 150.0, 40.0, 180.0, 180.0, 1000},
        {"past the list: 1:2000", 200.0, 40.0, 180.0, 180.0, 2000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drawingScale(c.width, c.height, c.areaWidth, c.areaHeight), c.scale) << c.name;
}

TEST(TemplatePlan, GridEveryMetreOrCoarserAndARoundScaleBar) {
    struct Case {
        int scale;
        double grid;  // metres, lines at least 8 mm apart
        double bar;   // metres, at most 50 mm long
    } cases[] = {
        {10, 1.0, 0.5},  {20, 1.0, 1.0},   {25, 1.0, 1.0},   {50, 1.0, 2.0},
        {100, 1.0, 5.0}, {200, 2.0, 10.0}, {500, 5.0, 20.0}, {2000, 20.0, 100.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gridSpacing(c.scale, 8.0), c.grid) << "1:" << c.scale;
        EXPECT_EQ(scaleBarLength(c.scale, 50.0), c.bar) << "1:" << c.scale;
    }
}

TEST(TemplatePlan, PaperNames) {
    EXPECT_EQ(paperNamed("A4"), Paper::a4);
    EXPECT_EQ(paperNamed("a0"), Paper::a0);
    for (const char* wrong : {"A5", "B4", "", "A", "A44", "letter"})
        EXPECT_FALSE(paperNamed(wrong)) << wrong;
    EXPECT_EQ(paperSize(Paper::a3).width, 297.0);
    EXPECT_EQ(paperSize(Paper::a3).height, 420.0);
    EXPECT_EQ(largerPaper(Paper::a4), Paper::a3);
    EXPECT_FALSE(largerPaper(Paper::a0));
}

// The plan's page turns to landscape when that draws a wide pavement larger.
TEST(TemplatePlan, PageStandsForTheLargerScale) {
    const PlanFrame wide = choosePlanFrame(Paper::a4, 40.0, 10.0, 3.0);
    EXPECT_TRUE(wide.landscape);
    EXPECT_EQ(wide.scale, 50);
    const PlanFrame tall = choosePlanFrame(Paper::a4, 40.0, 3.0, 10.0);
    EXPECT_FALSE(tall.landscape);
    EXPECT_EQ(tall.scale, 50);
    EXPECT_LE(10.0 * 1000.0 / tall.scale, tall.drawHeight);
}

Zone zoneOf(int32_t id, uint8_t colour, std::vector<std::vector<Point2>> rings) {
    Zone zone;
    zone.id = id;
    zone.colour = colour;
    zone.rings = std::move(rings);
    for (const auto& ring : zone.rings) {
        double twice = 0.0;
        for (std::size_t k = 0; k < ring.size(); ++k) {
            const Point2 a = ring[k], b = ring[(k + 1) % ring.size()];
            twice += double(a.x) * b.y - double(b.x) * a.y;
        }
        zone.area += 0.5 * twice;
    }
    zone.reference = zone.rings.front().front();
    return zone;
}

std::vector<Point2> square(float x, float y, float side) {
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

TEST(TemplatePlan, TheGroundIsTheColourOfMostArea) {
    // Colour 1 has the largest zone, colour 0 the most area in all.
    const std::vector<Zone> zones = {zoneOf(1, 1, {square(0, 0, 10)}),
                                     zoneOf(2, 0, {square(20, 0, 8)}),
                                     zoneOf(3, 0, {square(40, 0, 8)})};
    EXPECT_EQ(groundColour(zones), 0);
    EXPECT_EQ(groundColour({}), -1);
}

// ---- Sheets

std::vector<RingMm> ringsMm(const std::vector<std::vector<Point2>>& rings) {
    std::vector<RingMm> out;
    for (const auto& ring : rings) {
        RingMm r;
        for (const Point2& p : ring) r.push_back({p.x, p.y});
        out.push_back(r);
    }
    return out;
}

TEST(TemplateSheets, NamesAndWindows) {
    EXPECT_EQ(columnLetters(0), "A");
    EXPECT_EQ(columnLetters(25), "Z");
    EXPECT_EQ(columnLetters(26), "AA");
    EXPECT_EQ(columnLetters(27), "AB");
    EXPECT_EQ(columnLetters(701), "ZZ");
    EXPECT_EQ(columnLetters(702), "AAA");
    EXPECT_EQ(sheetName({1, 1}), "B2");
    EXPECT_EQ(sheetName({0, 11}), "A12");

    // A4 portrait: 194 x 267 mm windows, 8 mm in from the paper's edge, stepping 184
    // and 257.
    const SheetFrame a4 = sheetFrame(Paper::a4, false);
    EXPECT_EQ(a4.windowWidth, 194.0);
    EXPECT_EQ(a4.windowHeight, 267.0);
    // 400 mm wide takes three windows (two cover 378), centred on the box.
    const SheetGrid grid = gridOver({0, 0, 400, 100}, a4.windowWidth, a4.windowHeight);
    EXPECT_EQ(grid.columns, 3);
    EXPECT_EQ(grid.rows, 1);
    EXPECT_DOUBLE_EQ(grid.left, -81.0);
    const BoxMm b = sheetWindow(grid, {1, 0});
    EXPECT_DOUBLE_EQ(b.x0, 103.0);
    EXPECT_DOUBLE_EQ(b.x1, 297.0);
    // Neighbours share the overlap.
    EXPECT_DOUBLE_EQ(sheetWindow(grid, {0, 0}).x1 - b.x0, sheetOverlap);
    EXPECT_DOUBLE_EQ(sheetWindow(grid, {2, 0}).x0, b.x1 - sheetOverlap);
}

// Whether a closed region touches a closed box, the obvious way: a vertex inside it,
// an edge crossing one of its sides, or, with the outline clear of it, its centre
// inside the region.
bool crosses(PointMm a, PointMm b, PointMm c, PointMm d) {
    auto side = [](PointMm p, PointMm q, PointMm r) {
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    const double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    return ((d1 <= 0 && d2 >= 0) || (d1 >= 0 && d2 <= 0)) &&
           ((d3 <= 0 && d4 >= 0) || (d3 >= 0 && d4 <= 0));
}
bool inside(const std::vector<RingMm>& rings, PointMm p) {
    bool in = false;
    for (const RingMm& ring : rings)
        for (std::size_t k = 0; k < ring.size(); ++k) {
            const PointMm a = ring[k], b = ring[(k + 1) % ring.size()];
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
                in = !in;
        }
    return in;
}
bool touches(const std::vector<RingMm>& rings, const BoxMm& box) {
    const PointMm corners[] = {
        {box.x0, box.y0}, {box.x1, box.y0}, {box.x1, box.y1}, {box.x0, box.y1}};
    for (const RingMm& ring : rings)
        for (std::size_t k = 0; k < ring.size(); ++k) {
            const PointMm a = ring[k], b = ring[(k + 1) % ring.size()];
            if (a.x >= box.x0 && a.x <= box.x1 && a.y >= box.y0 && a.y <= box.y1) return true;
            for (int s = 0; s < 4; ++s)
                if (crosses(a, b, corners[s], corners[(s + 1) % 4])) return true;
        }
    return inside(rings, {0.5 * (box.x0 + box.x1), 0.5 * (box.y0 + box.y1)});
}
std::vector<SheetCell> bruteForce(const std::vector<RingMm>& rings, const SheetGrid& grid) {
    std::vector<SheetCell> found;
    for (int32_t row = 0; row < grid.rows; ++row)
        for (int32_t column = 0; column < grid.columns; ++column)
            if (touches(rings, sheetWindow(grid, {column, row}))) found.push_back({column, row});
    return found;
}

std::vector<std::string> names(const std::vector<SheetCell>& cells) {
    std::vector<std::string> out;
    for (const SheetCell& cell : cells) out.push_back(sheetName(cell));
    return out;
}

TEST(TemplateSheets, OnlyTheSheetsTheZoneTouches) {
    using Names = std::vector<std::string>;
    struct Case {
        const char* name;
        std::vector<std::vector<Point2>> rings;  // mm
        Names sheets;                            // A4 portrait
    } cases[] = {
        {"a 15 cm square on one sheet", {square(0, 0, 150)}, {"A1"}},
        {"a 30 cm square straddles four", {square(0, 0, 300)}, {"A1", "B1", "A2", "B2"}},
        // 560 mm square: 3 x 3 windows; the hole holds the middle one whole.
        {"a hole leaves the middle sheet out",
         {square(0, 0, 560), reversed(rectangle(150, 120, 410, 440))},
         {"A1", "B1", "C1", "A2", "C2", "A3", "B3", "C3"}},
        {"a smaller hole does not",
         {square(0, 0, 560), reversed(square(200, 200, 160))},
         {"A1", "B1", "C1", "A2", "B2", "C2", "A3", "B3", "C3"}},
        // An L: the top-right window (C1 of 3 x 3) lies outside it.
        {"an L misses a corner",
         {{{0, 0}, {560, 0}, {560, 200}, {200, 200}, {200, 560}, {0, 560}}},
         {"A1", "B1", "A2", "B2", "C2", "A3", "B3", "C3"}},
    };
    for (const Case& c : cases) {
        const std::vector<RingMm> rings = ringsMm(c.rings);
        const SheetFrame a4 = sheetFrame(Paper::a4, false);
        const SheetGrid grid = gridOver(ringsBox(rings), a4.windowWidth, a4.windowHeight);
        const std::vector<SheetCell> sheets = touchedSheets(rings, grid);
        EXPECT_EQ(names(sheets), c.sheets) << c.name;
        EXPECT_EQ(sheets, bruteForce(rings, grid)) << c.name;
    }
}

// Random star-shaped outlines, some with a hole, on grids of random windows: the
// elementary-cell search finds exactly the windows the brute force does.
TEST(TemplateSheets, TouchedSheetsMatchTheBruteForce) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int trial = 0; trial < 300; ++trial) {
        const double cx = 1000.0 * unit(random), cy = 1000.0 * unit(random);
        const double radius = 50.0 + 900.0 * unit(random);
        const int points = 3 + static_cast<int>(40 * unit(random));
        RingMm outer;
        for (int k = 0; k < points; ++k) {
            const double angle = 2.0 * M_PI * k / points;
            const double r = radius * (0.3 + 0.7 * unit(random));
            outer.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
        }
        std::vector<RingMm> rings = {outer};
        if (trial % 2) {  // a small square hole around the centre, inside every star
            const double h = 0.2 * radius * unit(random);
            rings.push_back(
                {{cx - h, cy - h}, {cx - h, cy + h}, {cx + h, cy + h}, {cx + h, cy - h}});
        }
        const double windowWidth = 40.0 + 300.0 * unit(random);
        const double windowHeight = 40.0 + 300.0 * unit(random);
        const SheetGrid grid = gridOver(ringsBox(rings), windowWidth, windowHeight);
        ASSERT_EQ(touchedSheets(rings, grid), bruteForce(rings, grid)) << "trial " << trial;
    }
}

TEST(TemplateSheets, EachZoneInTheStandingThatNeedsFewerSheets) {
    // 28 x 15 cm: two A4 sheets upright, one turned; 15 x 26 cm: one upright.
    const MoldeSheets wide = laySheets(ringsMm({square(0, 0, 1)}), Paper::a4);
    EXPECT_FALSE(wide.grid.landscape);  // one sheet either way: upright
    const MoldeSheets turned =
        laySheets(ringsMm({{{0, 0}, {280, 0}, {280, 150}, {0, 150}}}), Paper::a4);
    EXPECT_TRUE(turned.grid.landscape);
    EXPECT_EQ(turned.count, 1);
    const MoldeSheets tall =
        laySheets(ringsMm({{{0, 0}, {150, 0}, {150, 260}, {0, 260}}}), Paper::a4);
    EXPECT_FALSE(tall.grid.landscape);
    EXPECT_EQ(tall.count, 1);
    // A3 takes a 28 cm square on one sheet, which needs four of A4.
    EXPECT_EQ(laySheets(ringsMm({square(0, 0, 280)}), Paper::a3).count, 1);
    EXPECT_EQ(laySheets(ringsMm({square(0, 0, 280)}), Paper::a4).count, 2);
}

// A grid too large to list counts the least the connected zone can touch: a sheet
// per column or per row, whichever are more.
TEST(TemplateSheets, HugeZonesAreCountedNotListed) {
    const MoldeSheets huge = laySheets(ringsMm({square(0, 0, 1e6)}), Paper::a4);
    EXPECT_FALSE(huge.listed);
    EXPECT_TRUE(huge.sheets.empty());
    EXPECT_GT(huge.count, 3000);
}

double ringArea(const RingMm& ring) {
    double twice = 0.0;
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const PointMm a = ring[k], b = ring[(k + 1) % ring.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return 0.5 * twice;
}

// A sheet draws only what comes near it: the ring clipped to the box for the tint,
// the runs of edges near the box for the outline.
TEST(TemplateSheets, ASheetTakesItsOwnStretchOfTheOutline) {
    const RingMm ring = ringsMm({square(0, 0, 100)}).front();
    struct Case {
        const char* name;
        BoxMm box;
        double area;            // of the clipped ring
        std::size_t stretches;  // runs of edges near the box
        bool closed;
    } cases[] = {
        {"all of it", {-10, -10, 110, 110}, 10000.0, 1, true},
        {"the left half", {-10, -10, 50, 110}, 5000.0, 1, false},
        {"a corner", {80, 80, 150, 150}, 400.0, 1, false},
        {"inside, no edge", {20, 20, 60, 60}, 1600.0, 0, false},
        {"outside", {200, 200, 300, 300}, 0.0, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(std::fabs(ringArea(clipToBox(ring, c.box))), c.area, 1e-9) << c.name;
        const std::vector<Stretch> stretches = stretchesNear(ring, c.box);
        ASSERT_EQ(stretches.size(), c.stretches) << c.name;
        if (!stretches.empty()) {
            EXPECT_EQ(stretches[0].closed, c.closed) << c.name;
        }
    }
    // The left half keeps the left side and the two it meets: four points, open.
    EXPECT_EQ(stretchesNear(ring, {-10, -10, 50, 110})[0].points.size(), 4u);
}

// ---- Moldes

// An asymmetric motif, a flag on a pole: its mirror image is another shape.
std::vector<Point2> flag(float x, float y) {
    return {{x, y}, {x + 2, y}, {x + 2, y + 6}, {x + 7, y + 8}, {x + 2, y + 10}, {x, y + 10}};
}
std::vector<Point2> mirroredFlag(float x, float y) {
    std::vector<Point2> ring;
    for (const Point2& p : flag(0, 0)) ring.push_back({x + 7 - p.x, y + p.y});
    return reversed(ring);  // counter-clockwise again
}

TEST(MoldeRepeats, SameShapeByTranslationAlone) {
    const Zone a = zoneOf(1, 0, {flag(0, 0)});
    std::vector<Point2> nudged = flag(30, 12);
    nudged[3].x += 0.05f;
    std::vector<Point2> moved = flag(30, 12);
    moved[3].x += 0.5f;
    struct Case {
        const char* name;
        Zone other;
        bool same;
    } cases[] = {
        {"moved", zoneOf(2, 0, {flag(30.25f, -12)}), true},
        {"another colour", zoneOf(2, 1, {flag(30, 12)}), true},
        {"a corner within tolerance", zoneOf(2, 0, {nudged}), true},
        {"a corner beyond it", zoneOf(2, 0, {moved}), false},
        {"mirrored", zoneOf(2, 0, {mirroredFlag(30, 12)}), false},
        {"with a hole", zoneOf(2, 0, {flag(30, 12), reversed(square(30.5f, 13, 1))}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sameShape(a, c.other, 0.1), c.same) << c.name;
        EXPECT_EQ(sameShape(c.other, a, 0.1), c.same) << c.name << ", the other way";
    }
    // Holes are matched by place, whatever their order.
    const Zone holes =
        zoneOf(1, 0, {square(0, 0, 10), reversed(square(1, 1, 2)), reversed(square(6, 6, 3))});
    const Zone swapped =
        zoneOf(2, 0, {square(20, 0, 10), reversed(square(26, 6, 3)), reversed(square(21, 1, 2))});
    const Zone moved_hole =
        zoneOf(3, 0, {square(40, 0, 10), reversed(square(42, 1, 2)), reversed(square(46, 6, 3))});
    EXPECT_TRUE(sameShape(holes, swapped, 0.1));
    EXPECT_FALSE(sameShape(holes, moved_hole, 0.1));
}

TEST(MoldeRepeats, OneMoldeServesEveryCopyTurnedOrNotAndTheGroundHasNone) {
    std::vector<Point2> longerFlag = flag(80, 5);
    longerFlag[3].x += 1.0f;  // another shape, however it is laid
    std::vector<Zone> zones = {
        zoneOf(
            1, 1,
            {square(0, 0, 100), reversed(flag(5, 5)), reversed(flag(50, 5)), reversed(flag(5, 50)),
             reversed(flag(50, 50)), reversed(mirroredFlag(80, 80)), reversed(longerFlag)}),
        zoneOf(2, 0, {flag(5, 5)}),
        zoneOf(3, 0, {flag(50, 5)}),
        zoneOf(4, 0, {flag(5, 50)}),
        zoneOf(5, 0, {mirroredFlag(80, 80)}),
        zoneOf(6, 0, {flag(50, 50)}),
        zoneOf(7, 0, {longerFlag}),
    };
    ASSERT_EQ(groundColour(zones), 1);
    const std::vector<Molde> moldes = groupMoldes(zones, 1, 0.1);
    ASSERT_EQ(moldes.size(), 2u);
    EXPECT_EQ(moldes[0].zones, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(moldes[0].lays,
              (std::vector<Lay>{{false, 0}, {false, 0}, {false, 0}, {true, 0}, {false, 0}}));
    EXPECT_EQ(moldes[1].zones, (std::vector<int32_t>{6}));

    // Through the job: 2 mm on the ground is a tenth of a pixel at 2 cm a pixel.
    const TemplateJob job = planTemplates(zones, 0.02, Paper::a4);
    ASSERT_EQ(job.moldes.size(), 2u);
    EXPECT_EQ(job.moldes[0].molde.zones.size(), 5u);
    EXPECT_EQ(job.sheetCount, 2);
}

// The flag laid each of the eight ways is found laid that way, and the molde's point
// lands on the copy's own corner; a shape with symmetries is laid the plainest way.
TEST(MoldeRepeats, MirroredAndTurnedCopiesAreFoundWithTheirLay) {
    const Zone a = zoneOf(1, 0, {flag(0, 0)});
    const Point2d centre = zoneCentroid(a);
    for (const Lay& lay : allLays()) {
        std::vector<Point2> ring;
        for (const Point2& p : a.rings[0]) {
            const Point2d v = layVector(lay, {p.x - centre.x, p.y - centre.y});
            ring.push_back({static_cast<float>(40 + v.x), static_cast<float>(-20 + v.y)});
        }
        if (lay.turnedOver) ring = reversed(ring);
        const Zone b = zoneOf(2, 0, {ring});
        const std::string name = layText(lay).empty() ? "as cut" : layText(lay);
        EXPECT_EQ(matchingLay(a, b, 0.1), std::optional<Lay>(lay)) << name;
        EXPECT_EQ(sameShape(a, b, 0.1), lay == Lay{}) << name;
        // The flag's tip, (7, 8), laid onto the copy.
        const Point2d tip = laidPoint(a, b, lay, {7, 8});
        const Point2 expected = ring[lay.turnedOver ? ring.size() - 1 - 3 : 3];
        EXPECT_NEAR(tip.x, expected.x, 1e-4) << name;
        EXPECT_NEAR(tip.y, expected.y, 1e-4) << name;
    }
    EXPECT_EQ(layText({true, 3}), "virar e girar 270\u00b0");
    const Zone square1 = zoneOf(1, 0, {square(0, 0, 4)});
    EXPECT_EQ(matchingLay(square1, zoneOf(2, 0, {square(10, 10, 4)}), 0.1), Lay{});
    EXPECT_EQ(matchingLay(square1, zoneOf(2, 0, {square(10, 10, 5)}), 0.1), std::nullopt);
}

TEST(TemplateJob, TooManySheetsAreRefusedWithTheCountAndALargerPaper) {
    // A 12 m square at 1:1 on A4: 64 x 46 sheets, as a molde (not set out from the grid).
    const std::vector<Zone> zones = {zoneOf(1, 0, {square(0, 0, 1000)}),
                                     zoneOf(2, 1, {square(1000, 0, 600)})};
    constexpr double noGrid = 1e9;
    const TemplateJob job = planTemplates(zones, 0.02, Paper::a4, noGrid);
    ASSERT_GT(job.sheetCount, maxTemplateSheets);
    const std::string problem = sheetCountProblem(job, Paper::a4);
    EXPECT_NE(problem.find(std::to_string(job.sheetCount) + " folhas A4"), std::string::npos)
        << problem;
    EXPECT_NE(problem.find("--paper A3"), std::string::npos) << problem;
    const TemplateJob a0 = planTemplates(zones, 0.2, Paper::a0, noGrid);
    EXPECT_NE(sheetCountProblem(a0, Paper::a0).find("A0"), std::string::npos);
    EXPECT_EQ(sheetCountProblem(planTemplates(zones, 0.0001, Paper::a4), Paper::a4), "");
}

}  // namespace
