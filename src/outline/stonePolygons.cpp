/*
 * Turns stone outlines into closed rings and measures where two of them overlap.
 */
#include "outline/stonePolygons.h"

namespace stonePolygons {

Polygon polygonOf(std::span<const Point2> points) {
    Polygon polygon;
    for (const Point2& p : points) polygon.outer().push_back(Point2d{p.x, p.y});
    // Three points make a ring of four; no points, an empty ring.
    if (!points.empty()) polygon.outer().push_back(Point2d{points.front().x, points.front().y});
    return polygon;
}

double overlapArea(const Polygon& a, const Polygon& b) {
    Polygons shared;
    bg::intersection(a, b, shared);
    // Sums the separate pieces; stones apart give 0.
    return bg::area(shared);
}

}  // namespace stonePolygons
