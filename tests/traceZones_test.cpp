// Colour zones traced from small hand-drawn grids: holes, corners that touch, narrow
// necks, nested rings, the picture's edge and regions too small to keep. Every case
// also checks what holds for any picture: neighbours share every border exactly, the
// areas add up to the picture's, outlines turn the right way and stay within half a
// pixel of the pixel borders.
#include "outline/traceZones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

double distanceToRing(Point2 p, const Ring& ring) {
    double nearest = INFINITY;
    for (std::size_t k = 0; k < ring.size(); ++k)
        nearest = std::min(nearest, distanceToSegment(p, ring[k], ring[(k + 1) % ring.size()]));
    return nearest;
}

GeoPolygon polygonOf(const Zone& zone) {
    GeoPolygon polygon;
    for (std::size_t k = 0; k < zone.rings.size(); ++k) {
        auto& target = k == 0 ? polygon.outer() : polygon.inners().emplace_back();
        for (Point2 p : zone.rings[k]) target.emplace_back(p.x, p.y);
    }
    return polygon;
}

int colourAt(const ColourRegions& grid, int col, int row) {
    if (col < 0 || row < 0 || col >= grid.width || row >= grid.height) return -1;
    return grid.index[pixelIndex(grid.width, col, row)];
}

// What every tracing must satisfy, whatever the picture.
void checkInvariants(const ColourRegions& grid, const TracedZones& traced) {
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
    EXPECT_NEAR(total, grid.width * static_cast<double>(grid.height), 1e-9)
        << "the zones cover the picture";
    // Every border segment runs the other way in the zone beside it; only the
    // picture's frame has one side.
    for (const auto& [segment, zone] : segments) {
        const auto [a, b] = segment;
        const bool onFrame = (a.first == b.first && (a.first == 0 || a.first == width)) ||
                             (a.second == b.second && (a.second == 0 || a.second == height));
        const auto twin = segments.find({b, a});
        if (onFrame) {
            EXPECT_EQ(twin, segments.end());
        } else {
            ASSERT_NE(twin, segments.end())
                << "a border with one side at (" << a.first << ", " << a.second << ")-(" << b.first
                << ", " << b.second << ") of zone " << zone;
            EXPECT_NE(twin->second, zone);
        }
    }
    // Within half a pixel: every point of the outlines lies on a pixel border (its
    // vertices are pixel corners or middles of pixel edges), and the middle of every
    // pixel edge between two zones lies within half a pixel of an outline.
    std::vector<Ring> rings;
    for (const Zone& zone : traced.zones)
        for (const Ring& ring : zone.rings) {
            rings.push_back(ring);
            for (Point2 p : ring) {
                EXPECT_EQ(std::fmod(p.x * 2, 1.0f), 0.0f);
                EXPECT_EQ(std::fmod(p.y * 2, 1.0f), 0.0f);
                EXPECT_TRUE(std::fmod(p.x, 1.0f) == 0.0f || std::fmod(p.y, 1.0f) == 0.0f);
            }
        }
    for (int row = 0; row <= grid.height; ++row)
        for (int col = 0; col <= grid.width; ++col)
            for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                if (col + dx > grid.width || row + dy > grid.height) continue;
                // The pixels either side of the edge from (col, row) east or north.
                const int one = dx ? colourAt(grid, col, row - 1) : colourAt(grid, col - 1, row);
                const int other = colourAt(grid, col, row);
                if (one == other) continue;
                const Point2 middle{col + 0.5f * dx, row + 0.5f * dy};
                double nearest = INFINITY;
                for (const Ring& ring : rings)
                    nearest = std::min(nearest, distanceToRing(middle, ring));
                EXPECT_LE(nearest, zoneTolerance + 1e-9)
                    << "(" << middle.x << ", " << middle.y << ")";
            }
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
    std::vector<std::string> after = {};  // the grid once dropped regions joined others
};

TEST(TraceZones, CasesKeepTheirShapeAndShareTheirBorders) {
    // Areas: a region of whole pixels loses an eighth of a pixel at each convex corner
    // and gains one at each concave corner that is not a node, as the outline cuts
    // through the middles of the pixel edges.
    const std::vector<TracingCase> cases = {
        {"one colour", {"....", "....", "...."}, {{0, 12, 1}}},
        {"a square with a hole",
         {"......", ".####.", ".#..#.", ".####.", "......"},
         {{0, 0, 2}, {0, 0, 1}, {1, 0, 2}}},
        {"two squares touching at a corner",
         {"......", ".##...", ".##...", "...##.", "...##.", "......"},
         {{0, 0, 3}, {1, 0, 1}, {1, 0, 1}}},
        {"a one-pixel neck joins",
         {".........", ".###.###.", ".###.###.", ".#######.", ".###.###.", ".###.###.",
          "........."},
         {{0, 0, 2}, {1, 0, 1}}},
        {"a ring round a hole round an island",
         {"#######", "#.....#", "#.###.#", "#.#.#.#", "#.###.#", "#.....#", "#######"},
         {{0, 0, 2}, {0, 0, 1}, {1, 0, 2}, {1, 0, 2}}},
        {"zones along the picture's edge",
         {"aab", "aab", "ccb"},
         {{2, 4, 1}, {3, 3, 1}, {4, 2, 1}}},
        {"a speck joins the zone round it",
         {".....", ".....", "..#..", ".....", "....."},
         {{0, 25, 1}},
         1,
         2.0,
         {".....", ".....", ".....", ".....", "....."}},
        {"a speck at a meeting of colours joins the longest border",
         {"aaabbb", "aaabbb", "aa#bbb", "cccccc"},
         {{2, 0, 1}, {3, 0, 1}, {4, 0, 1}},
         1,
         2.0,
         {"aaabbb", "aaabbb", "aaabbb", "cccccc"}},
    };
    for (const TracingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ColourRegions grid = drawnGrid(c.rows);
        const TracedZones traced = traceZones(grid, c.smallestArea);
        checkInvariants(c.after.empty() ? grid : drawnGrid(c.after), traced);
        ASSERT_EQ(traced.zones.size(), c.zones.size());
        for (std::size_t z = 0; z < c.zones.size(); ++z) {
            SCOPED_TRACE("zone " + std::to_string(z + 1));
            EXPECT_EQ(traced.zones[z].colour, c.zones[z].colour);
            EXPECT_EQ(traced.zones[z].rings.size(), static_cast<std::size_t>(c.zones[z].rings));
            if (c.zones[z].area > 0) EXPECT_NEAR(traced.zones[z].area, c.zones[z].area, 1e-9);
        }
        EXPECT_EQ(traced.dropped.size(), static_cast<std::size_t>(c.dropped));
    }
}

}  // namespace
