// Edge snapping: five passes pulling junctions that lie on the other colour's
// side of the picture's outline toward it.
#include "outline/snapOutlines.h"

#include <optional>
#include <span>

#include "image/colourMap.h"
#include "image/edgeDistance.h"
#include "outline/junctionOwners.h"
#include "outline/junctions.h"

namespace {

// The outermost rows and columns have no full Sobel neighbourhood, and the
// border junctions lie there: neither moves.
bool insideFrame(Point2 p, const RgbImage& source) {
    return p.x >= 1.0f && p.x < static_cast<float>(source.width - 1) && p.y >= 1.0f &&
           p.y < static_cast<float>(source.height - 1);
}

// Region r's pass, with the picture's colours read from the map.
void snapRegion(Mosaic& mosaic, int32_t r, const ColourMap& colours, const JunctionOwners* owners) {
    updateCentroid(mosaic, r);
    Region& region = mosaic.regions[r];
    region.pointCount = 0;
    if (region.vertexCount == 0) return;
    const RgbImage& source = *mosaic.source;
    const FloatImage& distance = *mosaic.distance;
    // A centroid on the right or top border line is read from the last column or row.
    int regionColour = colourIndexAt(colours, region.centroid.x, region.centroid.y);
    for (int32_t index : regionVertices(mosaic, r)) {
        Point2& junction = mosaic.junctions[index];
        Point2 p = junction;
        if (!insideFrame(p, source)) continue;
        int col = static_cast<int>(p.x);
        int row = static_cast<int>(p.y);
        if (colourIndex(colours, col, row) == regionColour) continue;
        float d = sampleClamped(distance, col, row);
        Point2 g = sobelGradient(distance, col, row);
        normalize2(g);
        // The field grows away from the outline: half its value, down the gradient.
        const Point2 to{p.x - 0.5f * d * g.x, p.y - 0.5f * d * g.y};
        if (owners == nullptr)
            junction = to;
        else
            moveJunctionKeepingOutlines(mosaic, *owners, index, to);
    }
}

}  // namespace

void snapRegionToEdges(Mosaic& mosaic, int32_t r) {
    snapRegion(mosaic, r, makeColourMap(*mosaic.source, mosaic.colours), nullptr);
}

void snapOutlines(Mosaic& mosaic) {
    // Every pass reads the picture's colour at every junction: from a bit a pixel,
    // which stays in cache, where the picture's own bytes would not.
    const ColourMap colours = makeColourMap(*mosaic.source, mosaic.colours);
    const std::optional<JunctionOwners> owners =
        mosaic.wholeStones ? std::optional(junctionOwners(mosaic)) : std::nullopt;
    auto regions = static_cast<int32_t>(mosaic.regions.size());
    for (int pass = 0; pass < snapPasses; ++pass) {
        for (int32_t r = 0; r < regions; ++r)
            snapRegion(mosaic, r, colours, owners ? &*owners : nullptr);
    }
}
