// Moldes by shape: zones compared by translation alone, within a tolerance.
#include "site/moldeRepeats.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "geometry/Box2d.h"
#include "geometry/polygonArea.h"
#include "geometry/segments.h"

namespace {

Box2d outerExtent(const Zone& zone) {
    Box2d e = emptyBox;
    for (const Point2& p : zone.rings.front()) extend(e, toDouble(p));
    return e;
}

Point2d centroid(const std::vector<Point2>& ring) {
    const AreaMoments m = areaMoments(ring);
    if (m.area == 0.0) return {ring.front().x, ring.front().y};
    return {m.x / m.area, m.y / m.area};
}
Point2d zoneCentroid(const Zone& zone) {
    AreaMoments sum;
    for (const auto& ring : zone.rings) {
        const AreaMoments m = areaMoments(ring);
        sum.area += m.area;
        sum.x += m.x;
        sum.y += m.y;
    }
    if (sum.area == 0.0) return centroid(zone.rings.front());
    return {sum.x / sum.area, sum.y / sum.area};
}

// Every vertex and edge middle of `ring`, moved by `shift`, within tolerance of `other`.
bool ringWithin(const std::vector<Point2>& ring, Point2d shift, const std::vector<Point2>& other,
                double tolerance) {
    const double limit = tolerance * tolerance;
    auto near = [&](Point2d p) {
        for (std::size_t k = 0; k < other.size(); ++k) {
            const Point2 a = other[k], b = other[(k + 1) % other.size()];
            if (squaredDistanceToSegment(p, toDouble(a), toDouble(b)) <= limit) return true;
        }
        return false;
    };
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const Point2 a = ring[k], b = ring[(k + 1) % ring.size()];
        const Point2d p{a.x + shift.x, a.y + shift.y};
        const Point2d middle{0.5 * (a.x + b.x) + shift.x, 0.5 * (a.y + b.y) + shift.y};
        if (!near(p) || !near(middle)) return false;
    }
    return true;
}

bool ringsMatch(const std::vector<Point2>& a, const std::vector<Point2>& b, Point2d shift,
                double tolerance) {
    return ringWithin(a, shift, b, tolerance) && ringWithin(b, {-shift.x, -shift.y}, a, tolerance);
}

}  // namespace

bool sameShape(const Zone& a, const Zone& b, double tolerance) {
    if (a.rings.empty() || a.rings.size() != b.rings.size()) return false;
    const Box2d ea = outerExtent(a), eb = outerExtent(b);
    if (std::fabs((ea.x1 - ea.x0) - (eb.x1 - eb.x0)) > 2.0 * tolerance ||
        std::fabs((ea.y1 - ea.y0) - (eb.y1 - eb.y0)) > 2.0 * tolerance)
        return false;
    const Point2d ca = zoneCentroid(a), cb = zoneCentroid(b);
    const Point2d shift{cb.x - ca.x, cb.y - ca.y};  // a moved onto b
    if (!ringsMatch(a.rings[0], b.rings[0], shift, tolerance)) return false;
    // Each hole of a against the nearest hole of b that is still free.
    std::vector<bool> taken(b.rings.size(), false);
    for (std::size_t h = 1; h < a.rings.size(); ++h) {
        const Point2d c = centroid(a.rings[h]);
        std::size_t best = 0;
        double bestDistance = INFINITY;
        for (std::size_t k = 1; k < b.rings.size(); ++k) {
            if (taken[k]) continue;
            const Point2d d = centroid(b.rings[k]);
            const double distance = std::hypot(d.x - c.x - shift.x, d.y - c.y - shift.y);
            if (distance < bestDistance) bestDistance = distance, best = k;
        }
        if (best == 0 || !ringsMatch(a.rings[h], b.rings[best], shift, tolerance)) return false;
        taken[best] = true;
    }
    return true;
}

std::vector<Molde> groupMoldes(const std::vector<Zone>& zones, int ground, double tolerance) {
    std::vector<Molde> moldes;
    // The moldes by the width of their first zone, so that a zone meets only the few
    // whose width can match.
    std::multimap<double, std::size_t> byWidth;
    for (std::size_t z = 0; z < zones.size(); ++z) {
        const Zone& zone = zones[z];
        if (zone.colour == ground || zone.rings.empty()) continue;
        const Box2d e = outerExtent(zone);
        const double width = e.x1 - e.x0;
        bool placed = false;
        for (auto it = byWidth.lower_bound(width - 2.0 * tolerance);
             it != byWidth.end() && it->first <= width + 2.0 * tolerance && !placed; ++it) {
            Molde& molde = moldes[it->second];
            if (!sameShape(zones[static_cast<std::size_t>(molde.zones.front())], zone, tolerance))
                continue;
            molde.zones.push_back(static_cast<int32_t>(z));
            placed = true;
        }
        if (placed) continue;
        byWidth.emplace(width, moldes.size());
        moldes.push_back({{static_cast<int32_t>(z)}});
    }
    return moldes;
}
