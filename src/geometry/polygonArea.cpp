#include "geometry/polygonArea.h"

#include <cmath>

double polygonArea(std::span<const Point2> points) {
    if (points.size() < 3) return 0.0;
    // Shoelace, in double: the stones are small but their coordinates are not.
    double twiceArea = 0.0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const Point2& a = points[k];
        const Point2& b = points[(k + 1) % points.size()];
        twiceArea += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::fabs(twiceArea) * 0.5;
}
