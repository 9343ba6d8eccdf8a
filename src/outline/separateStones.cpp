// Overlaps found as the defect count finds them (Boost.Geometry, an R-tree of boxes);
// the later stone of a pair is cut by Boost.Geometry's difference and keeps its
// largest piece.
#include "outline/separateStones.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <boost/geometry/index/rtree.hpp>

#include "outline/stoneDefects.h"
#include "outline/stonePolygons.h"
#include "threads/workers.h"

using namespace stonePolygons;
namespace bgi = boost::geometry::index;

namespace {

// A stone cut to less than this share of its face is a sliver, not a stone.
constexpr double smallestShareKept = 0.25;

std::optional<Polygon> wholePolygon(std::span<const Point2> points) {
    if (points.size() < 3) return std::nullopt;
    Polygon polygon = polygonOf(points);
    if (bg::area(polygon) <= 0.0 || !bg::is_valid(polygon)) return std::nullopt;
    return polygon;
}

// The later stone without what the earlier one covers: its largest piece, or nothing.
std::optional<Polygon> cutBack(const Polygon& later, const Polygon& earlier) {
    Polygons pieces;
    bg::difference(later, earlier, pieces);
    auto largest = std::max_element(pieces.begin(), pieces.end(),
                                    [](auto& a, auto& b) { return bg::area(a) < bg::area(b); });
    if (largest == pieces.end() || !largest->inners().empty()) return std::nullopt;
    if (bg::area(*largest) < smallestShareKept * bg::area(later)) return std::nullopt;
    // The record holds floats: the piece must stay whole once rounded to them.
    Polygon rounded;
    for (const Point2d& p : largest->outer())
        rounded.outer().push_back(Point2d{static_cast<float>(p.x), static_cast<float>(p.y)});
    if (bg::area(rounded) <= 0.0 || !bg::is_valid(rounded)) return std::nullopt;
    return rounded;
}

}  // namespace

SeparatedStones separateStones(Pavement& pavement) {
    SeparatedStones separated;
    const auto count = static_cast<std::size_t>(stoneCount(pavement));
    std::vector<std::optional<Polygon>> polygons(count);
    std::vector<bool> changed(count, false);
    std::vector<std::pair<Box, std::size_t>> boxes;
    for (std::size_t i = 0; i < count; ++i) {
        polygons[i] = wholePolygon(stonePolygon(pavement, static_cast<int32_t>(i)));
        if (polygons[i]) boxes.emplace_back(bg::return_envelope<Box>(*polygons[i]), i);
    }
    // Finding the pairs reads every neighbour and is shared out; mending them, a few,
    // goes in order, each against the outlines as the pairs before left them.
    const bgi::rtree<std::pair<Box, std::size_t>, bgi::quadratic<16>> tree(boxes);
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    std::mutex found;
    parallelFor(static_cast<int64_t>(boxes.size()), 1024, [&](int64_t b) {
        const auto& [box, i] = boxes[static_cast<std::size_t>(b)];
        std::vector<std::pair<Box, std::size_t>> near;
        tree.query(bgi::intersects(box), std::back_inserter(near));
        for (const auto& [otherBox, j] : near)
            if (j > i && overlapArea(*polygons[i], *polygons[j]) > overlapTolerance) {
                const std::lock_guard<std::mutex> lock(found);
                pairs.emplace_back(i, j);
            }
    });
    std::sort(pairs.begin(), pairs.end());
    for (const auto& [i, j] : pairs) {
        if (!polygons[i] || !polygons[j]) continue;
        const double overlap = overlapArea(*polygons[i], *polygons[j]);
        if (overlap <= overlapTolerance) continue;
        // The earlier stone inside the later one: the later one would keep a hole.
        if (overlap >= 0.99 * bg::area(*polygons[i])) {
            polygons[i].reset();
            continue;
        }
        polygons[j] = cutBack(*polygons[j], *polygons[i]);
        changed[j] = true;
    }

    // The record again: the stones kept, a cut one's outline added to the pool.
    std::vector<PavementStone> kept;
    kept.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        PavementStone stone = pavement.stones[i];
        if (!polygons[i]) {
            ++separated.removed;
            continue;
        }
        if (changed[i]) {
            ++separated.clipped;
            const auto& ring = polygons[i]->outer();
            stone.firstPoint = static_cast<int32_t>(pavement.points.size());
            stone.pointCount = static_cast<int16_t>(ring.size() - 1);  // not the closing point
            for (std::size_t k = 0; k + 1 < ring.size(); ++k)
                pavement.points.push_back(Point2{static_cast<float>(bg::get<0>(ring[k])),
                                                 static_cast<float>(bg::get<1>(ring[k]))});
        }
        kept.push_back(stone);
    }
    pavement.stones = std::move(kept);
    return separated;
}
