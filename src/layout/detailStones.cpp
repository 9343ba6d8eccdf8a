// The middle lines of thin parts are the pixels where the edge distance field tops
// out: no neighbour lies farther from the edges. Along them a stone every few pixels,
// as wide as the part, its length along it.
#include "layout/detailStones.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "image/edgeDistance.h"
#include "layout/scatterStones.h"

namespace {

// A part narrower than this, in pixels, holds no stone: its detail is below what a
// cut stone keeps.
constexpr float thinnestHalfWidth = 1.0f;

bool onMiddleLine(const FloatImage& field, int col, int row) {
    const float here = field.data[pixelIndex(field.width, col, row)];
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (field.data[pixelIndex(field.width, col + dx, row + dy)] > here) return false;
    return true;
}

}  // namespace

int32_t addDetailStones(Mosaic& mosaic) {
    const FloatImage& field = *mosaic.distance;
    const float spacing = stoneSpacing(mosaic);
    const float thin = thinPartSpacings * spacing;
    // The stones so far: one pixel of the middle lines per cell of a spacing keeps
    // the search for a detail stone's neighbours short.
    struct Detail {
        Point2 at;
        float half;
    };
    std::vector<Detail> details;
    const int cellsAcross = std::max(1, static_cast<int>(std::ceil(field.width / spacing)));
    const int cellsUp = std::max(1, static_cast<int>(std::ceil(field.height / spacing)));
    std::vector<std::vector<int32_t>> cells(static_cast<std::size_t>(cellsAcross) * cellsUp);
    auto cellOf = [&](Point2 p) {
        const int cx = std::clamp(static_cast<int>(p.x / spacing), 0, cellsAcross - 1);
        const int cy = std::clamp(static_cast<int>(p.y / spacing), 0, cellsUp - 1);
        return std::pair{cx, cy};
    };
    // The frame's rows and columns hold no distance of their own.
    for (int row = 1; row + 1 < field.height; ++row)
        for (int col = 1; col + 1 < field.width; ++col) {
            const float half = field.data[pixelIndex(field.width, col, row)];
            if (half >= thin || half < thinnestHalfWidth || !onMiddleLine(field, col, row))
                continue;
            const Point2 at{static_cast<float>(col) + 0.5f, static_cast<float>(row) + 0.5f};
            // A stone about as long as the part is wide, at least three pixels.
            const float apart = std::max(3.0f, 2.5f * half);
            const auto [cx, cy] = cellOf(at);
            bool near = false;
            for (int y = std::max(0, cy - 1); y <= std::min(cellsUp - 1, cy + 1) && !near; ++y)
                for (int x = std::max(0, cx - 1); x <= std::min(cellsAcross - 1, cx + 1); ++x) {
                    for (int32_t k : cells[static_cast<std::size_t>(y) * cellsAcross + x])
                        if (length(details[k].at - at) < std::max(apart, 2.5f * details[k].half)) {
                            near = true;
                            break;
                        }
                    if (near) break;
                }
            if (near) continue;
            cells[static_cast<std::size_t>(cy) * cellsAcross + cx].push_back(
                static_cast<int32_t>(details.size()));
            details.push_back({at, half});
        }
    const float stoneHalf = mosaic.stones.empty() ? 0.5f * spacing : mosaic.stones[0].half.y;
    // Never past the stones a label render tells apart.
    const auto room =
        static_cast<std::size_t>(std::max<int64_t>(0, maxStoneCount - mosaic.stoneCount));
    if (details.size() > room) details.resize(room);
    for (const Detail& d : details) {
        Stone stone;
        stone.reach = mosaic.stones.empty() ? 200.0f : mosaic.stones[0].reach;
        const float width = std::min(stoneHalf, d.half);
        stone.aspect = 1.25f;
        stone.half = {width * stone.aspect, width};
        mosaic.seeds.push_back(d.at);
        mosaic.pixelCounts.push_back(0);
        mosaic.stones.push_back(stone);
    }
    const auto added = static_cast<int32_t>(details.size());
    if (mosaic.spacingCount == 0) mosaic.spacingCount = mosaic.stoneCount;
    mosaic.stoneCount += added;
    return added;
}
