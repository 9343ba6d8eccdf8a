// Outline clean-up: thins one region's own polygon (short edges, straight runs,
// doubling back) and shrinks it, toward the centroid or by a real joint, which opens
// the grey joints.
#include "outline/cleanOutline.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "image/edgeDistance.h"
#include "outline/insetPolygon.h"
#include "outline/junctions.h"

namespace {

// A region's polygon while it is thinned: its points and how many of them are in use.
struct Polygon {
    std::span<Point2> points;  // the region's room
    int16_t& count;

    void remove(int32_t m) {
        for (int32_t k = m + 1; k < count; ++k) points[k - 1] = points[k];
        --count;
    }
};

// After a removal the scan moves on: the edge from i to its new successor is
// not tested again in this sweep. Border points stay: the stones along the frame
// must keep covering it.
void dropShortEdges(Polygon& polygon, float w, float h) {
    for (int32_t i = 0; i < polygon.count; ++i) {
        int32_t j = (i + 1) % polygon.count;
        Point2 e = polygon.points[j] - polygon.points[i];
        if (polygon.count > 4 && !onBorder(polygon.points[j], w, h) && length(e) < 0.1f)
            polygon.remove(j);
    }
}

// |a . b| near 1 catches both a straight run and a point where the outline
// turns straight back; a zero edge gives 0 and keeps the point. keepInward keeps
// the points where the outline bends inward: the neighbour keeps the shared
// corner, so dropping one would push this stone across the joint into it.
void dropStraightPoints(Polygon& polygon, float w, float h, bool keepInward) {
    for (int32_t k = 0; k < polygon.count; ++k) {
        int32_t m = (k + 1) % polygon.count;
        int32_t n = (k + 2) % polygon.count;
        Point2 a = polygon.points[m] - polygon.points[k];
        Point2 b = polygon.points[n] - polygon.points[m];
        normalize2(a);
        normalize2(b);
        float absDot = std::fabs(dot(a, b));
        float offStraight = std::fabs(1.0f - absDot);
        const bool inward = keepInward && a.x * b.y - a.y * b.x < 0.0f && dot(a, b) > 0.0f;
        if (polygon.count > 4 && !onBorder(polygon.points[m], w, h) && offStraight < 0.05f &&
            !inward)
            polygon.remove(m);
    }
}

}  // namespace

int16_t thinOutline(std::span<Point2> points, int16_t count, float w, float h, bool keepInward) {
    Polygon polygon{points, count};
    dropShortEdges(polygon, w, h);
    dropStraightPoints(polygon, w, h, keepInward);
    return count;
}

void cleanOutline(Mosaic& mosaic, int32_t r, float halfSpacing, float jointWidth) {
    updateCentroid(mosaic, r);
    Region& region = mosaic.regions[r];
    float w = static_cast<float>(mosaic.source->width);
    float h = static_cast<float>(mosaic.source->height);
    region.pointCount =
        thinOutline(regionPoints(mosaic, r), region.pointCount, w, h, mosaic.wholeStones);

    // The joint along the frame too: half a joint, as between two stones.
    if (jointWidth > 0.0f) {
        region.pointCount = static_cast<int16_t>(
            insetPolygon(regionPoints(mosaic, r), 0.5f * jointWidth, region.centroid));
        return;
    }
    float s = halfSpacing * 0.25f;
    // A fill's courses are cut stones: drawn toward their centre by the same share
    // of every corner's distance, they keep their corners and their proportions,
    // where pulling each corner in by the same length sharpens a tapering stone's
    // thin end into a sliver. The share takes the same length on average.
    if (mosaic.fill.kind != FillKind::noise) {
        const std::span<Point2> points = regionPoints(mosaic, r);
        float reach = 0.0f;
        for (const Point2& point : points) reach += length(point - region.centroid);
        if (points.empty() || reach == 0.0f) return;
        reach /= static_cast<float>(points.size());
        const float keep = std::max(0.5f, 1.0f - s / reach);
        for (Point2& point : points) point = region.centroid + keep * (point - region.centroid);
        return;
    }
    // Every point, border points too, so the joints also run along the frame.
    for (Point2& point : regionPoints(mosaic, r)) {
        Point2 v = region.centroid - point;
        normalize2(v);
        point = point + s * v;
    }
}
