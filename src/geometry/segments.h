// Segments: the turn of three points and the crossing tests built on it, and the
// distance from a point. Each keeps the exact rule and arithmetic its callers' results
// depend on: what a point on the other segment's line counts as, which way round a
// distance is taken.
#pragma once

#include <algorithm>
#include <cmath>

#include "geometry/Point2.h"

// The turn a -> b -> c: positive when c lies left of the line from a to b, negative
// when right, zero on it; the differences and products in double.
inline double orientation(Point2d a, Point2d b, Point2d c) {
    return cross(b - a, c - a);
}

// Two turns of opposite sign, neither of them zero.
inline bool oppositeSides(double s, double t) {
    return (s > 0.0 && t < 0.0) || (s < 0.0 && t > 0.0);
}

// Whether segments ab and cd cross at a point inside both: each one's ends lie strictly
// on opposite sides of the other's line, so a touch or an overlap does not count. The
// differences are taken in the points' own type (in float for Point2: a junction's move
// is judged on the float differences), the cross products in double.
template <class Point>
bool properlyCross(Point a, Point b, Point c, Point d) {
    return oppositeSides(cross(b - a, c - a), cross(b - a, d - a)) &&
           oppositeSides(cross(d - c, a - c), cross(d - c, b - c));
}

// Whether each segment's ends fall on the two sides of the other's line, a point on the
// line counted with those to its right. It never misses a crossing; a touch counts or
// not with the way the segments run.
inline bool straddleEachOther(Point2d a, Point2d b, Point2d c, Point2d d) {
    return ((orientation(a, b, c) > 0.0) != (orientation(a, b, d) > 0.0)) &&
           ((orientation(c, d, a) > 0.0) != (orientation(c, d, b) > 0.0));
}

// True when segments ab and cd meet anywhere but at one end point they share: crossing,
// touching, or overlapping along one line. Exact where the coordinates' differences and
// their products are exact in double, as for multiples of one half on a picture.
bool segmentsClash(Point2 a, Point2 b, Point2 c, Point2 d);

// Where along segment ab the point nearest to p lies: t from 0 at a to 1 at b, the
// projection of p - a onto b - a clamped; 0 when a and b are one point.
inline double nearestOnSegment(Point2d p, Point2d a, Point2d b) {
    const Point2d d = b - a;
    const double squared = dot(d, d);
    return squared > 0.0 ? std::clamp(dot(p - a, d) / squared, 0.0, 1.0) : 0.0;
}

// The distance from p to segment ab, as the offset of p from the nearest point taken
// relative to a: (p - a) - t (b - a).
inline double distanceToSegment(Point2d p, Point2d a, Point2d b) {
    const Point2d offset = (p - a) - nearestOnSegment(p, a, b) * (b - a);
    return std::hypot(offset.x, offset.y);
}

// The square of the distance from p to segment ab, from the nearest point itself:
// a + t (b - a) - p. It may differ from the square of distanceToSegment in the last bit.
inline double squaredDistanceToSegment(Point2d p, Point2d a, Point2d b) {
    const Point2d offset = (a + nearestOnSegment(p, a, b) * (b - a)) - p;
    return dot(offset, offset);
}
