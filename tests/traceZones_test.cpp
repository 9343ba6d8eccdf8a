// Colour zones traced from small hand-drawn grids: holes, corners that touch, narrow
// necks, nested rings, the picture's edge and regions too small to keep. Every case
// also checks what holds for any picture: neighbours share every border exactly, the
// areas add up to the picture's, outlines turn the right way and stay within half a
// pixel of the pixel borders.
#include "site/traceZones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

// GCC 12 takes a variable of Boost 1.74's validity check for one that may be used
// uninitialised, once inlined here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include "outlineFixtures.h"

namespace {

namespace bg = boost::geometry;
using GeoPoint = bg::model::d2::point_xy<double>;
using GeoPolygon = bg::model::polygon<GeoPoint, false, false>;
using Ring = std::vector<Point2>;

// A grid drawn as it looks, top row first, one character a pixel: '.' is colour 0,
// '#' colour 1, and the letters a, b, c ... colours 2, 3, 4 ...
ColourRegions drawnGrid(const std::vector<std::string>& rows) {
    ColourRegions grid;
    grid.height = static_cast<int32_t>(rows.size());
    grid.width = static_cast<int32_t>(rows[0].size());
    grid.index.resize(static_cast<std::size_t>(grid.width) * grid.height);
    for (int row = 0; row < grid.height; ++row)
        for (int col = 0; col < grid.width; ++col) {
            const char c = rows[grid.height - 1 - row][col];
            grid.index[pixelIndex(grid.width, col, row)] =
                static_cast<uint8_t>(c == '.'   ? 0
                                     : c == '#' ? 1
                                                : c - 'a' + 2);
        }
    return grid;
}

double signedArea(const Ring& ring) {
    double twice = 0.0;
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const Point2 a = ring[k], b = ring[(k + 1) % ring.size()];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return twice / 2;
}

bool lowerLeft(Point2 a, Point2 b) {
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

double distanceToSegment(Point2 p, Point2 a, Point2 b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double along =
        std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.x - (a.x + along * dx), p.y - (a.y + along * dy));
}

GeoPolygon polygonOf(const Zone& zone) {
    GeoPolygon polygon;
    for (std::size_t k = 0; k < zone.rings.size(); ++k) {
        auto& target = k == 0 ? polygon.outer() : polygon.inners().emplace_back();
        for (Point2 p : zone.rings[k]) target.emplace_back(p.x, p.y);
    }
    return polygon;
}

// The pixels as the zones see them: a region of fewer than smallestArea pixels is in
// no zone. Found here by a flood fill of their own.
struct ZonePixels {
    const ColourRegions& grid;
    std::vector<bool> dropped;

    ZonePixels(const ColourRegions& grid, double smallestArea)
        : grid(grid), dropped(grid.index.size()) {
        std::vector<bool> seen(grid.index.size());
        for (std::size_t start = 0; start < grid.index.size(); ++start) {
            if (seen[start]) continue;
            std::vector<std::size_t> region = {start}, todo = {start};
            seen[start] = true;
            while (!todo.empty()) {
                const std::size_t i = todo.back();
                todo.pop_back();
                const int col = int(i % grid.width), row = int(i / grid.width);
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int c = col + dx, r = row + dy;
                    if (c < 0 || r < 0 || c >= grid.width || r >= grid.height) continue;
                    const std::size_t j = pixelIndex(grid.width, c, r);
                    if (seen[j] || grid.index[j] != grid.index[i]) continue;
                    seen[j] = true;
                    region.push_back(j);
                    todo.push_back(j);
                }
            }
            if (double(region.size()) < smallestArea)
                for (std::size_t i : region) dropped[i] = true;
        }
    }
    // A pixel's colour; -1 beyond the picture and in a dropped region.
    int at(int col, int row) const {
        if (col < 0 || row < 0 || col >= grid.width || row >= grid.height) return -1;
        const std::size_t i = pixelIndex(grid.width, col, row);
        return dropped[i] ? -1 : grid.index[i];
    }
};

// What every tracing must satisfy, whatever the picture.
void checkInvariants(const ColourRegions& grid, const TracedZones& traced,
                     double smallestArea = 1.0) {
    const ZonePixels pixels(grid, smallestArea);
    const float width = static_cast<float>(grid.width), height = static_cast<float>(grid.height);
    double total = 0.0;
    // Directed segments of every ring, and the zone each belongs to.
    std::map<std::pair<std::pair<float, float>, std::pair<float, float>>, int> segments;
    for (std::size_t z = 0; z < traced.zones.size(); ++z) {
        const Zone& zone = traced.zones[z];
        SCOPED_TRACE("zone " + std::to_string(zone.id));
        EXPECT_EQ(zone.id, static_cast<int32_t>(z) + 1);
        ASSERT_FALSE(zone.rings.empty());
        EXPECT_GT(signedArea(zone.rings[0]), 0.0) << "the outline runs counter-clockwise";
        for (std::size_t k = 1; k < zone.rings.size(); ++k)
            EXPECT_LT(signedArea(zone.rings[k]), 0.0) << "holes run clockwise";
        const Ring& outer = zone.rings[0];
        EXPECT_EQ(zone.reference, *std::min_element(outer.begin(), outer.end(), lowerLeft));
        std::string why;
        EXPECT_TRUE(bg::is_valid(polygonOf(zone), why)) << why;
        double area = 0.0, perimeter = 0.0;
        for (const Ring& ring : zone.rings) {
            area += signedArea(ring);
            for (std::size_t k = 0; k < ring.size(); ++k) {
                const Point2 a = ring[k], b = ring[(k + 1) % ring.size()];
                perimeter +=
                    std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
                segments[{{a.x, a.y}, {b.x, b.y}}] = zone.id;
            }
        }
        EXPECT_NEAR(zone.area, area, 1e-9);
        EXPECT_NEAR(zone.perimeter, perimeter, 1e-9);
        total += zone.area;
        if (z > 0) {
            const Zone& before = traced.zones[z - 1];
            EXPECT_TRUE(
                before.colour < zone.colour ||
                (before.colour == zone.colour && !lowerLeft(zone.reference, before.reference)))
                << "zones are listed by colour, then by reference point";
        }
    }
    // The zones and the dropped regions cover the picture: round a dropped region the
    // outlines keep to its pixels.
    double dropped = 0.0;
    for (const Zone& zone : traced.dropped) {
        dropped += zone.area;
        EXPECT_TRUE(zone.rings.empty());
        EXPECT_LT(zone.area, smallestArea);
    }
    EXPECT_NEAR(total + dropped, grid.width * static_cast<double>(grid.height), 1e-9)
        << "the zones cover the picture";
    // Every border segment runs the other way in the zone beside it; only the
    // picture's frame and the edges of dropped regions have one side.
    auto nextToDropped = [&pixels](Point2 a, Point2 b) {
        const Point2 middle = 0.5f * (a + b);
        for (float dx : {-0.5f, 0.5f})
            for (float dy : {-0.5f, 0.5f}) {
                const int col = int(std::floor(middle.x + dx)),
                          row = int(std::floor(middle.y + dy));
                if (col >= 0 && row >= 0 && col < pixels.grid.width && row < pixels.grid.height &&
                    pixels.dropped[pixelIndex(pixels.grid.width, col, row)])
                    return true;
            }
        return false;
    };
    for (const auto& [segment, zone] : segments) {
        const auto [a, b] = segment;
        const bool onFrame = (a.first == b.first && (a.first == 0 || a.first == width)) ||
                             (a.second == b.second && (a.second == 0 || a.second == height));
        const auto twin = segments.find({b, a});
        if (onFrame) {
            EXPECT_EQ(twin, segments.end());
        } else if (twin == segments.end() &&
                   nextToDropped({a.first, a.second}, {b.first, b.second})) {
            continue;
        } else {
            ASSERT_NE(twin, segments.end())
                << "a border with one side at (" << a.first << ", " << a.second << ")-(" << b.first
                << ", " << b.second << ") of zone " << zone;
            EXPECT_NE(twin->second, zone);
        }
    }
    // Within half a pixel: every outline vertex lies on a pixel edge or corner, and the
    // outlines and the pixel borders between zones (the picture's frame included) stay
    // within half a pixel of each other, both ways.
    std::vector<std::pair<Point2, Point2>> outlines, borders;
    for (const Zone& zone : traced.zones)
        for (const Ring& ring : zone.rings)
            for (std::size_t k = 0; k < ring.size(); ++k) {
                const Point2 p = ring[k];
                EXPECT_EQ(std::fmod(p.x * 2, 1.0f), 0.0f);
                EXPECT_EQ(std::fmod(p.y * 2, 1.0f), 0.0f);
                EXPECT_TRUE(std::fmod(p.x, 1.0f) == 0.0f || std::fmod(p.y, 1.0f) == 0.0f);
                outlines.emplace_back(p, ring[(k + 1) % ring.size()]);
            }
    for (int row = 0; row <= grid.height; ++row)
        for (int col = 0; col <= grid.width; ++col)
            for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                if (col + dx > grid.width || row + dy > grid.height) continue;
                // The pixels either side of the edge from (col, row) east or north.
                const int one = dx ? pixels.at(col, row - 1) : pixels.at(col - 1, row);
                const int other = pixels.at(col, row);
                if (one != other)
                    borders.push_back(
                        {{float(col), float(row)}, {float(col + dx), float(row + dy)}});
            }
    auto farthest = [](const auto& from, const auto& to) {
        double worst = 0.0;
        for (const auto& [a, b] : from) {
            const double length = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
            const int samples = static_cast<int>(std::ceil(length / 0.125));
            for (int k = 0; k <= samples; ++k) {
                const Point2 p = a + (float(k) / samples) * (b - a);
                double nearest = INFINITY;
                for (const auto& [c, d] : to)
                    nearest = std::min(nearest, distanceToSegment(p, c, d));
                worst = std::max(worst, nearest);
            }
        }
        return worst;
    };
    EXPECT_LE(farthest(outlines, borders), 0.5 + 1e-6) << "an outline strays from the pixels";
    EXPECT_LE(farthest(borders, outlines), 0.5 + 1e-6) << "a pixel border strays from the outlines";
}

struct ZoneExpected {
    int colour;
    double area;
    int rings;
};

struct TracingCase {
    std::string name;
    std::vector<std::string> rows;
    std::vector<ZoneExpected> zones;  // in the order they are listed
    int dropped = 0;
    double smallestArea = 1.0;
};

TEST(TraceZones, CasesKeepTheirShapeAndShareTheirBorders) {
    // Areas: a region of whole pixels loses an eighth of a pixel at each convex corner
    // and gains one at each concave corner, except at nodes, as the outline cuts each
    // corner half a pixel either side; round a dropped region it keeps to the pixels.
    const std::vector<TracingCase> cases = {
        {"one colour", {"....", "....", "...."}, {{0, 12, 1}}},
        {"a square with a hole",
         {"......", ".####.", ".#..#.", ".####.", "......"},
         {{0, 18.5, 2}, {0, 1.5, 1}, {1, 10, 2}}},
        {"two squares touching at a corner",
         {"......", ".##...", ".##...", "...##.", "...##.", "......"},
         {{0, 28.75, 3}, {1, 3.625, 1}, {1, 3.625, 1}}},
        {"a one-pixel neck joins",
         {".........", ".###.###.", ".###.###.", ".#######.", ".###.###.", ".###.###.",
          "........."},
         {{0, 32.5, 2}, {1, 30.5, 1}}},
        {"a ring round a hole round an island",
         {"#######", "#.....#", "#.###.#", "#.#.#.#", "#.###.#", "#.....#", "#######"},
         {{0, 16, 2}, {0, 0.5, 1}, {1, 24.5, 2}, {1, 8, 2}}},
        {"zones along the picture's edge",
         {"aab", "aab", "ccb"},
         {{2, 4, 1}, {3, 3, 1}, {4, 2, 1}}},
        {"a speck is a hole that no zone covers",
         {".....", ".....", "..#..", ".....", "....."},
         {{0, 24, 2}},
         1,
         2.0},
        {"a speck where colours meet is in no zone",
         {"aaabbb", "aaabbb", "aa#bbb", "cccccc"},
         {{2, 8, 1}, {3, 9, 1}, {4, 6, 1}},
         1,
         2.0},
    };
    for (const TracingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ColourRegions grid = drawnGrid(c.rows);
        const TracedZones traced = traceZones(grid, c.smallestArea);
        checkInvariants(grid, traced, c.smallestArea);
        ASSERT_EQ(traced.zones.size(), c.zones.size());
        for (std::size_t z = 0; z < c.zones.size(); ++z) {
            SCOPED_TRACE("zone " + std::to_string(z + 1));
            EXPECT_EQ(traced.zones[z].colour, c.zones[z].colour);
            EXPECT_EQ(traced.zones[z].rings.size(), static_cast<std::size_t>(c.zones[z].rings));
            EXPECT_NEAR(traced.zones[z].area, c.zones[z].area, 1e-9);
        }
        EXPECT_EQ(traced.dropped.size(), static_cast<std::size_t>(c.dropped));
    }
}

// Regions smaller than one stone are listed, numbered after the traced zones, with
// their colour, pixel area, border length and lowest, leftmost corner; the zone round
// them has a hole for each, along their pixels.
TEST(TraceZones, SmallRegionsAreListedAsDropped) {
    const ColourRegions grid =
        drawnGrid({"........", ".a......", ".a....#.", "........", "...##...", "........"});
    const TracedZones traced = traceZones(grid, 3.0);
    checkInvariants(grid, traced, 3.0);
    ASSERT_EQ(traced.zones.size(), 1u);
    EXPECT_EQ(traced.zones[0].rings.size(), 4u);
    EXPECT_EQ(traced.zones[0].area, 48 - 2 - 1 - 2);
    ASSERT_EQ(traced.dropped.size(), 3u);
    struct Dropped {
        int id, colour;
        double area, perimeter;
        Point2 reference;
    };
    const Dropped expected[] = {{2, 1, 2, 6, {3, 1}}, {3, 1, 1, 4, {6, 3}}, {4, 2, 2, 6, {1, 3}}};
    for (std::size_t k = 0; k < 3; ++k) {
        const Zone& zone = traced.dropped[k];
        EXPECT_EQ(zone.id, expected[k].id);
        EXPECT_EQ(zone.colour, expected[k].colour);
        EXPECT_EQ(zone.area, expected[k].area);
        EXPECT_EQ(zone.perimeter, expected[k].perimeter);
        EXPECT_EQ(zone.reference, expected[k].reference);
        EXPECT_TRUE(zone.rings.empty());
    }
}

// A shape outlines the same wherever it lies: its rings, taken from its reference
// point, match point for point, which is what finds repeated figures.
TEST(TraceZones, ShapesOutlineTheSameWhereverTheyLie) {
    const std::vector<std::string> shape = {"..##....", ".####...", "######..",
                                            ".#######", "..####..", "...##..."};
    std::vector<std::string> rows(30, std::string(40, '.'));
    for (auto [col, row] : {std::pair{2, 3}, std::pair{25, 20}, std::pair{13, 11}})
        for (std::size_t r = 0; r < shape.size(); ++r)
            rows[row + r].replace(col, shape[r].size(), shape[r]);
    const ColourRegions grid = drawnGrid(rows);
    const TracedZones traced = traceZones(grid, 1.0);
    checkInvariants(grid, traced);
    std::vector<Ring> relative;
    for (const Zone& zone : traced.zones) {
        if (zone.colour != 1) continue;
        Ring ring;
        for (Point2 p : zone.rings[0]) ring.push_back(p - zone.reference);
        relative.push_back(ring);
    }
    ASSERT_EQ(relative.size(), 3u);
    EXPECT_EQ(relative[0], relative[1]);
    EXPECT_EQ(relative[0], relative[2]);
}

// A digital straight line of any slope becomes one straight edge; the square's corners
// stay where the pixels put them, cut by an eighth of a pixel at most.
TEST(TraceZones, StaircasesStraightenAndCornersStay) {
    std::vector<std::string> rows;
    for (int row = 0; row < 12; ++row) {
        // Below the line y = (x + 1) / 5, a run of five pixels a row.
        std::string line(60, '.');
        for (int col = 0; col < 60; ++col)
            if (row < (col + 1) / 5) line[col] = '#';
        rows.insert(rows.begin(), line);
    }
    const ColourRegions grid = drawnGrid(rows);
    const TracedZones traced = traceZones(grid, 1.0);
    checkInvariants(grid, traced);
    ASSERT_EQ(traced.zones.size(), 2u);
    // The '#' wedge: the picture's bottom and right edges, and the slope in one edge
    // between the half pixels next to the nodes where it meets them.
    EXPECT_EQ(traced.zones[1].rings[0],
              (Ring{{4, 0}, {60, 0}, {60, 12}, {59, 12}, {59, 11.5f}, {4, 0.5f}}));

    const ColourRegions square =
        drawnGrid({"..........", "..........", "..######..", "..######..", "..######..",
                   "..######..", "..######..", "..######..", "..........", ".........."});
    const TracedZones squared = traceZones(square, 1.0);
    checkInvariants(square, squared);
    EXPECT_EQ(squared.zones[1].rings[0], (Ring{{2.5f, 2},
                                               {7.5f, 2},
                                               {8, 2.5f},
                                               {8, 7.5f},
                                               {7.5f, 8},
                                               {2.5f, 8},
                                               {2, 7.5f},
                                               {2, 2.5f}}));
    EXPECT_EQ(squared.zones[1].area, 36 - 4 * 0.125);
}

// Random pictures in up to four colours, of blobs or of streaky noise full of
// one-pixel features and corners where colours cross: the outlines never cross, and
// every invariant holds whatever the simplification had to fall back to.
std::vector<std::string> randomBlobs(std::mt19937& random) {
    std::vector<std::string> rows(18, std::string(24, '.'));
    for (int blob = 0; blob < 10; ++blob) {
        const char colour = "#abc"[random() % 4];
        const int col = int(random() % 24), row = int(random() % 18);
        const int radius = 1 + int(random() % 5);
        for (int r = 0; r < 18; ++r)
            for (int c = 0; c < 24; ++c)
                if ((c - col) * (c - col) + (r - row) * (r - row) <=
                    radius * radius + int(random() % 3))
                    rows[r][c] = colour;
    }
    return rows;
}

std::vector<std::string> randomStreaks(std::mt19937& random) {
    std::vector<std::string> rows(18, std::string(24, '.'));
    const int colours = 2 + random() % 3;
    for (int r = 0; r < 18; ++r)
        for (int c = 0; c < 24; ++c) {
            const int draw = random() % 10;
            if (draw < 6 && c > 0)
                rows[r][c] = rows[r][c - 1];
            else if (draw < 8 && r > 0)
                rows[r][c] = rows[r - 1][c];
            else
                rows[r][c] = ".#ab"[random() % colours];
        }
    return rows;
}

TEST(TraceZones, RandomPicturesKeepEveryInvariant) {
    std::mt19937 random(7);
    for (int picture = 0; picture < 40; ++picture) {
        SCOPED_TRACE("picture " + std::to_string(picture));
        const std::vector<std::string> rows =
            picture % 2 == 0 ? randomBlobs(random) : randomStreaks(random);
        const double smallestArea = picture % 4 < 2 ? 1.0 : 4.0;
        const ColourRegions grid = drawnGrid(rows);
        const TracedZones traced = traceZones(grid, smallestArea);
        checkInvariants(grid, traced, smallestArea);
        for (const Zone& zone : traced.zones)
            EXPECT_GE(zone.area + 2.0, smallestArea) << "a zone that should have been dropped";
        for (const Zone& zone : traced.dropped) {
            EXPECT_LT(zone.area, smallestArea);
            EXPECT_TRUE(zone.rings.empty());
        }
        if (HasFailure()) {
            for (const std::string& row : rows) ADD_FAILURE() << row;
            break;
        }
    }
}

}  // namespace
