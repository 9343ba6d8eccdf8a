// Edge snapping: five passes pulling junctions that lie on the other colour's
// side of the picture's outline toward it, then each region's own polygon is
// copied from its junctions and cleaned.
#include "outline/snapOutlines.h"

#include <span>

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

// A region's polygon starts as its corners, in their sorted order, in the room of
// its vertices.
void copyVerticesToPoints(Mosaic& mosaic, int32_t r) {
    Region& region = mosaic.regions[r];
    region.pointCount = region.vertexCount;
    std::span<const int32_t> vertices = regionVertices(mosaic, r);
    std::span<Point2> points = regionPoints(mosaic, r);
    for (std::size_t j = 0; j < vertices.size(); ++j) points[j] = mosaic.junctions[vertices[j]];
}

}  // namespace

void snapRegionToEdges(Mosaic& mosaic, int32_t r) {
    updateCentroid(mosaic, r);
    Region& region = mosaic.regions[r];
    region.pointCount = 0;
    if (region.vertexCount == 0) return;
    const RgbImage& source = *mosaic.source;
    const FloatImage& distance = *mosaic.distance;
    // A centroid on the right or top border line is read from the last column or row.
    int regionColour = colourIndexAt(source, mosaic.colours, region.centroid.x, region.centroid.y);
    for (int32_t index : regionVertices(mosaic, r)) {
        Point2& junction = mosaic.junctions[index];
        Point2 p = junction;
        if (!insideFrame(p, source)) continue;
        int col = static_cast<int>(p.x);
        int row = static_cast<int>(p.y);
        if (colourIndex(source, mosaic.colours, col, row) == regionColour) continue;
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
    auto regions = static_cast<int32_t>(mosaic.regions.size());
    for (int pass = 0; pass < snapPasses; ++pass) {
        for (int32_t r = 0; r < regions; ++r) snapRegionToEdges(mosaic, r);
    }
    mosaic.pointPool.assign(mosaic.vertexPool.size(), Point2{});
    for (int32_t r = 0; r < regions; ++r) copyVerticesToPoints(mosaic, r);
    for (int32_t r = 0; r < regions; ++r) cleanOutline(mosaic, r, halfSpacing);
}
