// The lays of a molde: a turn over and quarter turns, as plain arithmetic.
#include "site/moldeSymmetry.h"

#include "geometry/polygonArea.h"

// The array is static, so the reference stays valid after the call.
const Lay (&allLays())[8] {
    static const Lay lays[8] = {{false, 0}, {false, 1}, {false, 2}, {false, 3},
                                {true, 0},  {true, 1},  {true, 2},  {true, 3}};
    return lays;
}

// The order matters: (2, 1) turned over and then turned once goes to (-2, 1) and on to (-1, -2),
// while turning first would end at (1, 2).
Point2d layVector(Lay lay, Point2d v) {
    if (lay.turnedOver) v.x = -v.x;
    for (int k = 0; k < lay.quarterTurns; ++k) v = {-v.y, v.x};
    return v;
}

std::string layText(Lay lay) {
    std::string text = lay.turnedOver ? "virar" : "";
    if (lay.quarterTurns == 0) return text;
    if (!text.empty()) text += " e ";
    return text + "girar " + std::to_string(90 * lay.quarterTurns) + "\u00b0";
}

// The rings' moments are simply added, so a hole is taken out only when its area comes with the
// opposite sign to the outer ring's.
Point2d zoneCentroid(const Zone& zone) {
    AreaMoments sum;
    for (const auto& ring : zone.rings) {
        const AreaMoments m = areaMoments(ring);
        sum.area += m.area;
        sum.x += m.x;
        sum.y += m.y;
    }
    if (sum.area == 0.0) {
        if (zone.rings.empty() || zone.rings.front().empty()) return {0.0, 0.0};
        return toDouble(zone.rings.front().front());
    }
    return {sum.x / sum.area, sum.y / sum.area};
}

// The same mapping laidRings applies to the outlines, so a point keeps its place relative to the
// outline that was matched.
Point2d laidPoint(const Zone& first, const Zone& other, Lay lay, Point2d pointOfFirst) {
    const Point2d from = zoneCentroid(first), to = zoneCentroid(other);
    const Point2d v = layVector(lay, {pointOfFirst.x - from.x, pointOfFirst.y - from.y});
    return {to.x + v.x, to.y + v.y};
}
