// Stone polygons: each region's junction positions, in their sorted order, become
// its polygon, which cleanOutline thins and shrinks toward the centroid.
#include "outline/makePolygons.h"

#include <span>

#include "outline/cleanOutline.h"
#include "threads/workers.h"

namespace {

// A region's polygon starts as its corners, in the room of its vertices.
void copyVerticesToPoints(Mosaic& mosaic, int32_t r) {
    Region& region = mosaic.regions[r];
    region.pointCount = region.vertexCount;
    std::span<const int32_t> vertices = regionVertices(mosaic, r);
    std::span<Point2> points = regionPoints(mosaic, r);
    for (std::size_t j = 0; j < vertices.size(); ++j) points[j] = mosaic.junctions[vertices[j]];
}

}  // namespace

void makePolygons(Mosaic& mosaic, float jointWidth) {
    if (mosaic.stoneCount <= 0) return;  // no stones, no spacing to derive
    float halfSpacing = stoneSpacing(mosaic) * 0.5f;
    auto regions = static_cast<int32_t>(mosaic.regions.size());
    mosaic.pointPool.assign(mosaic.vertexPool.size(), Point2{});
    // A region's polygon is made from its own corners alone: the junctions no longer move.
    parallelFor(regions, 4096, [&mosaic, halfSpacing, jointWidth](int64_t i) {
        const auto r = static_cast<int32_t>(i);
        copyVerticesToPoints(mosaic, r);
        cleanOutline(mosaic, r, halfSpacing, jointWidth);
    });
}
