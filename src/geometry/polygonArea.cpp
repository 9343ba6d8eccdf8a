/*
 * Both functions sum cross products over a ring's edges, the closing one included; polygonArea
 * drops the sign, areaMoments keeps it.
 */
#include "geometry/polygonArea.h"

#include <cmath>

double polygonArea(std::span<const Point2> points) {
    if (points.size() < 3) return 0.0;
    // In double: the stones are small but their coordinates are not.
    return std::fabs(twiceSignedArea(points)) * 0.5;
}

AreaMoments areaMoments(std::span<const Point2> ring) {
    AreaMoments m;
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const Point2d a = toDouble(ring[k]), b = toDouble(ring[(k + 1) % ring.size()]);
        const double c = cross(a, b);
        m.area += 0.5 * c;
        // The triangle (0, 0), a, b has area c / 2 and centroid (a + b) / 3, hence the 6.
        m.x += (a.x + b.x) * c / 6.0;
        m.y += (a.y + b.y) * c / 6.0;
    }
    return m;
}
