// Colour zones traced from the pixels. Every border between two zones is traced once,
// as a chain between the corners where three zones meet (or a border meets the
// picture's edge), smoothed and simplified once with its ends fixed, and the rings of
// both zones beside it are made of that one chain: neighbours share their borders
// exactly, and the areas of the zones and of the regions set aside add up to the
// picture's.
#include "site/traceZones.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>

#include "geometry/boostGeometry.h"
#include "geometry/polygonArea.h"
#include "geometry/segments.h"

namespace {

namespace bg = boost::geometry;
using GeoLine = bg::model::linestring<Point2d>;
// Counter-clockwise rings that do not repeat their first point, as the record keeps them.
using GeoPolygon = bg::model::polygon<Point2d, false, false>;

// ---------------------------------------------------------------------------------
// Connected regions of one colour

struct Components {
    std::vector<int32_t> id;  // per pixel, rows bottom-up; numbered in scan order
    std::vector<int64_t> area;
    std::vector<uint8_t> colour;
    std::vector<int64_t> firstPixel;  // the lowest row's leftmost pixel of each
};

int32_t rootOf(std::vector<int32_t>& parent, int32_t i) {
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

// The root of a set is its first pixel in scan order.
void unite(std::vector<int32_t>& parent, int32_t a, int32_t b) {
    a = rootOf(parent, a);
    b = rootOf(parent, b);
    if (a < b) parent[b] = a;
    if (b < a) parent[a] = b;
}

Components connectedRegions(int32_t width, int32_t height, const std::vector<uint8_t>& colour) {
    const int64_t count = static_cast<int64_t>(width) * height;
    Components regions;
    std::vector<int32_t>& label = regions.id;
    label.resize(static_cast<std::size_t>(count));
    for (int32_t row = 0; row < height; ++row)
        for (int32_t col = 0; col < width; ++col) {
            const int32_t i = row * width + col;
            const uint8_t c = colour[i];
            const bool left = col > 0 && colour[i - 1] == c;
            label[i] = left ? label[i - 1] : i;
            if (row == 0 || colour[i - width] != c) continue;
            // Inside a block of one colour the pixel below is already joined through
            // the one to the left.
            if (!left || colour[i - width - 1] != c) unite(label, i - width, i);
        }
    // Every parent lies before its child: one pass points each pixel at its root, the
    // next numbers the roots, each before the pixels that point at it.
    for (int32_t i = 0; i < count; ++i) label[i] = label[label[i]];
    for (int32_t i = 0; i < count; ++i) {
        const int32_t root = label[i];
        if (root == i) {
            label[i] = static_cast<int32_t>(regions.area.size());
            regions.area.push_back(0);
            regions.colour.push_back(colour[i]);
            regions.firstPixel.push_back(i);
        } else {
            label[i] = label[root];  // the root, before i, already holds its number
        }
        ++regions.area[label[i]];
    }
    return regions;
}

// ---------------------------------------------------------------------------------
// Regions smaller than one stone

// The zones among the regions: a region smaller than one stone is set aside, listed
// with its colour, area, border length and lowest, leftmost corner. Its pixels belong
// to no zone: the zones round it are outlined round it as round a hole, and the
// stones round it cover it. Every pixel's region number becomes its zone's, -1 for
// one set aside; returns each zone's region.
std::vector<int32_t> setAsideSmallRegions(int32_t width, int32_t height, Components& regions,
                                          double smallestArea, std::vector<Zone>& setAside) {
    const std::size_t count = regions.area.size();
    std::vector<int32_t> zoneOf(count, -1), regionOf;
    std::vector<int64_t> border(count, 0);
    for (std::size_t r = 0; r < count; ++r)
        if (regions.area[r] >= smallestArea) {
            zoneOf[r] = static_cast<int32_t>(regionOf.size());
            regionOf.push_back(static_cast<int32_t>(r));
        }
    if (regionOf.size() == count) return regionOf;
    // The border of a region set aside: its pixel edges to other regions and the
    // picture's edge.
    for (int32_t row = 0; row < height; ++row)
        for (int32_t col = 0; col < width; ++col) {
            const int32_t i = row * width + col, r = regions.id[i];
            if (zoneOf[r] != -1) continue;
            border[r] += (col == 0 || regions.id[i - 1] != r) +
                         (col + 1 == width || regions.id[i + 1] != r) +
                         (row == 0 || regions.id[i - width] != r) +
                         (row + 1 == height || regions.id[i + width] != r);
        }
    for (std::size_t r = 0; r < count; ++r) {
        if (zoneOf[r] != -1) continue;
        Zone zone;
        zone.colour = regions.colour[r];
        zone.area = static_cast<double>(regions.area[r]);
        zone.perimeter = static_cast<double>(border[r]);
        // The lower left corner of its lowest row's leftmost pixel.
        zone.reference = {static_cast<float>(regions.firstPixel[r] % width),
                          static_cast<float>(regions.firstPixel[r] / width)};
        setAside.push_back(zone);
    }
    for (int32_t& id : regions.id) id = zoneOf[id];
    return regionOf;
}

// ---------------------------------------------------------------------------------
// Borders between zones, on the grid of pixel corners

// Directions along pixel edges: east, north, west, south, counter-clockwise.
constexpr int stepX[4] = {1, 0, -1, 0};
constexpr int stepY[4] = {0, 1, 0, -1};
int turnLeft(int d) {
    return (d + 1) % 4;
}
int turnRight(int d) {
    return (d + 3) % 4;
}
int reverse(int d) {
    return (d + 2) % 4;
}

// The zone of every pixel, -1 beyond the picture; the edge of the picture is a border.
struct ZoneGrid {
    int32_t width = 0, height = 0;
    const std::vector<int32_t>* zone = nullptr;

    int32_t at(int col, int row) const {
        if (col < 0 || row < 0 || col >= width || row >= height) return -1;
        return (*zone)[pixelIndex(width, col, row)];
    }
    // The pixels to the left and to the right of the edge that leaves corner (x, y)
    // in direction d.
    int32_t leftOf(int x, int y, int d) const {
        static constexpr int dx[4] = {0, -1, -1, 0}, dy[4] = {0, 0, -1, -1};
        return at(x + dx[d], y + dy[d]);
    }
    int32_t rightOf(int x, int y, int d) const {
        static constexpr int dx[4] = {0, 0, -1, -1}, dy[4] = {-1, 0, 0, -1};
        return at(x + dx[d], y + dy[d]);
    }
    bool isBorder(int x, int y, int d) const {
        const int toX = x + stepX[d], toY = y + stepY[d];
        if (toX < 0 || toY < 0 || toX > width || toY > height) return false;
        return leftOf(x, y, d) != rightOf(x, y, d);
    }
    // Where chains end: a corner where three or more border edges meet (three zones,
    // or a border reaching the picture's edge, or two zones crossing diagonally), and
    // the picture's corners, which no smoothing may cut.
    bool isNode(int x, int y) const {
        if ((x == 0 || x == width) && (y == 0 || y == height)) return true;
        // The four pixels round the corner; an edge between two pixels beyond the
        // picture is no border.
        const int32_t lowLeft = at(x - 1, y - 1), lowRight = at(x, y - 1);
        const int32_t highLeft = at(x - 1, y), highRight = at(x, y);
        const int edges = (lowRight != highRight) + (highLeft != highRight) +
                          (lowLeft != highLeft) + (lowLeft != lowRight);
        return edges >= 3;
    }
    // The border edge that follows one arriving at (x, y) in direction d with zone on
    // its left: the leftmost turn that keeps the zone on the left. Where the zone's
    // pixels touch only diagonally this turns away from the other one, which is what
    // makes zones 4-connected.
    int nextDirection(int x, int y, int d, int32_t zone) const {
        for (int next : {turnLeft(d), d, turnRight(d)})
            if (isBorder(x, y, next) && leftOf(x, y, next) == zone) return next;
        assert(false && "a border edge always continues at a pixel corner");
        return d;
    }
};

// One border between two zones, from node to node or round a loop, as the pixel
// edges it follows: from its start corner, one direction an edge. A loop starts at
// the left end of its lowest, leftmost edge.
struct Chain {
    int32_t left = -1, right = -1;  // the zones on either side, as it runs
    int32_t startX = 0, startY = 0, endX = 0, endY = 0;
    int firstDirection = 0, lastDirection = 0;
    bool loop = false;
    std::vector<uint8_t> directions;
    std::vector<Point2> simple;  // the outline both zones take
    int smoothing = 0;           // how far it had to fall back; see simplifyChains
};

class ChainTracer {
public:
    explicit ChainTracer(const ZoneGrid& grid)
        : grid_(grid),
          horizontalUsed_(static_cast<std::size_t>(grid.width) * (grid.height + 1)),
          verticalUsed_(static_cast<std::size_t>(grid.width + 1) * grid.height) {}

    std::vector<Chain> trace() {
        for (int y = 0; y <= grid_.height; ++y)
            for (int x = 0; x <= grid_.width; ++x) {
                if (!grid_.isNode(x, y)) continue;
                for (int d = 0; d < 4; ++d)
                    if (grid_.isBorder(x, y, d) && !used(x, y, d)) chains_.push_back(walk(x, y, d));
            }
        // What is left runs round without a node: islands and the holes they leave.
        for (int y = 0; y <= grid_.height; ++y)
            for (int x = 0; x < grid_.width; ++x)
                if (grid_.isBorder(x, y, 0) && !used(x, y, 0)) chains_.push_back(walk(x, y, 0));
        return std::move(chains_);
    }

private:
    uint8_t& usedFlag(int x, int y, int d) {
        const int toX = x + stepX[d], toY = y + stepY[d];
        if (y == toY)
            return horizontalUsed_[static_cast<std::size_t>(y) * grid_.width + std::min(x, toX)];
        return verticalUsed_[static_cast<std::size_t>(std::min(y, toY)) * (grid_.width + 1) + x];
    }
    bool used(int x, int y, int d) { return usedFlag(x, y, d) != 0; }

    Chain walk(int x, int y, int d) {
        Chain chain;
        chain.left = grid_.leftOf(x, y, d);
        chain.right = grid_.rightOf(x, y, d);
        chain.startX = x, chain.startY = y;
        chain.firstDirection = d;
        chain.loop = !grid_.isNode(x, y);
        while (true) {
            usedFlag(x, y, d) = 1;
            chain.directions.push_back(static_cast<uint8_t>(d));
            x += stepX[d];
            y += stepY[d];
            if (chain.loop ? x == chain.startX && y == chain.startY : grid_.isNode(x, y)) break;
            d = grid_.nextDirection(x, y, d, chain.left);
        }
        chain.endX = x, chain.endY = y;
        chain.lastDirection = d;
        return chain;
    }
    const ZoneGrid& grid_;
    std::vector<uint8_t> horizontalUsed_, verticalUsed_;
    std::vector<Chain> chains_;
};

// ---------------------------------------------------------------------------------
// Smoothing

// A straight run of pixel edges along a chain: where it starts (as a corner and as
// the number of edges before it), its direction and length, and which way the chain
// turns at either end (none at a node).
struct EdgeRun {
    Point2 start;
    int32_t first;
    int direction, length;
    int turnIn, turnOut;  // +1 left, -1 right, 0 at a node
};

Point2 stepOf(int d) {
    return {static_cast<float>(stepX[d]), static_cast<float>(stepY[d])};
}

std::vector<EdgeRun> edgeRuns(const Chain& chain) {
    std::vector<EdgeRun> runs;
    Point2 at{static_cast<float>(chain.startX), static_cast<float>(chain.startY)};
    for (std::size_t k = 0; k < chain.directions.size(); ++k) {
        const int d = chain.directions[k];
        if (runs.empty() || runs.back().direction != d)
            runs.push_back({at, static_cast<int32_t>(k), d, 0, 0, 0});
        ++runs.back().length;
        at = at + stepOf(d);
    }
    const std::size_t count = runs.size();
    for (std::size_t r = 0; r < count; ++r) {
        if (r + 1 == count && !chain.loop) continue;
        EdgeRun& next = runs[(r + 1) % count];
        const int turn = next.direction == turnLeft(runs[r].direction) ? 1 : -1;
        runs[r].turnOut = turn;
        next.turnIn = turn;
    }
    return runs;
}

// Points along a chain, each with how far along the chain it lies, in pixel edges.
struct ChainPoints {
    std::vector<Point2> points;
    std::vector<float> at;

    void add(const EdgeRun& run, float distance) {
        points.push_back(run.start + distance * stepOf(run.direction));
        at.push_back(static_cast<float>(run.first) + distance);
    }
};

// The chain through the middles of the steps of its pixel border. A digital straight
// line is a staircase of runs between a left and a right turn, those of one direction
// a pixel long: kept by its runs' middles, a staircase of any slope lies on one
// straight line. Any other run is a side, kept from half a pixel after its first
// corner to half a pixel before its last, so corners stay corners. Runs that end at
// a node keep the node and the middle of their edge nearest the next run. No point
// of this line is farther than half a pixel from the pixel border, nor the reverse.
ChainPoints stepMiddles(const Chain& chain) {
    const std::vector<EdgeRun> runs = edgeRuns(chain);
    const std::size_t count = runs.size();
    const float edges = static_cast<float>(chain.directions.size());
    ChainPoints line;
    if (!chain.loop) line.add(runs.front(), 0.0f);
    for (std::size_t r = 0; r < count; ++r) {
        const EdgeRun& run = runs[r];
        const float length = static_cast<float>(run.length);
        const bool between = run.turnIn != 0 && run.turnOut != 0 && run.turnIn != run.turnOut;
        const bool step =
            between && (run.length == 1 || (runs[(r + count - 1) % count].length == 1 &&
                                            runs[(r + 1) % count].length == 1));
        if (step) {
            line.add(run, length / 2);
            continue;
        }
        if (run.turnIn != 0) line.add(run, 0.5f);
        if (run.turnOut != 0 && (run.length > 1 || run.turnIn == 0)) line.add(run, length - 0.5f);
    }
    if (chain.loop) {
        line.points.push_back(line.points.front());
        line.at.push_back(line.at.front() + edges);
    } else {
        line.add(runs.back(), static_cast<float>(runs.back().length));
    }
    return line;
}

// The pixel border itself, corner to corner: for a chain with no zone on one side
// (the picture's edge, where it is straight, and a dropped region, whose pixels are
// then left out exactly). It meets no other chain but at their nodes.
std::vector<Point2> pixelCorners(const Chain& chain) {
    std::vector<Point2> points;
    Point2 at{static_cast<float>(chain.startX), static_cast<float>(chain.startY)};
    const std::size_t n = chain.directions.size();
    for (std::size_t k = 0; k < n; ++k) {
        const bool turns = k > 0 ? chain.directions[k] != chain.directions[k - 1]
                                 : !chain.loop || chain.directions[0] != chain.directions[n - 1];
        if (turns) points.push_back(at);
        at = at + stepOf(chain.directions[k]);
    }
    points.push_back(chain.loop ? points.front() : at);
    return points;
}

// The chain through the middle of every pixel edge: it cuts each corner of the pixel
// border by an eighth of a pixel and nothing more, and two such chains never meet
// but at their nodes.
std::vector<Point2> edgeMiddles(const Chain& chain) {
    std::vector<Point2> points;
    Point2 at{static_cast<float>(chain.startX), static_cast<float>(chain.startY)};
    if (!chain.loop) points.push_back(at);
    for (uint8_t d : chain.directions) {
        points.push_back(at + 0.5f * stepOf(d));
        at = at + stepOf(d);
    }
    points.push_back(chain.loop ? points.front() : at);
    return points;
}

// ---------------------------------------------------------------------------------
// Simplification

// The pixel border a chain follows: its corners, and where it turns.
class PixelBorder {
public:
    explicit PixelBorder(const Chain& chain) : loop_(chain.loop) {
        const std::size_t n = chain.directions.size();
        corners_.reserve(n + 1);
        Point2 at{static_cast<float>(chain.startX), static_cast<float>(chain.startY)};
        for (uint8_t d : chain.directions) {
            corners_.push_back(at);
            at = at + stepOf(d);
        }
        corners_.push_back(at);
        turns_.resize(n + 1);
        for (std::size_t k = 1; k < n; ++k)
            turns_[k] = chain.directions[k] != chain.directions[k - 1];
        if (loop_) turns_[0] = turns_[n] = chain.directions[0] != chain.directions[n - 1];
    }

    // Whether the border between two points of the chain stays within half a pixel
    // of the straight line between them. The border runs from one to the other, so
    // then the line stays within half a pixel of the border too.
    bool follows(Point2 a, float from, Point2 b, float to) const {
        const std::size_t n = corners_.size() - 1;
        for (int32_t k = static_cast<int32_t>(std::floor(from)) + 1; k < to; ++k) {
            const std::size_t corner = loop_ ? static_cast<std::size_t>(k) % n : k;
            if (turns_[corner] &&
                distanceToSegment(toDouble(corners_[corner]), toDouble(a), toDouble(b)) > 0.5)
                return false;
        }
        return true;
    }

private:
    bool loop_;
    std::vector<Point2> corners_;
    std::vector<bool> turns_;
};

// Douglas-Peucker on points[first..last], both ends kept, computed relative to the
// first point so that a shape simplifies the same wherever it lies in the picture;
// the indices of the points it keeps.
std::vector<std::size_t> keptPoints(const std::vector<Point2>& points, std::size_t first,
                                    std::size_t last, double tolerance) {
    const Point2 origin = points[first];
    GeoLine line, simple;
    for (std::size_t k = first; k <= last; ++k)
        line.push_back(Point2d{points[k].x - origin.x, points[k].y - origin.y});
    bg::simplify(line, simple, tolerance);
    // What it keeps is a subsequence of what it was given, point for point.
    std::vector<std::size_t> kept;
    std::size_t k = first;
    for (const Point2d& p : simple) {
        while (points[k].x - origin.x != p.x || points[k].y - origin.y != p.y) ++k;
        kept.push_back(k++);
    }
    assert(kept.front() == first && kept.back() == last);
    return kept;
}

// The points of line[first..last] that stay: simplified at the tolerance, and where
// a simplified edge strays more than half a pixel from the pixel border, that stretch
// again at half the tolerance, down to every point.
void simplifyStretch(const ChainPoints& line, const PixelBorder& border, std::size_t first,
                     std::size_t last, double tolerance, std::vector<std::size_t>& out) {
    const std::vector<std::size_t> kept = tolerance > zoneTolerance / 16
                                              ? keptPoints(line.points, first, last, tolerance)
                                              : std::vector<std::size_t>{};
    if (kept.empty()) {
        for (std::size_t k = first; k < last; ++k) out.push_back(k);
        return;
    }
    for (std::size_t k = 0; k + 1 < kept.size(); ++k) {
        const std::size_t a = kept[k], b = kept[k + 1];
        if (border.follows(line.points[a], line.at[a], line.points[b], line.at[b]))
            out.push_back(a);
        else
            simplifyStretch(line, border, a, b, tolerance / 2, out);
    }
}

// A chain smoothed and simplified at the tolerance; a chain that ends where it starts
// is cut at its point farthest from the start, as Douglas-Peucker needs two ends.
std::vector<Point2> simplifiedChain(const Chain& chain, double tolerance) {
    const ChainPoints line = stepMiddles(chain);
    const PixelBorder border(chain);
    const std::size_t last = line.points.size() - 1;
    std::vector<std::size_t> kept;
    if (line.points.front() == line.points.back()) {
        std::size_t far = 0;
        double farthest = -1.0;
        for (std::size_t k = 0; k <= last; ++k) {
            const double dx = line.points[k].x - line.points[0].x;
            const double dy = line.points[k].y - line.points[0].y;
            if (dx * dx + dy * dy > farthest) farthest = dx * dx + dy * dy, far = k;
        }
        simplifyStretch(line, border, 0, far, tolerance, kept);
        simplifyStretch(line, border, far, last, tolerance, kept);
    } else {
        simplifyStretch(line, border, 0, last, tolerance, kept);
    }
    kept.push_back(last);
    std::vector<Point2> points;
    for (std::size_t k : kept) points.push_back(line.points[k]);
    return points;
}

// ---------------------------------------------------------------------------------
// Simplified chains must not cross or touch one another, nor themselves, except at
// the nodes they share. Every point is a pixel corner or the middle of a pixel edge,
// a multiple of one half, so these tests are exact in double.

struct Segment {
    int32_t chain;
    Point2 a, b;
};

// The chains whose simplified segments clash, found through a grid of cells.
std::vector<int32_t> clashingChains(const std::vector<Chain>& chains, int32_t width,
                                    int32_t height) {
    constexpr float cellSize = 16.0f;
    const int columns = static_cast<int>(width / cellSize) + 1;
    const int rows = static_cast<int>(height / cellSize) + 1;
    std::vector<std::vector<Segment>> cells(static_cast<std::size_t>(columns) * rows);
    for (std::size_t c = 0; c < chains.size(); ++c) {
        const std::vector<Point2>& points = chains[c].simple;
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            const Point2 a = points[k], b = points[k + 1];
            const int col0 = static_cast<int>(std::min(a.x, b.x) / cellSize);
            const int col1 = static_cast<int>(std::max(a.x, b.x) / cellSize);
            const int row0 = static_cast<int>(std::min(a.y, b.y) / cellSize);
            const int row1 = static_cast<int>(std::max(a.y, b.y) / cellSize);
            for (int row = row0; row <= row1; ++row)
                for (int col = col0; col <= col1; ++col)
                    cells[static_cast<std::size_t>(row) * columns + col].push_back(
                        {static_cast<int32_t>(c), a, b});
        }
    }
    std::vector<bool> clash(chains.size());
    for (const std::vector<Segment>& cell : cells)
        for (std::size_t i = 0; i < cell.size(); ++i)
            for (std::size_t j = i + 1; j < cell.size(); ++j)
                if (segmentsClash(cell[i].a, cell[i].b, cell[j].a, cell[j].b))
                    clash[cell[i].chain] = clash[cell[j].chain] = true;
    std::vector<int32_t> result;
    for (std::size_t c = 0; c < chains.size(); ++c)
        if (clash[c]) result.push_back(static_cast<int32_t>(c));
    return result;
}

// The outline of a chain at a level of smoothing: the middles of its steps simplified
// at the tolerance, then at half of it, at a quarter, unsimplified; last the middles
// of its edges, which never clash. A chain beside no zone keeps its pixel corners.
constexpr int lastSmoothing = 4;
std::vector<Point2> smoothedChain(const Chain& chain, int level) {
    if (chain.left < 0 || chain.right < 0) return pixelCorners(chain);
    if (level == lastSmoothing) return edgeMiddles(chain);
    return simplifiedChain(chain, level == lastSmoothing - 1 ? 0.0 : zoneTolerance / (1 << level));
}

// Smooths and simplifies every chain; where outlines clash, those chains fall back
// a level until none do.
void simplifyChains(std::vector<Chain>& chains, int32_t width, int32_t height) {
    for (Chain& chain : chains) chain.simple = smoothedChain(chain, 0);
    while (true) {
        const std::vector<int32_t> clashing = clashingChains(chains, width, height);
        if (clashing.empty()) return;
        bool changed = false;
        for (int32_t c : clashing) {
            Chain& chain = chains[c];
            if (chain.smoothing == lastSmoothing) continue;  // the other one falls back
            chain.simple = smoothedChain(chain, ++chain.smoothing);
            changed = true;
        }
        assert(changed && "the middles of pixel edges never clash");
        if (!changed) return;
    }
}

// ---------------------------------------------------------------------------------
// Rings: each zone's outlines, made of the chains with the zone on their left

// One way along a chain: forwards has the chain's left zone on its left, backwards
// its right zone.
struct Run {
    int32_t chain;
    bool backwards;
};

class RingBuilder {
public:
    RingBuilder(const ZoneGrid& grid, const std::vector<Chain>& chains)
        : grid_(grid), chains_(chains), done_(2 * chains.size()) {
        for (std::size_t c = 0; c < chains.size(); ++c) {
            const Chain& chain = chains[c];
            if (chain.loop) continue;
            starts_[key(chain.startX, chain.startY, chain.firstDirection)] = {
                static_cast<int32_t>(c), false};
            starts_[key(chain.endX, chain.endY, reverse(chain.lastDirection))] = {
                static_cast<int32_t>(c), true};
        }
    }

    // Every ring of every zone, by zone.
    std::vector<std::vector<std::vector<Point2>>> build(int32_t zoneCount) {
        std::vector<std::vector<std::vector<Point2>>> rings(static_cast<std::size_t>(zoneCount));
        for (std::size_t c = 0; c < chains_.size(); ++c)
            for (bool backwards : {false, true}) {
                const Run run{static_cast<int32_t>(c), backwards};
                const int32_t zone = leftZone(run);
                if (zone < 0 || done(run)) continue;
                std::vector<bool> isNode;
                const std::vector<Point2> ring = ringFrom(run, isNode);
                splitAtTouches(ring, isNode, rings[zone]);
            }
        return rings;
    }

private:
    int64_t key(int x, int y, int d) const {
        return (static_cast<int64_t>(y) * (grid_.width + 1) + x) * 4 + d;
    }
    int32_t leftZone(Run run) const {
        return run.backwards ? chains_[run.chain].right : chains_[run.chain].left;
    }
    bool done(Run run) const { return done_[2 * run.chain + run.backwards]; }

    // The ring the run starts, and which of its points are nodes.
    std::vector<Point2> ringFrom(Run first, std::vector<bool>& isNode) {
        const int32_t zone = leftZone(first);
        std::vector<Point2> ring;
        Run run = first;
        do {
            done_[2 * run.chain + run.backwards] = true;
            const Chain& chain = chains_[run.chain];
            const std::vector<Point2>& points = chain.simple;
            isNode.push_back(!chain.loop);
            isNode.resize(isNode.size() + points.size() - 2, false);
            // Each run gives its points but the last, which the next one starts with.
            if (run.backwards)
                ring.insert(ring.end(), points.rbegin(), points.rend() - 1);
            else
                ring.insert(ring.end(), points.begin(), points.end() - 1);
            if (chain.loop) break;
            const int x = run.backwards ? chain.startX : chain.endX;
            const int y = run.backwards ? chain.startY : chain.endY;
            const int arriving =
                run.backwards ? reverse(chain.firstDirection) : chain.lastDirection;
            const int leaving = grid_.nextDirection(x, y, arriving, zone);
            run = starts_.at(key(x, y, leaving));
            assert(leftZone(run) == zone);
        } while (run.chain != first.chain || run.backwards != first.backwards);
        return ring;
    }

    // Where a zone's pixels touch only at a corner, its outline passes that corner
    // twice; it is cut there into two rings that touch at one point, as a valid
    // polygon's rings may, instead of one ring that touches itself. Only nodes, where
    // the runs start, can come round twice.
    static void splitAtTouches(const std::vector<Point2>& ring, const std::vector<bool>& isNode,
                               std::vector<std::vector<Point2>>& rings) {
        std::vector<Point2> path;
        std::vector<std::pair<uint64_t, std::size_t>> nodes;  // on the path, in its order
        std::unordered_map<uint64_t, std::size_t> nodeAt;     // a node's entry in nodes
        for (std::size_t k = 0; k < ring.size(); ++k) {
            const Point2 p = ring[k];
            if (!isNode[k]) {
                path.push_back(p);
                continue;
            }
            const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(p.x)) << 32) |
                                 static_cast<uint32_t>(p.y);
            const auto earlier = nodeAt.find(key);
            if (earlier == nodeAt.end()) {
                nodeAt[key] = nodes.size();
                nodes.emplace_back(key, path.size());
                path.push_back(p);
                continue;
            }
            const std::size_t from = nodes[earlier->second].second;
            rings.emplace_back(path.begin() + static_cast<std::ptrdiff_t>(from), path.end());
            path.resize(from + 1);
            while (nodes.back().second > from) {
                nodeAt.erase(nodes.back().first);
                nodes.pop_back();
            }
        }
        rings.push_back(std::move(path));
    }

    const ZoneGrid& grid_;
    const std::vector<Chain>& chains_;
    std::unordered_map<int64_t, Run> starts_;  // the run leaving a node along an edge
    std::vector<bool> done_;
};

// ---------------------------------------------------------------------------------
// The zone records

bool lowerLeft(Point2 a, Point2 b) {
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

// Rings start at their lowest point, leftmost among the lowest, so that two zones of
// one shape, wherever they lie, list the same points in the same order.
void startAtLowest(std::vector<Point2>& ring) {
    std::rotate(ring.begin(), std::min_element(ring.begin(), ring.end(), lowerLeft), ring.end());
}

Zone makeZone(uint8_t colour, std::vector<std::vector<Point2>> rings) {
    for (std::vector<Point2>& ring : rings) startAtLowest(ring);
    // The one counter-clockwise ring is the outline, the clockwise ones its holes.
    auto outer = std::find_if(rings.begin(), rings.end(), [](const std::vector<Point2>& ring) {
        return twiceSignedArea(ring) > 0;
    });
    assert(outer != rings.end() && "every zone has an outer outline");
    std::iter_swap(rings.begin(), outer);
    std::sort(rings.begin() + 1, rings.end(),
              [](const std::vector<Point2>& a, const std::vector<Point2>& b) {
                  return lowerLeft(a.front(), b.front());
              });
    GeoPolygon polygon;
    for (std::size_t k = 0; k < rings.size(); ++k) {
        auto& target = k == 0 ? polygon.outer() : polygon.inners().emplace_back();
        for (Point2 p : rings[k]) target.push_back(Point2d{p.x, p.y});
    }
    Zone zone;
    zone.colour = colour;
    zone.area = bg::area(polygon);
    zone.perimeter = bg::perimeter(polygon);
    zone.reference = rings.front().front();
    zone.rings = std::move(rings);
    return zone;
}

// Ids in a stable order: by colour, then by reference point, lowest first; the zones
// that were dropped are numbered after the traced ones.
void numberZones(std::vector<Zone>& zones, int32_t firstId) {
    std::stable_sort(zones.begin(), zones.end(), [](const Zone& a, const Zone& b) {
        if (a.colour != b.colour) return a.colour < b.colour;
        return lowerLeft(a.reference, b.reference);
    });
    for (Zone& zone : zones) zone.id = firstId++;
}

}  // namespace

TracedZones traceZones(const ColourRegions& grid, double smallestArea) {
    TracedZones traced;
    Components regions = connectedRegions(grid.width, grid.height, grid.index);
    const std::vector<int32_t> regionOf =
        setAsideSmallRegions(grid.width, grid.height, regions, smallestArea, traced.dropped);

    const ZoneGrid zoneGrid{grid.width, grid.height, &regions.id};
    std::vector<Chain> chains = ChainTracer(zoneGrid).trace();
    simplifyChains(chains, grid.width, grid.height);
    std::vector<std::vector<std::vector<Point2>>> rings =
        RingBuilder(zoneGrid, chains).build(static_cast<int32_t>(regionOf.size()));
    chains = {};
    // Scan order first, so that the stable sort settles equal references the same way.
    for (std::size_t z = 0; z < rings.size(); ++z)
        traced.zones.push_back(makeZone(regions.colour[regionOf[z]], std::move(rings[z])));
    numberZones(traced.zones, 1);
    numberZones(traced.dropped, static_cast<int32_t>(traced.zones.size()) + 1);
    return traced;
}

TracedZones traceZones(const RgbImage& picture, const ColourRegions* regions, double smallestArea) {
    if (regions != nullptr) return traceZones(*regions, smallestArea);
    ColourRegions plain;
    plain.width = picture.width;
    plain.height = picture.height;
    plain.index.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (int row = 0; row < picture.height; ++row)
        for (int col = 0; col < picture.width; ++col)
            plain.index[pixelIndex(picture.width, col, row)] =
                static_cast<uint8_t>(colourIndex(picture, nullptr, col, row));
    return traceZones(plain, smallestArea);
}
