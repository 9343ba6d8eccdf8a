// How a molde is laid on one of its zones: as cut, turned over, turned round by
// quarter turns, or both. A crew turns the one piece of plywood over or round rather
// than cutting another for a mirrored or turned copy.
#pragma once

#include <string>

#include "geometry/Point2.h"
#include "layout/Pavement.h"

// The molde turned over first (about its own vertical axis: x to -x), then turned
// counter-clockwise by quarterTurns times 90 degrees, on the ground, y up.
struct Lay {
    bool turnedOver = false;
    int quarterTurns = 0;  // 0 .. 3
    bool operator==(const Lay&) const = default;
};

// The eight lays, the molde as cut first, then the turns before the turns over, so
// that a shape with symmetries is laid the plainest way it fits.
const Lay (&allLays())[8];

// A vector of the molde as cut, as it lies once the molde is laid so.
Point2d layVector(Lay lay, Point2d v);

// What the crew does with the molde, in Portuguese: "" as cut, "virar", "girar 90°",
// "virar e girar 180°"; turns counter-clockwise, as the sheet's axes show.
std::string layText(Lay lay);

// The centre of a zone's area, holes taken out; its first vertex for a zone of none.
Point2d zoneCentroid(const Zone& zone);

// Where a point of the molde's own zone lies on another zone the molde serves laid
// so: the point taken from the first zone's centroid, laid, and set on the other's.
Point2d laidPoint(const Zone& first, const Zone& other, Lay lay, Point2d pointOfFirst);
