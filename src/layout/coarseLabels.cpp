// Relaxation's coarse rounds: the stones rendered at half the picture's resolution.
#include "layout/coarseLabels.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "layout/renderLabels.h"

namespace {

int32_t coarseWidth(const Mosaic& mosaic) {
    return mosaic.width / 2;
}
int32_t coarseHeight(const Mosaic& mosaic) {
    return mosaic.height / 2;
}

// Scales every seed and shape about the origin; by a power of two, exactly, so that
// scaling back gives the very floats.
void scaleStones(Mosaic& mosaic, float factor) {
    for (int32_t i = 0; i < mosaic.stoneCount; ++i) {
        mosaic.seeds[i] = factor * mosaic.seeds[i];
        Stone& stone = mosaic.stones[i];
        stone.half = factor * stone.half;
        stone.reach *= factor;
    }
}

}  // namespace

bool coarseRoundsFit(const Mosaic& mosaic) {
    // Eight pixels a spacing, the default size's, give a stone 16 coarse pixels. A
    // pavement in real units, whose stones must come out whole, keeps every round fine.
    return mosaic.renderer == LabelRenderer::cpu && !mosaic.wholeStones && mosaic.stoneCount > 0 &&
           stoneSpacing(mosaic) >= 8.0f && mosaic.width >= 16 && mosaic.height >= 16;
}

// Coarse pixel (c, r) sits at index r w/2 + c, at or before pixel (2c, 2r), so that
// walking forward reads each pixel before anything is written over it.
void shrinkLabels(Mosaic& mosaic) {
    const int32_t w = coarseWidth(mosaic), h = coarseHeight(mosaic);
    int32_t* labels = mosaic.labels.data();
    for (int32_t row = 0; row < h; ++row)
        for (int32_t col = 0; col < w; ++col)
            labels[pixelIndex(w, col, row)] = labels[pixelIndex(mosaic.width, 2 * col, 2 * row)];
}

void renderCoarseLabels(Mosaic& mosaic) {
    scaleStones(mosaic, 0.5f);
    renderLabelsCpuOnto(mosaicStones(mosaic), LabelShape::oriented, coarseWidth(mosaic),
                        coarseHeight(mosaic), mosaic.labels);
    scaleStones(mosaic, 2.0f);
}

void accumulateCoarseCentres(Mosaic& mosaic, PixelSumScratch& scratch) {
    // A stone that no coarse pixel names keeps its place for the fine rounds to
    // decide, where in a fine round it would go to the picture's corner and stay lost:
    // a coarse pixel is four of the picture's, and a narrow stone may fall between.
    const std::vector<Point2> before(mosaic.seeds.begin(), mosaic.seeds.end());
    // The coarse pixel's centre is the corner its four pixels share: (2 col + 1,
    // 2 row + 1) in the picture's pixels.
    sumLabelPixels(mosaic.labels, coarseWidth(mosaic), coarseHeight(mosaic), mosaic.stoneCount,
                   1.0f, mosaic.seeds, mosaic.pixelCounts, scratch);
    for (int32_t i = 0; i < mosaic.stoneCount; ++i)
        if (mosaic.pixelCounts[i] == 0) mosaic.seeds[i] = before[i];
}

// Walking backward, each pixel is written after every coarse pixel at or beyond its
// index has been read. A row or column left over by an odd side takes its neighbour's.
void growLabels(Mosaic& mosaic) {
    const int32_t w = coarseWidth(mosaic), h = coarseHeight(mosaic);
    int32_t* labels = mosaic.labels.data();
    for (int32_t row = mosaic.height - 1; row >= 0; --row) {
        const int32_t from = std::min(row / 2, h - 1);
        for (int32_t col = mosaic.width - 1; col >= 0; --col)
            labels[pixelIndex(mosaic.width, col, row)] =
                labels[pixelIndex(w, std::min(col / 2, w - 1), from)];
    }
}
