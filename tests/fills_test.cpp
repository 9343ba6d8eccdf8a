// The fills of the open areas: the exact outline map against a brute-force search,
// the rows, contour rows and fan arcs of the guide on points with known answers, and
// the relaxation laying stones on them: rows on a blank picture, contour rows around
// a disc, arcs on a blank picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <span>
#include <vector>

#include "app/makePavement.h"
#include "image/edgeDistance.h"
#include "image/loadImage.h"
#include "layout/fillGuide.h"
#include "layout/fillOrder.h"
#include "layout/fillOutlineMap.h"
#include "outline/stoneDefects.h"

namespace {

RgbImage whitePicture(int width, int height) {
    return RgbImage{width, height, std::vector<uint8_t>(3 * pixelIndex(width, 0, height), 255)};
}

void paintBlack(RgbImage& picture, int col, int row) {
    for (int c = 0; c < 3; ++c) picture.data[3 * pixelIndex(picture.width, col, row) + c] = 0;
}

// A disc of the given radius around (cx, cy).
RgbImage discPicture(int width, int height, double cx, double cy, double radius) {
    RgbImage picture = whitePicture(width, height);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            if (std::hypot(col + 0.5 - cx, row + 0.5 - cy) < radius) paintBlack(picture, col, row);
    return picture;
}

double degrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}

// The case for the habit of checking the fast path against an obvious one: on small
// random pictures, every pixel's distance to its nearest outline pixel is the least
// distance to any outline pixel.
TEST(OutlineMap, FindsTheNearestOutlinePixelOfEveryPixel) {
    std::srand(5);
    for (int picture = 0; picture < 12; ++picture) {
        int width = 8 + std::rand() % 30, height = 3 + std::rand() % 30;
        RgbImage source = whitePicture(width, height);
        int blots = picture % 4;  // the first picture has no outline at all
        for (int b = 0; b < blots * 6; ++b)
            paintBlack(source, std::rand() % width, std::rand() % height);
        FloatImage field = makeEdgeDistance(source);
        OutlineMap map(field);
        std::vector<Point2> outline;
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col)
                if (field.data[pixelIndex(width, col, row)] < outlinePixelLimit)
                    outline.push_back({col + 0.5f, row + 0.5f});
        ASSERT_EQ(map.empty(), outline.empty());
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col) {
                Point2 centre{col + 0.5f, row + 0.5f};
                int32_t near = map.nearestPixel(centre);
                if (outline.empty()) {
                    EXPECT_EQ(near, -1);
                    continue;
                }
                float best = 1e30f;
                for (Point2 q : outline) best = std::min(best, length(centre - q));
                Point2 found{near % width + 0.5f, near / width + 0.5f};
                EXPECT_FLOAT_EQ(length(centre - found), best)
                    << width << " x " << height << " at " << col << "," << row;
            }
    }
}

TEST(FillGuide, StraightRowsLieHalfASpacingInFromTheCornerAndRunAlongTheirAngle) {
    FloatImage field = makeEdgeDistance(whitePicture(64, 48));
    struct Case {
        const char* name;
        double angle;
        Point2 at;
        Point2 landing;  // where the nearest row takes it
    } cases[] = {
        {"along the width", 0.0, {10.3f, 13.9f}, {10.3f, 12.0f}},
        {"just past a row", 0.0, {30.0f, 20.5f}, {30.0f, 20.0f}},
        {"along the height", 90.0, {10.3f, 13.9f}, {12.0f, 13.9f}},
        // The first diagonal row crosses the y axis at 4 sqrt(2).
        {"on the diagonal", 45.0, {20.0f, 25.656854f}, {20.0f, 25.656854f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillPattern rows{FillKind::rows, c.angle};
        FillGuide guide(rows, field, 8.0f);
        RowPlacement row = guide.place(c.at);
        Point2 landing = c.at + row.move;
        EXPECT_NEAR(landing.x, c.landing.x, 1e-4);
        EXPECT_NEAR(landing.y, c.landing.y, 1e-4);
        EXPECT_FLOAT_EQ(row.angle, static_cast<float>(c.angle));
        // Once on its row, a stone stays.
        EXPECT_NEAR(length(guide.place(landing).move), 0.0f, 1e-4);
    }
    // The diagonal rows: one spacing apart across them, every landing on one of them.
    FillGuide diagonal(FillPattern{FillKind::rows, 45.0}, field, 8.0f);
    for (Point2 at : {Point2{3, 40}, Point2{50, 7}, Point2{31.5f, 22.25f}}) {
        Point2 landing = at + diagonal.place(at).move;
        double across = (landing.y - landing.x) / std::sqrt(2.0) / 8.0 - 0.5;
        EXPECT_NEAR(across, std::round(across), 1e-5);
    }
}

TEST(FillGuide, FanArcsRiseAFifthOfTheirChordAndMeetTheirNeighboursAtRightAngles) {
    const FanArcs arcs = fanArcs(240.0);
    EXPECT_DOUBLE_EQ(arcs.rise, 48.0);
    EXPECT_DOUBLE_EQ(arcs.radius, 174.0);  // (120^2 + 48^2) / (2 x 48)
    // Each end leaves its chord at asin(120 / 174), so two neighbours meet at twice that.
    EXPECT_NEAR(2.0 * degrees(std::asin(120.0 / 174.0)), 87.2, 0.05);

    // 30 spacings of 8 pixels: the default chord.
    FloatImage field = makeEdgeDistance(whitePicture(64, 48));
    FillGuide guide(FillPattern{FillKind::fan, 0.0}, field, 8.0f);
    EXPECT_DOUBLE_EQ(guide.fan().chord, 240.0);
    struct Case {
        const char* name;
        Point2 at;
        Point2 landing;
        float angle;
    } cases[] = {
        {"on a crown", {120, 48}, {120, 48}, 0.0f},
        {"a ring behind it", {120, 56}, {120, 56}, 0.0f},
        {"between two rings", {120, 53}, {120, 56}, 0.0f},
        {"the next column's crown", {360, 48}, {360, 48}, 0.0f},
        {"the next arc's crown", {120, 96}, {120, 96}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowPlacement row = guide.place(c.at);
        EXPECT_NEAR(c.at.x + row.move.x, c.landing.x, 1e-3);
        EXPECT_NEAR(c.at.y + row.move.y, c.landing.y, 1e-3);
        EXPECT_NEAR(row.angle, c.angle, 1e-3);
    }
    // Either side of a column's border, just above where two arcs meet: the arcs
    // turn down into the corner at about 43.6 degrees from each side.
    float left = guide.place({239.5f, 0.5f}).angle, right = guide.place({240.5f, 0.5f}).angle;
    EXPECT_NEAR(left, -43.6f, 1.0f);
    EXPECT_NEAR(right, 43.6f, 1.0f);
    EXPECT_NEAR(lineAngleGap(left, right), 87.2, 2.0);
}

TEST(FillGuide, TurnedFanKeepsItsArcs) {
    FloatImage field = makeEdgeDistance(whitePicture(64, 48));
    FillGuide upright(FillPattern{FillKind::fan, 0.0, 160.0}, field, 8.0f);
    FillGuide turned(FillPattern{FillKind::fan, 90.0, 160.0}, field, 8.0f);
    // Turned by 90 degrees, (x, y) of the upright fan lies at (-y, x).
    for (Point2 at : {Point2{30, 17}, Point2{100, 41}, Point2{7.5f, 63}}) {
        RowPlacement a = upright.place(at), b = turned.place({-at.y, at.x});
        EXPECT_NEAR(b.move.x, -a.move.y, 1e-3);
        EXPECT_NEAR(b.move.y, a.move.x, 1e-3);
        EXPECT_NEAR(lineAngleGap(b.angle, a.angle + 90.0), 0.0, 1e-3);
    }
}

TEST(FillGuide, ContourRowsLieWholeSpacingsBeyondTheOutlinesOwnRow) {
    // A disc of radius 40: rows at 4, 12, 20, ... pixels outside it.
    RgbImage picture = discPicture(200, 200, 100.0, 100.0, 40.0);
    FloatImage field = makeEdgeDistance(picture);
    FillGuide guide(FillPattern{FillKind::contour}, field, 8.0f);
    std::vector<double> gaps;
    for (double angle = 0.0; angle < 360.0; angle += 23.0) {
        for (double from : {13.0, 17.5, 29.0}) {
            double radians = angle * std::numbers::pi / 180.0;
            Point2 at{static_cast<float>(100.0 + (40.0 + from) * std::cos(radians)),
                      static_cast<float>(100.0 + (40.0 + from) * std::sin(radians))};
            RowPlacement row = guide.place(at);
            Point2 landing = at + row.move;
            double beyond = std::hypot(landing.x - 100.0, landing.y - 100.0) - 40.0;
            double wanted = 4.0 + 8.0 * std::round((from - 4.0) / 8.0);
            SCOPED_TRACE(::testing::Message() << "angle " << angle << ", " << from << " out");
            // The pixels' staircase moves the outline by up to a pixel, and turns it
            // by a few degrees here and there.
            EXPECT_NEAR(beyond, wanted, 1.0);
            gaps.push_back(lineAngleGap(row.angle, angle + 90.0));
            EXPECT_LE(gaps.back(), 6.0);
        }
    }
    std::sort(gaps.begin(), gaps.end());
    EXPECT_LE(gaps[gaps.size() / 2], 2.0);
    // Without an outline the contour rows are straight rows at the fill's angle.
    FloatImage blank = makeEdgeDistance(whitePicture(64, 48));
    FillGuide none(FillPattern{FillKind::contour, 30.0}, blank, 8.0f);
    FillGuide rows(FillPattern{FillKind::rows, 30.0}, blank, 8.0f);
    EXPECT_EQ(none.place({20, 20}).move, rows.place({20, 20}).move);
    EXPECT_EQ(none.place({20, 20}).angle, 30.0f);
}

// The relaxation's stones as far as the last round, on the CPU, with seed 7.
std::unique_ptr<PipelineRun> relaxedWith(const RgbImage& picture, FillKind fill, double angle = 0.0,
                                         double fanWidth = 0.0) {
    Options options;
    options.seed = 7;
    options.backend = BackendChoice::cpu;
    options.fill = fill;
    options.fillAngle = angle;
    if (fanWidth > 0.0) options.fanWidth = fanWidth;
    return runPipeline(picture, options, Stage::relaxation);
}

FillOrder orderOf(const PipelineRun& run) {
    std::vector<float> turns;
    for (const Stone& stone : run.mosaic.stones) turns.push_back(stoneTurn(stone));
    return measureFillOrder(run.mosaic.seeds, turns, run.distance, stoneSpacing(run.mosaic),
                            run.mosaic.fill);
}

TEST(FillRelaxation, RowsOnABlankPictureLieOnTheirLinesAlongTheirAngle) {
    const RgbImage picture = whitePicture(192, 144);  // 432 stones, 8 pixels apart
    for (double angle : {0.0, 45.0, 90.0, 150.0}) {
        SCOPED_TRACE(::testing::Message() << angle << " degrees");
        std::unique_ptr<PipelineRun> run = relaxedWith(picture, FillKind::rows, angle);
        const Mosaic& mosaic = run->mosaic;
        ASSERT_EQ(stoneSpacing(mosaic), 8.0f);
        double radians = angle * std::numbers::pi / 180.0;
        std::vector<int> perRow(64, 0);
        int lost = 0;
        for (int32_t i = 0; i < mosaic.stoneCount; ++i) {
            Point2 seed = mosaic.seeds[i];
            EXPECT_EQ(stoneTurn(mosaic.stones[i]), static_cast<float>(angle));
            double across = (-std::sin(radians) * seed.x + std::cos(radians) * seed.y) / 8.0 - 0.5;
            EXPECT_NEAR(across, std::round(across), 1e-3) << "stone " << i;
            // A stone that another's rectangle swallows whole gets no pixel and goes to
            // the corner, as in any fill; few do.
            if (seed.x == 0.0f) ++lost;
            if (angle == 0.0 && seed.x != 0.0f) ++perRow[static_cast<int>(std::lround(across))];
        }
        EXPECT_LE(lost, mosaic.stoneCount / 50);
        FillOrder order = orderOf(*run);
        EXPECT_EQ(order.openStones, mosaic.stoneCount);
        EXPECT_GT(order.rowOrder, 0.999);
        EXPECT_EQ(order.openMedianGap, 0.0);
        // The stones spread before the rows hold them: each of the 18 rows along the
        // width (192 / 8 = 24 places) holds about its share. The two at the bottom
        // edge hold more in any fill, the noise's too.
        if (angle == 0.0)
            for (int row = 2; row < 18; ++row) {
                EXPECT_GE(perRow[row], 18) << "row " << row;
                EXPECT_LE(perRow[row], 30) << "row " << row;
            }
    }
}

TEST(FillRelaxation, ContourRowsRingADisc) {
    const RgbImage picture = discPicture(256, 256, 128.0, 128.0, 50.0);
    std::unique_ptr<PipelineRun> run = relaxedWith(picture, FillKind::contour);
    const Mosaic& mosaic = run->mosaic;
    ASSERT_EQ(stoneSpacing(mosaic), 8.0f);
    int open = 0, onRing = 0, alongRing = 0;
    for (int32_t i = 0; i < mosaic.stoneCount; ++i) {
        Point2 seed = mosaic.seeds[i];
        double fromCentre = std::hypot(seed.x - 128.0, seed.y - 128.0);
        double beyond = std::fabs(fromCentre - 50.0);
        if (beyond <= 12.0) continue;  // the outline's own rows and the first ones past them
        ++open;
        double phase = (beyond - 4.0) / 8.0;
        onRing += std::fabs(phase - std::round(phase)) < 0.15;
        double tangent = degrees(std::atan2(seed.y - 128.0, seed.x - 128.0)) + 90.0;
        alongRing += lineAngleGap(stoneTurn(mosaic.stones[i]), tangent) < 5.0;
    }
    EXPECT_GT(open, 500);
    EXPECT_GE(onRing, open * 0.95);
    EXPECT_GE(alongRing, open * 0.95);
    FillOrder order = orderOf(*run);
    EXPECT_GT(order.rowOrder, 0.9);
    EXPECT_LT(order.openMedianGap, 5.0);
    EXPECT_LT(order.nearMedianGap, 6.0);
}

TEST(FillRelaxation, FanStonesLieOnTheArcs) {
    const RgbImage picture = whitePicture(256, 192);
    std::unique_ptr<PipelineRun> run = relaxedWith(picture, FillKind::fan, 0.0, 128.0);
    const Mosaic& mosaic = run->mosaic;
    FillGuide guide(mosaic.fill, run->distance, stoneSpacing(mosaic));
    EXPECT_DOUBLE_EQ(guide.fan().chord, 128.0);
    // Each stone lies on its arc, turned along it. A few at the seams, set on an arc
    // of one column or fan that ends a hair inside the next, find another nearer there.
    int onArc = 0;
    for (int32_t i = 0; i < mosaic.stoneCount; ++i) {
        RowPlacement row = guide.place(mosaic.seeds[i]);
        onArc +=
            length(row.move) < 1e-2f && lineAngleGap(stoneTurn(mosaic.stones[i]), row.angle) < 1e-3;
    }
    EXPECT_GE(onArc, mosaic.stoneCount * 0.95);
    FillOrder order = orderOf(*run);
    EXPECT_GT(order.rowOrder, 0.95);
}

// The label image sets every corner on a pixel corner, whose steps turn the joints of
// courses that run off the pixel grid by up to ten degrees, stone by stone. On a
// blank picture each joint of a stone well inside the frame runs along its course or
// across it, at 45 degrees as at 0.
TEST(FillPavement, JointsRunAlongAndAcrossTheCoursesAtAnyAngle) {
    const RgbImage picture = whitePicture(192, 144);
    for (double angle : {0.0, 45.0, 30.0}) {
        SCOPED_TRACE(::testing::Message() << angle << " degrees");
        Options options;
        options.seed = 3;
        options.backend = BackendChoice::cpu;
        options.fill = FillKind::rows;
        options.fillAngle = angle;
        const Pavement pavement = makePavement(picture, options);
        int joints = 0, square = 0;
        for (int32_t i = 0; i < stoneCount(pavement); ++i) {
            const std::span<const Point2> polygon = stonePolygon(pavement, i);
            const Point2 c = pavement.stones[i].centre;
            if (c.x < 16 || c.y < 16 || c.x > 176 || c.y > 128) continue;
            for (std::size_t k = 0; k < polygon.size(); ++k) {
                const Point2 edge = polygon[(k + 1) % polygon.size()] - polygon[k];
                if (length(edge) < 2.0f) continue;
                ++joints;
                const double turn = degrees(std::atan2(edge.y, edge.x)) - angle;
                const double offSquare = std::fabs(std::remainder(turn, 90.0));
                square += offSquare < 4.0;
            }
        }
        ASSERT_GT(joints, 800);
        EXPECT_GE(square, 0.95 * joints) << square << " of " << joints;
    }
}

// A black band three spacings wide across a white picture, at 30 degrees: pavers lay
// it in three courses along it, whatever the fill around it. Around it the rows keep
// the fill's angle.
TEST(FillRelaxation, NarrowBandsAreLaidInCoursesAlongThem) {
    RgbImage picture = whitePicture(256, 192);
    const double turn = 30.0 * std::numbers::pi / 180.0;
    auto across = [&](double x, double y) {
        return -std::sin(turn) * (x - 128.0) + std::cos(turn) * (y - 96.0);
    };
    for (int row = 0; row < 192; ++row)
        for (int col = 0; col < 256; ++col)
            if (std::fabs(across(col + 0.5, row + 0.5)) < 12.0) paintBlack(picture, col, row);
    // Without the band's courses, 72% of its stones lay along it and 79% on a course.
    for (FillKind fill : {FillKind::rows, FillKind::fan}) {
        SCOPED_TRACE(::testing::Message() << "fill " << static_cast<int>(fill));
        std::unique_ptr<PipelineRun> run = relaxedWith(picture, fill);
        const Mosaic& mosaic = run->mosaic;
        ASSERT_EQ(stoneSpacing(mosaic), 8.0f);
        int inBand = 0, along = 0, onCourse = 0;
        for (int32_t i = 0; i < mosaic.stoneCount; ++i) {
            const Point2 seed = mosaic.seeds[i];
            const double a = across(seed.x, seed.y);
            if (std::fabs(a) > 12.0 || seed.x < 24 || seed.x > 232) continue;
            ++inBand;
            along += lineAngleGap(stoneTurn(mosaic.stones[i]), 30.0) < 8.0;
            // Courses at 4, 12 and 20 pixels from the band's lower edge.
            const double phase = (a + 12.0 - 4.0) / 8.0;
            onCourse += std::fabs(phase - std::round(phase)) < 0.15;
        }
        EXPECT_GT(inBand, 60);
        EXPECT_GE(along, 0.85 * inBand);
        EXPECT_GE(onCourse, 0.9 * inBand);
    }
}

// A black stroke 5 pixels wide, thinner than the stones' spacing of 8: set half a
// spacing from one of its edges, a stone of it would leave it. Its stones follow it
// along its middle, so that the stroke stays whole from end to end.
TEST(FillRelaxation, StrokesThinnerThanAStoneKeepStonesOfTheirOwn) {
    RgbImage picture = whitePicture(128, 160);
    for (int row = 20; row < 140; ++row)
        for (int col = 60; col < 65; ++col) paintBlack(picture, col, row);
    for (FillKind fill : {FillKind::rows, FillKind::fan}) {
        SCOPED_TRACE(::testing::Message() << "fill " << static_cast<int>(fill));
        Options options;
        options.seed = 2;
        options.backend = BackendChoice::cpu;
        options.fill = fill;
        const Pavement pavement = makePavement(picture, options);
        // The rows of the stroke that black stones reach.
        std::vector<char> covered(160, 0);
        int black = 0;
        for (int32_t i = 0; i < stoneCount(pavement); ++i) {
            if (pavement.stones[i].colour != 0) continue;
            ++black;
            double low = 1e9, high = -1e9;
            for (Point2 p : stonePolygon(pavement, i))
                low = std::min<double>(low, p.y), high = std::max<double>(high, p.y);
            for (int row = std::max(0, static_cast<int>(low));
                 row < std::min(160, static_cast<int>(high)); ++row)
                covered[row] = 1;
        }
        int rows = 0;
        for (int row = 20; row < 140; ++row) rows += covered[row];
        // Without stones of its own the stroke kept 5 or 6 black stones over 57 to 73
        // of its 120 rows.
        EXPECT_GE(black, 12);
        EXPECT_GE(rows, 95);
    }
}

// Rows hold a short stone set within a long one's rectangle on the same line, and
// its strip cuts the long one's cell in two: the short stone ends wholly inside the
// long one's outline, where the fills left 3 to 6 of the example's 3072 on these
// seeds. Such a stone is reseated in the relaxation, so every stone scattered is
// laid, and alone, or joined whole into a neighbour at a seam.
TEST(FillPavement, EveryStoneIsLaidAndNoneInsideAnother) {
    const struct {
        const char* picture;
        FillKind fill;
        unsigned seed;
    } cases[] = {
        {"tesselmar.png", FillKind::rows, 1},
        {"colours.png", FillKind::contour, 5},
        {"tesselmar.png", FillKind::fan, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.picture << ", fill " << static_cast<int>(c.fill) << ", seed " << c.seed);
        LoadResult picture = readImageFile(std::string(TESSELMAR_EXAMPLES) + "/" + c.picture);
        ASSERT_EQ(picture.failure, LoadFailure::none);
        Options options;
        options.seed = c.seed;
        options.backend = BackendChoice::cpu;
        options.fill = c.fill;
        // The scattered stones, and those cut to the star's points.
        const std::unique_ptr<PipelineRun> run =
            runPipeline(picture.image, options, Stage::finished);
        const Pavement& pavement = run->pavement;
        EXPECT_GE(run->mosaic.stoneCount, 3072);
        // Less the shards joined into a neighbour where a course closes at an outline.
        EXPECT_EQ(stoneCount(pavement) + run->mosaic.joinedShards, run->mosaic.stoneCount);
        EXPECT_LT(run->mosaic.joinedShards, run->mosaic.stoneCount / 50);
        const StoneDefects defects = findStoneDefects(pavement);
        EXPECT_EQ(defects.nested, 0);
        for (auto [inner, outer] : defects.nestedPairs)
            ADD_FAILURE() << "stone " << inner << " inside " << outer;
    }
}

}  // namespace
