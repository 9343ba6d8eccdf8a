#include "geometry/segments.h"

#include <algorithm>

namespace {

// Whether p, on the line through a and b, lies on the segment between them.
bool withinSpan(Point2 a, Point2 b, Point2 p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

}  // namespace

bool segmentsClash(Point2 a, Point2 b, Point2 c, Point2 d) {
    const Point2d ad = toDouble(a), bd = toDouble(b), cd = toDouble(c), dd = toDouble(d);
    const double o1 = orientation(ad, bd, cd), o2 = orientation(ad, bd, dd);
    const double o3 = orientation(cd, dd, ad), o4 = orientation(cd, dd, bd);
    if (o1 == 0.0 && o2 == 0.0) {
        // On one line: they clash when they overlap more than in a shared end.
        const bool alongX =
            std::max(a.x, b.x) - std::min(a.x, b.x) >= std::max(a.y, b.y) - std::min(a.y, b.y);
        auto key = [alongX](Point2 p) { return alongX ? p.x : p.y; };
        const float low = std::max(std::min(key(a), key(b)), std::min(key(c), key(d)));
        const float high = std::min(std::max(key(a), key(b)), std::max(key(c), key(d)));
        if (low < high) return true;
        if (low > high) return false;
        const bool shared = a == c || a == d || b == c || b == d;
        return !shared;
    }
    if (oppositeSides(o1, o2) && oppositeSides(o3, o4)) return true;
    // One end on the other segment: fine only where both segments end.
    auto touches = [](double o, Point2 s, Point2 t, Point2 p) {
        return o == 0.0 && withinSpan(s, t, p) && !(p == s) && !(p == t);
    };
    return touches(o1, a, b, c) || touches(o2, a, b, d) || touches(o3, c, d, a) ||
           touches(o4, c, d, b);
}
