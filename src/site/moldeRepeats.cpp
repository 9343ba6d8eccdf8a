// Moldes by shape: zones compared by a move, with the molde turned over or round if
// need be, within a tolerance.
#include "site/moldeRepeats.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "geometry/Box2d.h"
#include "geometry/polygonArea.h"
#include "geometry/segments.h"

namespace {

// Reads the outer ring alone, since holes cannot widen the extent. The zone must have at least one
// ring, which sameShape, matchingLay and groupMoldes check before they get here.
Box2d outerExtent(const Zone& zone) {
    Box2d e = emptyBox;
    for (const Point2& p : zone.rings.front()) extend(e, toDouble(p));
    return e;
}

// Shoelace sums over the edges. The area is signed, and dividing by it cancels the sign in x and
// y, so the winding does not matter. The unit square from (0, 0) has cross products 0, 1, 1, 0:
// area 1 and x = 2/6 + 1/6 = 0.5.
Point2d centroid(const std::vector<Point2d>& ring) {
    double area = 0.0, x = 0.0, y = 0.0;
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const Point2d a = ring[k], b = ring[(k + 1) % ring.size()];
        const double cross = a.x * b.y - b.x * a.y;
        area += 0.5 * cross;
        x += (a.x + b.x) * cross / 6.0;
        y += (a.y + b.y) * cross / 6.0;
    }
    // A ring that encloses nothing would divide by zero; its first vertex stands in, so the ring
    // must not be empty.
    if (area == 0.0) return ring.front();
    return {x / area, y / area};
}

// Every vertex and edge middle of `ring` within tolerance of `other`.
bool ringWithin(const std::vector<Point2d>& ring, const std::vector<Point2d>& other,
                double tolerance) {
    const double limit = tolerance * tolerance;
    auto near = [&](Point2d p) {
        for (std::size_t k = 0; k < other.size(); ++k)
            if (squaredDistanceToSegment(p, other[k], other[(k + 1) % other.size()]) <= limit)
                return true;
        return false;
    };
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const Point2d a = ring[k], b = ring[(k + 1) % ring.size()];
        // The middles catch an edge that cuts across a notch of the other ring: both its ends can
        // lie on that ring while the edge itself runs far from it.
        if (!near(a) || !near({0.5 * (a.x + b.x), 0.5 * (a.y + b.y)})) return false;
    }
    return true;
}

// One way is not enough: a ring can lie wholly along another that also has a narrow spike, and
// only the test from the spiked ring finds it.
bool ringsMatch(const std::vector<Point2d>& a, const std::vector<Point2d>& b, double tolerance) {
    return ringWithin(a, b, tolerance) && ringWithin(b, a, tolerance);
}

std::vector<Point2d> asDouble(const std::vector<Point2>& ring) {
    std::vector<Point2d> out;
    out.reserve(ring.size());
    for (const Point2& p : ring) out.push_back(toDouble(p));
    return out;
}

// a's rings laid so, their centroid set on b's.
std::vector<std::vector<Point2d>> laidRings(const Zone& a, Point2d from, Point2d to, Lay lay) {
    std::vector<std::vector<Point2d>> rings;
    for (const std::vector<Point2>& ring : a.rings) {
        std::vector<Point2d> out;
        out.reserve(ring.size());
        for (const Point2& p : ring) {
            const Point2d v = layVector(lay, {p.x - from.x, p.y - from.y});
            out.push_back({to.x + v.x, to.y + v.y});
        }
        rings.push_back(std::move(out));
    }
    return rings;
}

bool laidMatches(const Zone& a, const Zone& b, Lay lay, double tolerance) {
    const Box2d ea = outerExtent(a), eb = outerExtent(b);
    // An odd number of quarter turns swaps width and height; turning over changes neither.
    const bool across = lay.quarterTurns % 2 == 1;
    const double wa = across ? ea.y1 - ea.y0 : ea.x1 - ea.x0;
    const double ha = across ? ea.x1 - ea.x0 : ea.y1 - ea.y0;
    // A cheap refusal before any ring is laid. Each of two opposite sides may be off by the
    // tolerance, so a width may differ by twice that: with tolerance 1, a width of 10 can still
    // match 12 but not 12.5.
    if (std::fabs(wa - (eb.x1 - eb.x0)) > 2.0 * tolerance ||
        std::fabs(ha - (eb.y1 - eb.y0)) > 2.0 * tolerance)
        return false;
    // Both centroids are those of the whole zone, so a hole in another place also shifts how the
    // outer rings meet.
    const std::vector<std::vector<Point2d>> laid =
        laidRings(a, zoneCentroid(a), zoneCentroid(b), lay);
    if (!ringsMatch(laid[0], asDouble(b.rings[0]), tolerance)) return false;
    // Each hole of a against the nearest hole of b that is still free.
    std::vector<std::vector<Point2d>> holes;
    for (std::size_t k = 1; k < b.rings.size(); ++k) holes.push_back(asDouble(b.rings[k]));
    std::vector<bool> taken(holes.size(), false);
    for (std::size_t h = 1; h < laid.size(); ++h) {
        const Point2d c = centroid(laid[h]);
        std::size_t best = holes.size();
        double bestDistance = INFINITY;
        for (std::size_t k = 0; k < holes.size(); ++k) {
            if (taken[k]) continue;
            const Point2d d = centroid(holes[k]);
            const double distance = std::hypot(d.x - c.x, d.y - c.y);
            if (distance < bestDistance) bestDistance = distance, best = k;
        }
        if (best == holes.size() || !ringsMatch(laid[h], holes[best], tolerance)) return false;
        // A hole of b serves once. The callers have checked that the ring counts are equal, so
        // when every hole of a has found its own, none of b's is left over.
        taken[best] = true;
    }
    return true;
}

// The shorter and the longer side of a zone's extent: what no lay changes.
std::pair<double, double> sides(const Zone& zone) {
    const Box2d e = outerExtent(zone);
    const double w = e.x1 - e.x0, h = e.y1 - e.y0;
    return {std::min(w, h), std::max(w, h)};
}

}  // namespace

bool sameShape(const Zone& a, const Zone& b, double tolerance) {
    if (a.rings.empty() || a.rings.size() != b.rings.size()) return false;
    return laidMatches(a, b, Lay{}, tolerance);
}

// The order of allLays() decides between lays that fit equally: a square fits several and gets the
// first, as cut.
std::optional<Lay> matchingLay(const Zone& a, const Zone& b, double tolerance) {
    if (a.rings.empty() || a.rings.size() != b.rings.size()) return std::nullopt;
    for (const Lay& lay : allLays())
        if (laidMatches(a, b, lay, tolerance)) return lay;
    return std::nullopt;
}

// One pass in index order: a zone joins the first molde found that fits, or opens a new one. It is
// compared with the molde's first zone only, so small differences cannot add up from copy to copy.
std::vector<Molde> groupMoldes(const std::vector<Zone>& zones, int ground, double tolerance) {
    std::vector<Molde> moldes;
    // The moldes by the shorter side of their first zone, so that a zone meets only the
    // few whose size can match, however it is turned.
    std::multimap<double, std::size_t> bySide;
    for (std::size_t z = 0; z < zones.size(); ++z) {
        const Zone& zone = zones[z];
        if (zone.colour == ground || zone.rings.empty()) continue;
        const auto [shorter, longer] = sides(zone);
        bool placed = false;
        // With a shorter side of 40 and a tolerance of 1, this visits the moldes whose key lies
        // from 38 to 42, the same margin laidMatches allows.
        for (auto it = bySide.lower_bound(shorter - 2.0 * tolerance);
             it != bySide.end() && it->first <= shorter + 2.0 * tolerance && !placed; ++it) {
            Molde& molde = moldes[it->second];
            const Zone& first = zones[static_cast<std::size_t>(molde.zones.front())];
            if (std::fabs(sides(first).second - longer) > 2.0 * tolerance) continue;
            const std::optional<Lay> lay = matchingLay(first, zone, tolerance);
            if (!lay) continue;
            // The two lists grow together, so that lays[k] remains the lay of zones[k].
            molde.zones.push_back(static_cast<int32_t>(z));
            molde.lays.push_back(*lay);
            placed = true;
        }
        if (placed) continue;
        // The index is taken before the push that fills it. An index also stays good when the
        // vector moves its elements, which a pointer would not.
        bySide.emplace(shorter, moldes.size());
        moldes.push_back({{static_cast<int32_t>(z)}, {Lay{}}});
    }
    return moldes;
}
