// Setting out from the grid: the outline cut at every grid line it meets, those
// crossings kept, and between two of them the outline's own corners that hold the
// joining lines, as printed, within the tolerance (Douglas-Peucker between fixed
// ends, each line checked both ways against its stretch of outline).
#include "site/settingOut.h"

#include <algorithm>
#include <cmath>

#include "geometry/segments.h"

namespace {

// A place along the ring: one of its corners, or where an edge meets a grid line.
struct Station {
    Point2d at{};
    bool onLine = false;
    bool vertical = true;
    int64_t line = 0;  // the line's index: its coordinate over the spacing
};

// The index of the grid line through value, if it lies on one.
bool onGridLine(double value, double spacing, int64_t& line) {
    const double k = std::round(value / spacing);
    if (std::abs(value - k * spacing) > 1e-9) return false;
    line = static_cast<int64_t>(k);
    return true;
}

Station corner(Point2d p, double spacing) {
    Station station{p};
    int64_t line = 0;
    if (onGridLine(p.x, spacing, line))
        station = {p, true, true, line};
    else if (onGridLine(p.y, spacing, line))
        station = {p, true, false, line};
    return station;
}

// Where edge ab meets the grid lines strictly between its ends, in order from a.
void addCrossings(std::vector<Station>& stations, Point2d a, Point2d b, double spacing) {
    struct Cut {
        double t;
        Station station;
    };
    std::vector<Cut> cuts;
    for (const bool vertical : {true, false}) {
        const double from = vertical ? a.x : a.y, to = vertical ? b.x : b.y;
        const double low = std::min(from, to), high = std::max(from, to);
        for (int64_t k = static_cast<int64_t>(std::floor(low / spacing)) + 1; k * spacing < high;
             ++k) {
            const double value = static_cast<double>(k) * spacing;
            if (value <= low + 1e-9 || value >= high - 1e-9) continue;
            const double t = (value - from) / (to - from);
            Point2d p = a + t * (b - a);
            (vertical ? p.x : p.y) = value;
            cuts.push_back({t, {p, true, vertical, k}});
        }
    }
    std::sort(cuts.begin(), cuts.end(), [](const Cut& u, const Cut& v) { return u.t < v.t; });
    for (const Cut& cut : cuts) {
        // Through a grid point the two lines meet the edge at once: one crossing.
        if (!stations.empty() && stations.back().onLine &&
            std::hypot(stations.back().at.x - cut.station.at.x,
                       stations.back().at.y - cut.station.at.y) < 1e-9)
            continue;
        stations.push_back(cut.station);
    }
}

int64_t centimetres(double metres) {
    return static_cast<int64_t>(std::llround(metres / settingOutRounding));
}

// Where a station is printed: each coordinate to the centimetre, a crossing on its line.
Point2d printedAt(const Station& station) {
    Point2d at{static_cast<double>(centimetres(station.at.x)) * settingOutRounding,
               static_cast<double>(centimetres(station.at.y)) * settingOutRounding};
    if (station.onLine)
        (station.vertical ? at.x : at.y) = station.vertical ? station.at.x : station.at.y;
    return at;
}

// The farthest the stretch of outline through stations first .. last (indices into a
// ring of n, last after first going round) lies from the line ab, and the line from
// the stretch: both ways, as the Hausdorff distance has it.
double stretchDistance(const std::vector<Station>& stations, std::size_t first, std::size_t last,
                       Point2d a, Point2d b) {
    const std::size_t n = stations.size();
    double farthest = 0.0;
    // A point moving along an edge is farthest from a segment at one of its ends.
    for (std::size_t k = first; k <= last; ++k)
        farthest = std::max(farthest, distanceToSegment(stations[k % n].at, a, b));
    const int steps = 1 + static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / settingOutSampleStep);
    for (int s = 0; s <= steps; ++s) {
        const Point2d p = a + (static_cast<double>(s) / steps) * (b - a);
        double nearest = INFINITY;
        for (std::size_t k = first; k < last && nearest > farthest; ++k)
            nearest = std::min(nearest,
                               distanceToSegment(p, stations[k % n].at, stations[(k + 1) % n].at));
        farthest = std::max(farthest, nearest);
    }
    return farthest;
}

// Marks the stations between first and last that keep each joining line, between the
// points as they are printed, within the tolerance of its stretch of outline: the
// farthest station from the line is kept and both halves are looked at again. Two
// neighbouring stations always pass: rounding moves a line's ends less than that.
void simplify(const std::vector<Station>& stations, std::size_t first, std::size_t last,
              std::vector<uint8_t>& kept) {
    if (last <= first + 1) return;
    const std::size_t n = stations.size();
    const Point2d a = printedAt(stations[first % n]), b = printedAt(stations[last % n]);
    if (stretchDistance(stations, first, last, a, b) <= settingOutTolerance) return;
    double farthest = -1.0;
    std::size_t pick = first + 1;
    for (std::size_t k = first + 1; k < last; ++k) {
        const double d = distanceToSegment(stations[k % n].at, a, b);
        if (d > farthest) {
            farthest = d;
            pick = k;
        }
    }
    kept[pick % n] = 1;
    simplify(stations, first, pick, kept);
    simplify(stations, pick, last, kept);
}

SetOutPoint measured(const Station& station, double spacing) {
    SetOutPoint point;
    const int64_t x = centimetres(station.at.x), y = centimetres(station.at.y);
    point.at = {static_cast<double>(x) * settingOutRounding,
                static_cast<double>(y) * settingOutRounding};
    if (!station.onLine) {
        point.kind = PointKind::between;
        return point;
    }
    point.vertical = station.vertical;
    point.line = static_cast<double>(station.line) * spacing;
    (station.vertical ? point.at.x : point.at.y) = point.line;
    const int64_t along = station.vertical ? y : x;
    const int64_t step = centimetres(spacing);
    const int64_t nearest =
        static_cast<int64_t>(std::llround(static_cast<double>(along) / step)) * step;
    point.alongCm = static_cast<int32_t>(along - nearest);
    return point;
}

bool samePlace(const SetOutPoint& a, const SetOutPoint& b) {
    return std::abs(a.at.x - b.at.x) < 1e-9 && std::abs(a.at.y - b.at.y) < 1e-9;
}

}  // namespace

SetOutRing setOutRing(const std::vector<Point2d>& ring, double spacing) {
    const std::size_t corners = ring.size();
    std::vector<Station> stations;
    for (std::size_t k = 0; k < corners; ++k) {
        stations.push_back(corner(ring[k], spacing));
        addCrossings(stations, ring[k], ring[(k + 1) % corners], spacing);
    }
    const std::size_t n = stations.size();
    if (n == 0) return {};

    // The anchors: every crossing, or for a ring that meets no line its first corner and
    // the one farthest from it.
    std::vector<uint8_t> kept(n);
    for (std::size_t k = 0; k < n; ++k) kept[k] = stations[k].onLine;
    if (std::find(kept.begin(), kept.end(), 1) == kept.end()) {
        std::size_t far = 0;
        for (std::size_t k = 1; k < n; ++k)
            if (std::hypot(stations[k].at.x - stations[0].at.x,
                           stations[k].at.y - stations[0].at.y) >
                std::hypot(stations[far].at.x - stations[0].at.x,
                           stations[far].at.y - stations[0].at.y))
                far = k;
        kept[0] = 1;
        kept[far] = 1;
    }
    std::vector<std::size_t> anchors;
    for (std::size_t k = 0; k < n; ++k)
        if (kept[k]) anchors.push_back(k);
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        const std::size_t first = anchors[i];
        const std::size_t last = i + 1 < anchors.size() ? anchors[i + 1] : anchors[0] + n;
        simplify(stations, first, last, kept);
    }

    SetOutRing points;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t at = (anchors[0] + k) % n;
        if (!kept[at]) continue;
        const SetOutPoint point = measured(stations[at], spacing);
        if (points.empty() || !samePlace(points.back(), point)) points.push_back(point);
    }
    while (points.size() > 1 && samePlace(points.back(), points.front())) points.pop_back();
    return points;
}

std::vector<std::vector<Point2d>> zoneInMetres(const Zone& zone, double metresPerPixel) {
    std::vector<std::vector<Point2d>> rings;
    for (const std::vector<Point2>& ring : zone.rings) {
        std::vector<Point2d> out;
        out.reserve(ring.size());
        for (const Point2& p : ring) out.push_back({p.x * metresPerPixel, p.y * metresPerPixel});
        rings.push_back(std::move(out));
    }
    return rings;
}

ZoneSettingOut setOutZoneOn(const std::vector<Zone>& zones, int32_t zone, double metresPerPixel,
                            double spacing) {
    ZoneSettingOut result{zone, spacing, {}};
    for (const std::vector<Point2d>& ring :
         zoneInMetres(zones[static_cast<std::size_t>(zone)], metresPerPixel))
        result.rings.push_back(setOutRing(ring, spacing));
    return result;
}

ZoneSettingOut setOutZone(const std::vector<Zone>& zones, int32_t zone, double metresPerPixel) {
    ZoneSettingOut wide = setOutZoneOn(zones, zone, metresPerPixel, wideGrid);
    std::size_t crossings = 0, between = 0;
    for (const SetOutRing& ring : wide.rings)
        for (const SetOutPoint& point : ring)
            ++(point.kind == PointKind::crossing ? crossings : between);
    // More points to measure between the strings than on them: the half metre's
    // strings hold the outline better and are quicker to measure along.
    return between > crossings ? setOutZoneOn(zones, zone, metresPerPixel, fineGrid) : wide;
}

double distanceToRing(Point2d p, const SetOutRing& ring) {
    double nearest = INFINITY;
    for (std::size_t k = 0; k < ring.size(); ++k)
        nearest =
            std::min(nearest, distanceToSegment(p, ring[k].at, ring[(k + 1) % ring.size()].at));
    return nearest;
}
