// The stones as Boost.Geometry polygons: its validity test finds the self-crossings,
// an R-tree of the stones' boxes the neighbours whose overlap is measured.
#include "outline/stoneDefects.h"

#include <cmath>
#include <iterator>
#include <vector>

#include <boost/geometry/index/rtree.hpp>

#include "outline/stonePolygons.h"

using namespace stonePolygons;
namespace bgi = boost::geometry::index;

namespace {

// A stone that failed any test of its own is not measured against its neighbours:
// an overlap of an invalid outline has no meaning.
bool checkAlone(const Polygon& polygon, std::size_t pointCount, StoneDefects& defects) {
    if (pointCount < 3) return ++defects.withoutOutline, false;
    const double area = bg::area(polygon);
    if (std::fabs(area) < 1e-9) return ++defects.withoutArea, false;
    if (area < 0.0) return ++defects.turnedOver, false;
    bg::validity_failure_type failure;
    if (!bg::is_valid(polygon, failure) && failure != bg::failure_few_points)
        return ++defects.selfCrossing, false;
    defects.faceArea += area;
    defects.meanFaceSide += std::sqrt(area);
    return true;
}

}  // namespace

StoneDefects findStoneDefects(const Pavement& pavement) {
    StoneDefects defects;
    defects.stones = stoneCount(pavement);
    std::vector<Polygon> polygons;
    std::vector<int32_t> stoneOf;  // the stone each measured polygon is
    std::vector<std::pair<Box, std::size_t>> boxes;
    for (int32_t i = 0; i < stoneCount(pavement); ++i) {
        const std::span<const Point2> points = stonePolygon(pavement, i);
        Polygon polygon = polygonOf(points);
        if (!checkAlone(polygon, points.size(), defects)) continue;
        boxes.emplace_back(bg::return_envelope<Box>(polygon), polygons.size());
        polygons.push_back(std::move(polygon));
        stoneOf.push_back(i);
    }
    if (!polygons.empty()) defects.meanFaceSide /= static_cast<double>(polygons.size());

    // Each pair once: the neighbour with the higher index.
    const bgi::rtree<std::pair<Box, std::size_t>, bgi::quadratic<16>> tree(boxes);
    std::vector<std::pair<Box, std::size_t>> near;
    for (const auto& [box, i] : boxes) {
        near.clear();
        tree.query(bgi::intersects(box), std::back_inserter(near));
        for (const auto& [otherBox, j] : near) {
            if (j <= i) continue;
            const double overlap = overlapArea(polygons[i], polygons[j]);
            if (overlap <= overlapTolerance) continue;
            ++defects.overlappingPairs;
            const bool iSmaller = bg::area(polygons[i]) <= bg::area(polygons[j]);
            const double smaller = bg::area(polygons[iSmaller ? i : j]);
            if (overlap < 0.99 * smaller) continue;
            ++defects.nested;
            defects.nestedPairs.emplace_back(stoneOf[iSmaller ? i : j], stoneOf[iSmaller ? j : i]);
        }
    }
    return defects;
}
