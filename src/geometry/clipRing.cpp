/*
 * Cuts a ring by the four sides of a box in turn, each pass reading the ring the last one left, so
 * a ring wholly outside comes back empty.
 */
#include "geometry/clipRing.h"

#include <utility>

std::vector<Point2d> clipToBox(const std::vector<Point2d>& ring, const Box2d& box) {
    std::vector<Point2d> current = ring, next;
    auto clipSide = [&](auto inside, auto cut) {
        clipRingSide(current, inside, cut, ClipStart::firstPoint, next);
        std::swap(current, next);
    };
    // The divisor is not zero: clipRingSide asks for a cut only where one end is inside and the
    // other not. From (0, 0) to (4, 2) at x = 1, y is 2 * 1 / 4 = 0.5.
    auto atX = [](double x) {
        return [x](Point2d a, Point2d b) {
            return Point2d{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
        };
    };
    auto atY = [](double y) {
        return [y](Point2d a, Point2d b) {
            return Point2d{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
        };
    };
    clipSide([&](Point2d p) { return p.x >= box.x0; }, atX(box.x0));
    clipSide([&](Point2d p) { return p.x <= box.x1; }, atX(box.x1));
    clipSide([&](Point2d p) { return p.y >= box.y0; }, atY(box.y0));
    clipSide([&](Point2d p) { return p.y <= box.y1; }, atY(box.y1));
    return current;
}
