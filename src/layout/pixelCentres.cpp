// The pixel sums in bands of rows on the threads. A stone's sum must be taken in its
// own pixels' row order, so each stone belongs to one band, the one its seed lies in,
// and only that band's thread adds its pixels: it reads its own rows and a margin
// either side, wide enough for the stones that belong to it. A pixel of a stone whose
// band would not reach it sends the whole sum back to one thread, in row order.
#include "layout/pixelCentres.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include "threads/workers.h"

namespace {

// Adds the pixels of rows [rowBegin, rowEnd) to the stones that owned(id) accepts.
template <typename Owned>
void addRows(Mosaic& mosaic, int rowBegin, int rowEnd, const Owned& owned) {
    for (int row = rowBegin; row < rowEnd; ++row) {
        const int32_t* label = mosaic.labels.data() + pixelIndex(mosaic.width, 0, row);
        const float y = static_cast<float>(row) + 0.5f;
        for (int col = 0; col < mosaic.width; ++col) {
            const int32_t id = label[col];
            // The background and ids past the last stone name no stone.
            if (id >= mosaic.stoneCount || !owned(id, row)) continue;
            mosaic.seeds[id].x += static_cast<float>(col) + 0.5f;
            mosaic.seeds[id].y += y;
            ++mosaic.pixelCounts[id];
        }
    }
}

void clearSums(Mosaic& mosaic) {
    std::fill(mosaic.pixelCounts.begin(), mosaic.pixelCounts.end(), 0);
    std::fill(mosaic.seeds.begin(), mosaic.seeds.end(), Point2{});
}

// How far from its seed a stone's pixels may lie, in rows: its cell reaches little
// beyond its rectangle, and the rectangles lie a spacing apart.
int marginRows(const Mosaic& mosaic) {
    float widest = 0.0f;
    for (int32_t i = 0; i < mosaic.stoneCount; ++i) {
        const Point2 half = mosaic.stones[i].half;
        widest = std::max(widest, std::sqrt(dot(half, half)));
    }
    const float margin = 2.0f * widest + stoneSpacing(mosaic) + 2.0f;
    return margin < static_cast<float>(mosaic.height) ? static_cast<int>(std::ceil(margin))
                                                      : mosaic.height;
}

}  // namespace

void sumPixelCentres(Mosaic& mosaic) {
    // The seeds the labels were rendered from say which band each stone belongs to.
    const int margin = marginRows(mosaic);
    const int bandRows = std::max(64, 8 * margin);
    const int bands = (mosaic.height + bandRows - 1) / bandRows;
    if (bands < 2 || workerCount() < 2) {
        clearSums(mosaic);
        addRows(mosaic, 0, mosaic.height, [](int32_t, int) { return true; });
        return;
    }
    std::vector<int32_t> bandOf(static_cast<std::size_t>(mosaic.stoneCount));
    for (int32_t i = 0; i < mosaic.stoneCount; ++i) {
        const float y = mosaic.seeds[i].y;
        const int row = y >= 0.0f
                            ? static_cast<int>(std::min(y, static_cast<float>(mosaic.height - 1)))
                            : 0;  // also NaN
        bandOf[i] = row / bandRows;
    }
    clearSums(mosaic);
    std::atomic<bool> missed{false};
    parallelFor(bands, 1, [&](int64_t b) {
        const auto band = static_cast<int32_t>(b);
        const int coreBegin = band * bandRows;
        const int coreEnd = std::min(mosaic.height, coreBegin + bandRows);
        const int rowBegin = std::max(0, coreBegin - margin);
        const int rowEnd = std::min(mosaic.height, coreEnd + margin);
        addRows(mosaic, rowBegin, rowEnd, [&](int32_t id, int row) {
            const int32_t owner = bandOf[id];
            if (owner == band) return true;
            // Every pixel lies in one band's own rows, so each is checked once.
            if (row >= coreBegin && row < coreEnd &&
                (row < owner * bandRows - margin || row >= (owner + 1) * bandRows + margin))
                missed.store(true, std::memory_order_relaxed);
            return false;
        });
    });
    if (!missed.load()) return;
    clearSums(mosaic);
    addRows(mosaic, 0, mosaic.height, [](int32_t, int) { return true; });
}
