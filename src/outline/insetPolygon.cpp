// Inset of one stone polygon by a fixed distance: half-plane clipping for convex
// stones, mitred corners for concave ones, a scaling about the centre for the rest.
// Worked in double: the inset may be a tenth of a pixel on coordinates in thousands.
#include "outline/insetPolygon.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <utility>

#include "geometry/clipRing.h"
#include "geometry/polygonArea.h"
#include "geometry/segments.h"
#include "layout/Region.h"

namespace {

// A polygon while it is worked on, in room on the stack: a million stones are inset
// on several threads, which a heap allocation per clip would keep waiting on each other.
// Clipping a convex polygon by one half-plane adds a corner at most, so twice a
// region's room holds every step.
class Ring {
public:
    Ring() = default;
    Ring(const Ring&) = delete;  // the room is large: copy what is used, with assign
    Ring& operator=(const Ring&) = delete;
    void assign(const Ring& other) {
        std::copy_n(other.room.begin(), other.count, room.begin());
        count = other.count;
    }
    std::size_t size() const { return count; }
    std::span<const Point2d> points() const { return {room.data(), count}; }
    Point2d& operator[](std::size_t k) { return room[k]; }
    const Point2d& operator[](std::size_t k) const { return room[k]; }
    void push_back(Point2d v) {
        assert(count < room.size() && "a polygon beyond twice a region's room");
        room[count++] = v;
    }
    void pop_back() { --count; }
    void clear() { count = 0; }

private:
    std::array<Point2d, 2 * regionRoom + 2> room;
    std::size_t count = 0;
};

// Points closer than this are one point: far below anything a stone is drawn with.
constexpr double samePoint = 1e-7;

// Drops the points that repeat the one before, the wrap-around included.
void dropRepeats(Ring& ring) {
    std::size_t kept = 0;
    for (std::size_t k = 0; k < ring.size(); ++k)
        if (kept == 0 || length(ring[k] - ring[kept - 1]) > samePoint) ring[kept++] = ring[k];
    while (kept > 1 && length(ring[kept - 1] - ring[0]) <= samePoint) --kept;
    while (ring.size() > kept) ring.pop_back();
}

// The unit normal of edge k pointing into the polygon; `side` is +1 when the
// polygon runs counter-clockwise, -1 when clockwise.
Point2d inwardNormal(const Ring& ring, std::size_t k, double side) {
    Point2d e = ring[(k + 1) % ring.size()] - ring[k];
    return (side / length(e)) * Point2d{-e.y, e.x};
}

// No corner turns against the polygon's sense, and none turns straight back.
bool isConvex(const Ring& ring, double side) {
    const std::size_t n = ring.size();
    for (std::size_t k = 0; k < n; ++k) {
        Point2d in = ring[k] - ring[(k + n - 1) % n];
        Point2d out = ring[(k + 1) % n] - ring[k];
        double turn = side * cross(in, out), scale = length(in) * length(out);
        if (turn < -1e-9 * scale) return false;
        if (turn <= 1e-9 * scale && dot(in, out) < 0.0) return false;
    }
    return true;
}

// A convex polygon inset: what is left of it inside every edge's inward line.
void clipConvex(const Ring& ring, double side, double distance, Ring& clipped) {
    Ring spare;
    clipped.assign(ring);
    Ring *from = &clipped, *to = &spare;
    for (std::size_t k = 0; k < ring.size() && from->size() >= 3; ++k) {
        Point2d normal = inwardNormal(ring, k, side);
        clipByHalfPlane(*from, normal, dot(normal, ring[k]) + distance, *to);
        std::swap(from, to);
    }
    if (from != &clipped) clipped.assign(*from);
}

bool crossesItself(const Ring& ring) {
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours across the wrap
            if (straddleEachOther(ring[i], ring[i + 1], ring[j], ring[(j + 1) % n])) return true;
        }
    return false;
}

// A concave polygon inset corner by corner, each corner moved to where its two
// edges' inward lines meet, but no farther than about four and a half times the
// inset: the spikes of an outline that nearly doubles back would otherwise run
// off. Empty when that spoils the polygon: an edge that turns round, or outlines
// that cross.
void mitreConcave(const Ring& ring, double side, double distance, double area, Ring& moved) {
    const std::size_t n = ring.size();
    moved.clear();
    for (std::size_t k = 0; k < n; ++k) {
        Point2d before = inwardNormal(ring, (k + n - 1) % n, side),
                after = inwardNormal(ring, k, side);
        // The mitre is the inset over the cosine of half the turn: 1 + cos is twice its square.
        double denominator = std::max(1.0 + dot(before, after), 0.1);
        moved.push_back(ring[k] + (distance / denominator) * (before + after));
    }
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t next = (k + 1) % n;
        if (dot(moved[next] - moved[k], ring[next] - ring[k]) <= 0.0) return moved.clear();
    }
    double movedArea = side * twiceSignedArea(moved.points());
    if (movedArea <= 0.0 || movedArea >= area || crossesItself(moved)) moved.clear();
}

// The fallback: the polygon scaled about the centre by as much as an inset of its
// inradius (twice its area over its perimeter) would take, but to half its size at most.
void scaleDown(const Ring& ring, double distance, double area, Point2d centre, Ring& scaled) {
    double perimeter = 0.0;
    for (std::size_t k = 0; k < ring.size(); ++k)
        perimeter += length(ring[(k + 1) % ring.size()] - ring[k]);
    double factor = std::clamp(1.0 - distance * perimeter / area, 0.5, 1.0);
    scaled.clear();
    for (std::size_t k = 0; k < ring.size(); ++k)
        scaled.push_back(centre + factor * (ring[k] - centre));
}

}  // namespace

int32_t insetPolygon(std::span<Point2> points, float distance, Point2 centre) {
    const auto count = static_cast<int32_t>(points.size());
    assert(points.size() <= static_cast<std::size_t>(regionRoom));
    Ring ring;
    for (Point2 p : points) ring.push_back(toDouble(p));
    dropRepeats(ring);
    if (ring.size() < 3) return count;
    const double twiceArea = twiceSignedArea(ring.points());
    if (twiceArea == 0.0) return count;
    const double side = twiceArea > 0.0 ? 1.0 : -1.0, area = std::fabs(twiceArea);

    Ring inset;
    if (isConvex(ring, side))
        clipConvex(ring, side, distance, inset);
    else
        mitreConcave(ring, side, distance, area, inset);
    dropRepeats(inset);
    // Clipping leaves at most one corner per edge; anything else is rounding gone astray.
    bool usable = inset.size() >= 3 && inset.size() <= points.size() &&
                  side * twiceSignedArea(inset.points()) > 0.0;
    if (!usable) scaleDown(ring, distance, area, toDouble(centre), inset);
    for (std::size_t k = 0; k < inset.size(); ++k)
        points[k] = {static_cast<float>(inset[k].x), static_cast<float>(inset[k].y)};
    return static_cast<int32_t>(inset.size());
}
