// Edge snapping: five passes pulling junctions that lie on the other colour's
// side of the picture's outline toward it, then each region's own polygon is
// copied from its junctions and cleaned.
#include "outline/snapOutlines.h"

#include "image/edgeDistance.h"
#include "outline/cleanOutline.h"
#include "outline/junctions.h"

namespace {

// The outermost rows and columns have no full Sobel neighbourhood, and the
// border junctions lie there: neither moves.
bool insideFrame(Point2 p, const RgbImage& source) {
    return p.x >= 1.0f && p.x < static_cast<float>(source.width - 1) && p.y >= 1.0f &&
           p.y < static_cast<float>(source.height - 1);
}

void copyVerticesToPoints(Region& region, const std::vector<Point2>& junctions) {
    for (int32_t j = 0; j < region.vertexCount && region.pointCount < regionRoom; ++j) {
        region.points[region.pointCount++] = junctions[region.vertices[j]];
    }
}

}  // namespace

void snapRegionToEdges(Region& region, std::vector<Point2>& junctions, const RgbImage& source,
                       const FloatImage& distance, const ColourRegions* colours) {
    updateCentroid(region, junctions);
    region.pointCount = 0;
    if (region.vertexCount == 0) return;
    // A centroid on the right or top border line is read from the last column or row.
    int regionColour = colourIndexAt(source, colours, region.centroid.x, region.centroid.y);
    for (int32_t j = 0; j < region.vertexCount; ++j) {
        Point2& junction = junctions[region.vertices[j]];
        Point2 p = junction;
        if (!insideFrame(p, source)) continue;
        int col = static_cast<int>(p.x);
        int row = static_cast<int>(p.y);
        if (colourIndex(source, colours, col, row) == regionColour) continue;
        float d = sampleClamped(distance, col, row);
        Point2 g = sobelGradient(distance, col, row);
        normalize2(g);
        // The field grows away from the outline: half its value, down the gradient.
        junction = {p.x - 0.5f * d * g.x, p.y - 0.5f * d * g.y};
    }
}

void snapOutlines(Mosaic& mosaic) {
    if (mosaic.stoneCount <= 0) return;  // no stones, no spacing to derive
    float halfSpacing = stoneSpacing(mosaic) * 0.5f;
    for (int pass = 0; pass < snapPasses; ++pass) {
        for (Region& region : mosaic.regions)
            snapRegionToEdges(region, mosaic.junctions, *mosaic.source, *mosaic.distance,
                              mosaic.colours);
    }
    for (Region& region : mosaic.regions) copyVerticesToPoints(region, mosaic.junctions);
    for (Region& region : mosaic.regions)
        cleanOutline(region, mosaic.junctions, *mosaic.source, halfSpacing);
}
