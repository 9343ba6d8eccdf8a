// Outline clean-up: thins one region's own polygon (short edges, straight runs,
// doubling back) and shrinks it toward the centroid, which opens the grey joints.
#include "outline/cleanOutline.h"

#include <cmath>

#include "image/edgeDistance.h"
#include "outline/junctions.h"

namespace {

void removePoint(Region& region, int32_t m) {
    for (int32_t k = m + 1; k < region.pointCount; ++k) region.points[k - 1] = region.points[k];
    --region.pointCount;
}

// After a removal the scan moves on: the edge from i to its new successor is
// not tested again in this sweep. Border points stay: the stones along the frame
// must keep covering it.
void dropShortEdges(Region& region, float w, float h) {
    for (int32_t i = 0; i < region.pointCount; ++i) {
        int32_t j = (i + 1) % region.pointCount;
        Point2 e = region.points[j] - region.points[i];
        if (region.pointCount > 4 && !onBorder(region.points[j], w, h) && length(e) < 0.1f)
            removePoint(region, j);
    }
}

// |a . b| near 1 catches both a straight run and a point where the outline
// turns straight back; a zero edge gives 0 and keeps the point.
void dropStraightPoints(Region& region, float w, float h) {
    for (int32_t k = 0; k < region.pointCount; ++k) {
        int32_t m = (k + 1) % region.pointCount;
        int32_t n = (k + 2) % region.pointCount;
        Point2 a = region.points[m] - region.points[k];
        Point2 b = region.points[n] - region.points[m];
        normalize2(a);
        normalize2(b);
        float absDot = std::fabs(dot(a, b));
        float offStraight = std::fabs(1.0f - absDot);
        if (region.pointCount > 4 && !onBorder(region.points[m], w, h) && offStraight < 0.05f)
            removePoint(region, m);
    }
}

}  // namespace

void cleanOutline(Region& region, const std::vector<Point2>& junctions, const RgbImage& source,
                  float halfSpacing) {
    updateCentroid(region, junctions);
    float w = static_cast<float>(source.width);
    float h = static_cast<float>(source.height);
    dropShortEdges(region, w, h);
    dropStraightPoints(region, w, h);

    // Every point, border points too, so the joints also run along the frame.
    float s = halfSpacing * 0.25f;
    for (int32_t k = 0; k < region.pointCount; ++k) {
        Point2 v = region.centroid - region.points[k];
        normalize2(v);
        region.points[k] = region.points[k] + s * v;
    }
}
