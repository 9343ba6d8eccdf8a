// Clipping a closed ring, Sutherland-Hodgman: one boundary at a time, keep what lies
// inside it and add a point where an edge crosses. A ring that leaves and comes back
// runs along the boundary in between.
#pragma once

#include <cstddef>
#include <vector>

#include "geometry/Box2d.h"
#include "geometry/Point2.h"

// Where the kept ring starts. Both list the same points in the same cyclic order, but
// the files show the start: the inset stones' points begin with the cut, the sheets'
// outlines with the first point.
enum class ClipStart {
    edgeIntoFirst,  // the cut on the closing edge (if any), then the first point
    firstPoint,     // the first point (if kept), the closing edge's cut last
};

// The part of `ring` for which inside(p) holds, into `kept` (cleared first); cut(a, b)
// gives the point where the edge from a to b crosses the boundary, a before b along
// the ring. Ring is any sequence of points with size, [], clear and push_back.
template <class Ring, class Inside, class Cut>
void clipRingSide(const Ring& ring, Inside inside, Cut cut, ClipStart start, Ring& kept) {
    kept.clear();
    const std::size_t n = ring.size();
    auto crossing = [&](std::size_t from, std::size_t to) {
        if (inside(ring[from]) != inside(ring[to])) kept.push_back(cut(ring[from], ring[to]));
    };
    for (std::size_t k = 0; k < n; ++k) {
        if (k > 0 || start == ClipStart::edgeIntoFirst) crossing((k + n - 1) % n, k);
        if (inside(ring[k])) kept.push_back(ring[k]);
    }
    if (n > 0 && start == ClipStart::firstPoint) crossing(n - 1, 0);
}

// Against one half-plane: the points x with dot(normal, x) >= offset; an edge is cut
// where its ends' distances, in proportion, put the boundary.
template <class Ring>
void clipByHalfPlane(const Ring& ring, Point2d normal, double offset, Ring& kept) {
    auto above = [&](Point2d p) { return dot(normal, p) - offset; };
    clipRingSide(
        ring, [&](Point2d p) { return above(p) >= 0.0; },
        [&](Point2d a, Point2d b) {
            const double da = above(a), db = above(b);
            return a + (da / (da - db)) * (b - a);
        },
        ClipStart::edgeIntoFirst, kept);
}

// The ring clipped to a box (closed), side by side: left, right, bottom, top. A cut
// lies on the box's side exactly.
std::vector<Point2d> clipToBox(const std::vector<Point2d>& ring, const Box2d& box);
