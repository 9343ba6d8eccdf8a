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
#include <cstring>

#include "threads/workers.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Below this a doubled sum is a whole number of units that a float32 holds.
constexpr uint32_t exactBelow = uint32_t{1} << 24;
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

// Sums of doubled centres, in units, kept modulo 2^32: a stone's true sums are known
// from them while its count times the largest centre stays below that.
struct DoubledSums {
    uint32_t x, y;
};
static_assert(sizeof(DoubledSums) == sizeof(Point2), "a stone's sums fit in its seed's bytes");

// The run [begin, end) of one row: its centres sum to (end - begin)(end + begin) units
// across and (end - begin)(2 row + 1) up. The sums go into the bytes at sums, eight a
// stone: the first band's are the seeds' own, which take the finished sums after.
struct RunSums {
    unsigned char* sums;
    int32_t* counts;
    int32_t stoneCount;
    void add(int32_t id, int32_t begin, int32_t end, uint32_t doubledRow) const {
        // The background and ids past the last stone name no stone.
        if (id >= stoneCount || id < 0) return;
        const auto length = static_cast<uint32_t>(end - begin);
        DoubledSums at{};
        std::memcpy(&at, sums + 8 * static_cast<std::size_t>(id), sizeof at);
        at.x += length * static_cast<uint32_t>(end + begin);
        at.y += length * doubledRow;
        std::memcpy(sums + 8 * static_cast<std::size_t>(id), &at, sizeof at);
        counts[id] += static_cast<int32_t>(length);
    }
};

// Rows [rowBegin, rowEnd).
void sumRuns(std::span<const int32_t> labels, int32_t width, int32_t rowBegin, int32_t rowEnd,
             const RunSums& sums) {
    for (int32_t row = rowBegin; row < rowEnd; ++row) {
        const int32_t* label = labels.data() + static_cast<std::size_t>(row) * width;
        const auto doubledRow = static_cast<uint32_t>(2 * row + 1);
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
// summed into sums of its own and the bands added up after. The first band sums into
// the seeds and the counts themselves; each other one takes 12 bytes a stone: as many
// bands as threads, but no more than take a quarter of a byte a pixel.
int sumBandCount(int32_t stoneCount, int32_t width, int32_t height) {
    const auto pixels = static_cast<int64_t>(width) * height;
    int bands = std::min(workerCount(), std::max(1, height / minimumBandRows));
    while (bands > 1 && int64_t{bands - 1} * stoneCount * 12 * 4 > pixels) --bands;
    return bands;
}

// Each stone's doubled sums modulo 2^32 into the seeds' bytes, its count into counts.
void sumBands(std::span<const int32_t> labels, int32_t width, int32_t height, int32_t stoneCount,
              std::span<Point2> seeds, std::span<int32_t> counts, PixelSumScratch& scratch) {
    const auto stones = static_cast<std::size_t>(stoneCount);
    auto* own = reinterpret_cast<unsigned char*>(seeds.data());
    std::fill(seeds.begin(), seeds.end(), Point2{});
    std::fill(counts.begin(), counts.end(), 0);
    const int bands = sumBandCount(stoneCount, width, height);
    scratch.bands.resize(static_cast<std::size_t>(bands - 1));
    shareWork(bands, 1, [&](ChunkCounter& counter) {
        int64_t band = 0, end = 0;
        while (counter.take(band, end)) {
            RunSums sums{own, counts.data(), stoneCount};
            if (band > 0) {
                BandSums& kept = scratch.bands[band - 1];
                kept.sums.assign(8 * stones, 0);
                kept.counts.assign(stones, 0);
                sums = RunSums{kept.sums.data(), kept.counts.data(), stoneCount};
            }
            const auto rowBegin = static_cast<int32_t>(height * band / bands);
            const auto rowEnd = static_cast<int32_t>(height * (band + 1) / bands);
            sumRuns(labels, width, rowBegin, rowEnd, sums);
        }
    });
    for (const BandSums& kept : scratch.bands)
        for (std::size_t i = 0; i < stones; ++i) {
            DoubledSums total{}, more{};
            std::memcpy(&total, own + 8 * i, sizeof total);
            std::memcpy(&more, kept.sums.data() + 8 * i, sizeof more);
            total.x += more.x;
            total.y += more.y;
            std::memcpy(own + 8 * i, &total, sizeof total);
            counts[i] += kept.counts[i];
        }
}

// Whether a doubled sum of count centres, each below 2 side, is known from its value
// modulo 2^32 and below 2^24.
bool knownExactly(uint32_t sum, int32_t count, int32_t side) {
    const auto most = static_cast<uint64_t>(count) * (2 * static_cast<uint64_t>(side));
    return most <= (uint64_t{1} << 32) && sum < exactBelow;
}

}  // namespace

void sumLabelPixels(std::span<const int32_t> labels, int32_t width, int32_t height,
                    int32_t stoneCount, float unit, std::span<Point2> seeds,
                    std::span<int32_t> counts, PixelSumScratch& scratch) {
    const auto stones = static_cast<std::size_t>(stoneCount);
    sumBands(labels, width, height, stoneCount, seeds, counts, scratch);
    scratch.inexact.clear();
    for (std::size_t i = 0; i < stones; ++i) {
        DoubledSums sums{};
        std::memcpy(&sums, reinterpret_cast<const unsigned char*>(seeds.data()) + 8 * i,
                    sizeof sums);
        if (knownExactly(sums.x, counts[i], width) && knownExactly(sums.y, counts[i], height)) {
            seeds[i] = Point2{static_cast<float>(sums.x) * unit, static_cast<float>(sums.y) * unit};
        } else {
            if (scratch.inexact.empty()) scratch.inexact.assign(stones, 0);
            seeds[i] = Point2{};
            scratch.inexact[i] = 1;
        }
    }
    if (!scratch.inexact.empty())
        sumInFloat(labels, width, height, stoneCount, unit, scratch.inexact, seeds);
}
