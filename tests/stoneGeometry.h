// What a laser cutter, a CAD area query and a stone count need of the finished
// stones, counted with Boost.Geometry: stones wholly inside a larger stone of their
// colour, pairs that overlap, outlines that cross themselves.
#pragma once

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <cstdint>
#include <utility>
#include <vector>

#include "layout/Pavement.h"

struct StoneGeometryCounts {
    int64_t nested = 0;       // inside a larger stone of the same colour
    int64_t overlapping = 0;  // pairs sharing more than 0.01 square pixels
    int64_t selfCrossing = 0;
    std::vector<std::pair<int32_t, int32_t>> nestedPairs;  // inner stone, outer stone
};

namespace stoneGeometry {

namespace bg = boost::geometry;
using Point = bg::model::d2::point_xy<double>;
using Polygon = bg::model::polygon<Point, false, false>;  // counter-clockwise, open
using Box = bg::model::box<Point>;

inline Polygon geoPolygon(const Pavement& pavement, int32_t i) {
    Polygon polygon;
    for (const Point2& p : stonePolygon(pavement, i))
        polygon.outer().emplace_back(static_cast<double>(p.x), static_cast<double>(p.y));
    bg::correct(polygon);  // a stone turned over is still a stone to compare
    return polygon;
}

}  // namespace stoneGeometry

inline StoneGeometryCounts countStoneGeometry(const Pavement& pavement) {
    namespace sg = stoneGeometry;
    namespace bgi = boost::geometry::index;
    StoneGeometryCounts counts;
    std::vector<sg::Polygon> polygons;
    std::vector<std::pair<sg::Box, int32_t>> boxes;
    for (int32_t i = 0; i < stoneCount(pavement); ++i) {
        polygons.push_back(sg::geoPolygon(pavement, i));
        boxes.emplace_back(sg::bg::return_envelope<sg::Box>(polygons.back()), i);
        counts.selfCrossing += sg::bg::intersects(polygons.back()) ? 1 : 0;
    }
    bgi::rtree<std::pair<sg::Box, int32_t>, bgi::quadratic<16>> tree(boxes.begin(), boxes.end());
    for (int32_t i = 0; i < stoneCount(pavement); ++i) {
        const double area = sg::bg::area(polygons[i]);
        std::vector<std::pair<sg::Box, int32_t>> near;
        tree.query(bgi::intersects(boxes[i].first), std::back_inserter(near));
        bool inside = false;
        for (const auto& [box, j] : near) {
            if (j == i) continue;
            if (j > i) {
                std::vector<sg::Polygon> shared;
                sg::bg::intersection(polygons[i], polygons[j], shared);
                double sharedArea = 0.0;
                for (const sg::Polygon& piece : shared) sharedArea += sg::bg::area(piece);
                counts.overlapping += sharedArea > 0.01 ? 1 : 0;
            }
            if (!inside && pavement.stones[i].colour == pavement.stones[j].colour &&
                sg::bg::area(polygons[j]) > area && sg::bg::within(polygons[i], polygons[j])) {
                inside = true;
                counts.nestedPairs.emplace_back(i, j);
            }
        }
        counts.nested += inside ? 1 : 0;
    }
    return counts;
}
