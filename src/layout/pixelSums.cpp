// The pixel sums, by runs of one id along each row and in integers, in bands of rows
// on the threads. Each centre is an odd number of units, and a float32 holds every
// whole number below 2^24 exactly, so a stone whose doubled sum stays below that had
// every partial sum exact in float: its sum in any order is the one the row order
// gives. Only a stone past it (one of a few pixels far out on a huge picture, or a
// very large stone) is summed again in float32, in row order, as the rounding of
// those sums decides where it lands.
#include "layout/pixelSums.h"

#include <algorithm>
#include <cstddef>

#include "threads/workers.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Below this a doubled sum is a whole number of units that a float32 holds.
constexpr int64_t exactBelow = int64_t{1} << 24;
// Rows a band holds at least: thinner ones would cost more to add up than they save.
constexpr int32_t minimumBandRows = 64;

// The bits of the columns [first, first + 64) where a run of one id begins: the
// label differs from the one before it. Column 0 of a row and columns past the row
// are left out.
uint64_t runStarts(const int32_t* label, int32_t width, int32_t first) {
    uint64_t bits = 0;
    int32_t col = std::max(first, 1);
#if defined(__SSE2__)
    for (; col + 4 <= width && col + 4 <= first + 64; col += 4) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(label + col));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(label + col - 1));
        const auto same =
            static_cast<uint64_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(here, before))));
        bits |= (~same & 0xfu) << (col - first);
    }
#endif
    for (; col < width && col < first + 64; ++col)
        bits |= static_cast<uint64_t>(label[col] != label[col - 1]) << (col - first);
    return bits;
}

// The run [begin, end) of one row: its centres sum to (end - begin)(end + begin) units
// across and (end - begin)(2 row + 1) up.
struct RunSums {
    int64_t* doubledX;
    int64_t* doubledY;
    int32_t* counts;
    int32_t stoneCount;
    void add(int32_t id, int32_t begin, int32_t end, int64_t doubledRow) const {
        // The background and ids past the last stone name no stone.
        if (id >= stoneCount || id < 0) return;
        const int64_t length = end - begin;
        doubledX[id] += length * (static_cast<int64_t>(end) + begin);
        doubledY[id] += length * doubledRow;
        counts[id] += static_cast<int32_t>(length);
    }
};

// Rows [rowBegin, rowEnd).
void sumRuns(std::span<const int32_t> labels, int32_t width, int32_t rowBegin, int32_t rowEnd,
             const RunSums& sums) {
    for (int32_t row = rowBegin; row < rowEnd; ++row) {
        const int32_t* label = labels.data() + static_cast<std::size_t>(row) * width;
        const int64_t doubledRow = 2 * static_cast<int64_t>(row) + 1;
        int32_t begin = 0;
        for (int32_t first = 0; first < width; first += 64) {
            for (uint64_t bits = runStarts(label, width, first); bits != 0; bits &= bits - 1) {
                const int32_t start = first + __builtin_ctzll(bits);
                sums.add(label[begin], begin, start, doubledRow);
                begin = start;
            }
        }
        if (width > 0) sums.add(label[begin], begin, width, doubledRow);
    }
}

// The stones marked inexact summed again in float32, pixel by pixel in row order.
void sumInFloat(std::span<const int32_t> labels, int32_t width, int32_t height, int32_t stoneCount,
                float unit, const std::vector<char>& inexact, std::span<Point2> seeds) {
    for (int32_t row = 0; row < height; ++row) {
        const int32_t* label = labels.data() + static_cast<std::size_t>(row) * width;
        const float y = static_cast<float>(2 * row + 1) * unit;
        for (int32_t col = 0; col < width; ++col) {
            const int32_t id = label[col];
            if (id >= stoneCount || id < 0 || !inexact[id]) continue;
            seeds[id].x += static_cast<float>(2 * col + 1) * unit;
            seeds[id].y += y;
        }
    }
}

// Whole numbers add in any order, so the rows may be shared out in bands, each
// summed into sums of its own and the bands added up after. A band's sums take 20
// bytes a stone: as many bands as threads, but no more than take a byte a pixel.
int bandCount(int32_t stoneCount, int32_t width, int32_t height) {
    const auto pixels = static_cast<int64_t>(width) * height;
    int bands = std::min(workerCount(), std::max(1, height / minimumBandRows));
    while (bands > 1 && int64_t{bands} * stoneCount * 20 > pixels) --bands;
    return bands;
}

void sumBands(std::span<const int32_t> labels, int32_t width, int32_t height, int32_t stoneCount,
              std::span<int32_t> counts, PixelSumScratch& scratch) {
    const auto stones = static_cast<std::size_t>(stoneCount);
    const int bands = bandCount(stoneCount, width, height);
    scratch.bands.resize(static_cast<std::size_t>(bands));
    shareWork(bands, 1, [&](ChunkCounter& counter) {
        int64_t band = 0, end = 0;
        while (counter.take(band, end)) {
            BandSums& sums = scratch.bands[band];
            sums.doubledX.assign(stones, 0);
            sums.doubledY.assign(stones, 0);
            sums.counts.assign(stones, 0);
            const auto rowBegin = static_cast<int32_t>(height * band / bands);
            const auto rowEnd = static_cast<int32_t>(height * (band + 1) / bands);
            sumRuns(labels, width, rowBegin, rowEnd,
                    RunSums{sums.doubledX.data(), sums.doubledY.data(), sums.counts.data(),
                            stoneCount});
        }
    });
    std::fill(counts.begin(), counts.end(), 0);
    BandSums& total = scratch.bands[0];
    for (std::size_t b = 1; b < scratch.bands.size(); ++b) {
        const BandSums& sums = scratch.bands[b];
        for (std::size_t i = 0; i < stones; ++i) {
            total.doubledX[i] += sums.doubledX[i];
            total.doubledY[i] += sums.doubledY[i];
            total.counts[i] += sums.counts[i];
        }
    }
    std::copy(total.counts.begin(), total.counts.end(), counts.begin());
}

}  // namespace

void sumLabelPixels(std::span<const int32_t> labels, int32_t width, int32_t height,
                    int32_t stoneCount, float unit, std::span<Point2> seeds,
                    std::span<int32_t> counts, PixelSumScratch& scratch) {
    const auto stones = static_cast<std::size_t>(stoneCount);
    sumBands(labels, width, height, stoneCount, counts, scratch);
    std::fill(seeds.begin() + stoneCount, seeds.end(), Point2{});
    const BandSums& total = scratch.bands[0];
    bool anyInexact = false;
    scratch.inexact.assign(stones, 0);
    for (std::size_t i = 0; i < stones; ++i) {
        const int64_t x = total.doubledX[i], y = total.doubledY[i];
        if (x < exactBelow && y < exactBelow) {
            seeds[i] = Point2{static_cast<float>(x) * unit, static_cast<float>(y) * unit};
        } else {
            seeds[i] = Point2{};
            scratch.inexact[i] = 1;
            anyInexact = true;
        }
    }
    if (anyInexact) sumInFloat(labels, width, height, stoneCount, unit, scratch.inexact, seeds);
}
