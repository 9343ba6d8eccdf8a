// Setting out a zone from the pavement's grid: where its outline crosses the grid's
// lines, measured along them from the nearest grid point, and the points between two
// lines that keep the straight lines joining them near the outline. Plain geometry in
// metres on the ground, y up; the grid plan and its table both read it.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/Point2.h"
#include "layout/Pavement.h"

// The printed points joined in order stay this near the outline, in metres. Each
// joining line, between the points as printed (every measure to the centimetre), is
// held within the tolerance of its stretch of outline both ways, the line measured
// every sampleStep: what the samples miss is at most half a step.
constexpr double settingOutLimit = 0.02;
constexpr double settingOutTolerance = 0.016;
constexpr double settingOutSampleStep = 0.002;
constexpr double settingOutRounding = 0.01;

// The grid's spacings, in metres: the metre, and the half metre for an outline that
// the metre's lines hold too loosely (more points between lines than on them).
constexpr double wideGrid = 1.0;
constexpr double fineGrid = 0.5;

enum class PointKind : uint8_t {
    crossing,  // on a grid line, measured along it
    between,   // between lines, measured from its cell's lower left grid point
};

struct SetOutPoint {
    PointKind kind = PointKind::crossing;
    bool vertical = true;  // a crossing's line: x = line (vertical) or y = line
    double line = 0.0;     // that line's coordinate, metres
    Point2d at{};          // the point as measured: each coordinate to the centimetre
    // A crossing: its distance along the line from the nearest grid point, in whole
    // centimetres, positive up or to the right; a point between lines: nothing.
    int32_t alongCm = 0;
};

// One closed ring of points, in the order they are joined; it starts at a crossing
// when it has one.
using SetOutRing = std::vector<SetOutPoint>;

// The points that set out a closed ring (metres, the last point not repeating the
// first) from a grid of that spacing through the origin.
SetOutRing setOutRing(const std::vector<Point2d>& ring, double spacing);

struct ZoneSettingOut {
    int32_t zone = 0;  // index into the pavement's zones
    double spacing = wideGrid;
    std::vector<SetOutRing> rings;  // the outer ring, then the holes
};

// A zone's rings in metres on the ground.
std::vector<std::vector<Point2d>> zoneInMetres(const Zone& zone, double metresPerPixel);

// The zone set out on the metre grid, or on the half metre's where it needs it.
ZoneSettingOut setOutZone(const std::vector<Zone>& zones, int32_t zone, double metresPerPixel);
// The zone set out on a grid of that spacing.
ZoneSettingOut setOutZoneOn(const std::vector<Zone>& zones, int32_t zone, double metresPerPixel,
                            double spacing);

// The distance from a point to the closed polyline through the points (metres).
double distanceToRing(Point2d p, const SetOutRing& ring);
