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
// Two detail stones lie at least this many half widths of the part apart along it,
// and at least so many pixels.
constexpr float apartPerHalfWidth = 2.5f;
constexpr float minimumApart = 3.0f;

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
    // The stones so far, listed by cells as wide as the farthest two may need to be
    // apart, so that a new one looks at its own cell and the next ones only: a list
    // a cell (its first stone, each stone's next), 4 bytes a cell at a million stones.
    struct Detail {
        Point2 at;
        float half;
        int32_t next;
    };
    std::vector<Detail> details;
    const float side = std::max(minimumApart, apartPerHalfWidth * thin);
    const int cellsAcross = std::max(1, static_cast<int>(std::ceil(field.width / side)));
    const int cellsUp = std::max(1, static_cast<int>(std::ceil(field.height / side)));
    std::vector<int32_t> firstIn(static_cast<std::size_t>(cellsAcross) * cellsUp, -1);
    auto cellOf = [&](Point2 p) {
        const int cx = std::clamp(static_cast<int>(p.x / side), 0, cellsAcross - 1);
        const int cy = std::clamp(static_cast<int>(p.y / side), 0, cellsUp - 1);
        return std::pair{cx, cy};
    };
    auto roomFor = [&](Point2 at, float apart) {
        const auto [cx, cy] = cellOf(at);
        for (int y = std::max(0, cy - 1); y <= std::min(cellsUp - 1, cy + 1); ++y)
            for (int x = std::max(0, cx - 1); x <= std::min(cellsAcross - 1, cx + 1); ++x)
                for (int32_t k = firstIn[static_cast<std::size_t>(y) * cellsAcross + x]; k >= 0;
                     k = details[k].next)
                    if (length(details[k].at - at) <
                        std::max(apart, apartPerHalfWidth * details[k].half))
                        return false;
        return true;
    };
    // The frame's rows and columns hold no distance of their own.
    for (int row = 1; row + 1 < field.height; ++row)
        for (int col = 1; col + 1 < field.width; ++col) {
            const float half = field.data[pixelIndex(field.width, col, row)];
            if (half >= thin || half < thinnestHalfWidth || !onMiddleLine(field, col, row))
                continue;
            const Point2 at{static_cast<float>(col) + 0.5f, static_cast<float>(row) + 0.5f};
            // A stone a little longer than the part is wide.
            if (!roomFor(at, std::max(minimumApart, apartPerHalfWidth * half))) continue;
            const auto [cx, cy] = cellOf(at);
            int32_t& first = firstIn[static_cast<std::size_t>(cy) * cellsAcross + cx];
            details.push_back({at, half, first});
            first = static_cast<int32_t>(details.size()) - 1;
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
