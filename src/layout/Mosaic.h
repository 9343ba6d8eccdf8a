// Mosaic: everything the pipeline knows about one pavement, per stone arrays
// indexed by stone id, and the label image that assigns every pixel to a stone.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <type_traits>
#include <vector>

#include "geometry/Point2.h"
#include "image/ColourRegions.h"
#include "image/Image.h"
#include "layout/Region.h"
#include "layout/Stone.h"
#include "layout/fillPattern.h"

// Who computes the label image.
enum class LabelRenderer {
    gl,   // the graphics card's depth test, in the current OpenGL context
    cpu,  // the exact nearest-shape search on the processor
};

// The shape each stone takes in a label render.
enum class LabelShape {
    plain,     // an elliptical cone around the seed: the first render
    oriented,  // the turned rectangle with sloped skirts: every render of relaxation
};

struct Mosaic {
    const RgbImage* source = nullptr;      // the picture, not owned
    const FloatImage* distance = nullptr;  // its edge distance field, not owned
    // The picture's colour regions, not owned; null: black and white by the red byte.
    const ColourRegions* colours = nullptr;
    int32_t stoneCount = 0;
    // The stones the spacing is counted from: the scatter's, when stones cut to the
    // figure's thin parts were added after it; 0: stoneCount.
    int32_t spacingCount = 0;
    // Stones joined into a neighbour where a course closes against an outline: they
    // have no corners left and drop out of the finished pavement.
    int32_t joinedShards = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<int32_t> labels;       // width x height stone ids, rows bottom-up
    std::vector<Point2> seeds;         // stone centres
    std::vector<int32_t> pixelCounts;  // label pixels per stone, latest iteration
    std::vector<Stone> stones;
    std::vector<Region> regions;
    // Every region's vertices (junction indices) and polygon points, region after
    // region, each region taking as many entries as it has vertices.
    std::vector<int32_t> vertexPool;
    std::vector<Point2> pointPool;
    // Pixel corners where three or more regions meet, where two meet the border, and
    // the picture's corners. Regions list them by index, so neighbouring stones share
    // their corners exactly until snapping copies them into each region's polygon.
    std::vector<Point2> junctions;

    // A pavement in real units is set out on site: a corner moves only where every
    // stone around it keeps an outline that is whole (simple, counter-clockwise).
    bool wholeStones = false;

    LabelRenderer renderer = LabelRenderer::cpu;
    // How the stones of the open areas are laid.
    FillPattern fill;
    // Called after each relaxation iteration with (done, total); may be empty.
    std::function<void(int, int)> onIteration;
};

// The label image holds one 32-bit stone id a pixel. A pixel that no stone's shape
// reaches holds backgroundId, which lies past every stone id: the OpenGL render
// carries ids in three colour bytes, 2^24 values, white for the background.
constexpr int32_t backgroundId = (1 << 24) - 1;
// The most stones a label render can tell apart (ids 0 .. 16,777,214).
constexpr int64_t labelIdCount = backgroundId;

// Region r's entries of a pool: its vertices, or its polygon's points.
template <typename Pool>
auto regionEntries(Pool& pool, const Region& region, int32_t count)
    -> std::span<std::remove_reference_t<decltype(pool[0])>> {
    if (count == 0) return {};  // an empty pool has no data to point into
    return {pool.data() + region.first, static_cast<std::size_t>(count)};
}
inline std::span<int32_t> regionVertices(Mosaic& mosaic, int32_t r) {
    return regionEntries(mosaic.vertexPool, mosaic.regions[r], mosaic.regions[r].vertexCount);
}
inline std::span<const int32_t> regionVertices(const Mosaic& mosaic, int32_t r) {
    return regionEntries(mosaic.vertexPool, mosaic.regions[r], mosaic.regions[r].vertexCount);
}
inline std::span<Point2> regionPoints(Mosaic& mosaic, int32_t r) {
    return regionEntries(mosaic.pointPool, mosaic.regions[r], mosaic.regions[r].pointCount);
}
inline std::span<const Point2> regionPoints(const Mosaic& mosaic, int32_t r) {
    return regionEntries(mosaic.pointPool, mosaic.regions[r], mosaic.regions[r].pointCount);
}

inline int32_t labelAt(const std::vector<int32_t>& labels, int32_t width, int col, int row) {
    return labels[pixelIndex(width, col, row)];
}

// Stone spacing: the square root of the integer quotient of the picture's area
// by the stone count. Relaxation and snapping both derive their distances from it.
inline float stoneSpacing(const Mosaic& mosaic) {
    int64_t area = static_cast<int64_t>(mosaic.width) * mosaic.height;
    const int32_t count = mosaic.spacingCount > 0 ? mosaic.spacingCount : mosaic.stoneCount;
    return static_cast<float>(std::sqrt(static_cast<double>(area / count)));
}
