// The edge distance field: seeds beside every boundary between two colours (black and
// white by the red byte, or two colour regions), then chamfer sweeps (weights 1 and
// 1.414) in place until a pair of sweeps changes nothing, in bands of rows on the
// threads. Also the clamped read and the Sobel gradient used on the field.
#include "image/edgeDistance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "image/largeBuffer.h"
#include "threads/workers.h"

namespace {

constexpr double straightStep = 1.0;
constexpr double diagonalStep = 1.414;
constexpr float edgeSeed = 0.5f;      // the shared pixel edge lies half a pixel away
constexpr float cornerSeed = 0.707f;  // only a shared corner: about half a diagonal

// The sum is formed in double and stored as the nearest float, which is what makes the
// finished field the same whatever order the sweeps visit the pixels in. For the
// straight step the float sum is that same number: a float plus one is exact in double.
inline float diagonalFrom(float neighbour) {
    return static_cast<float>(static_cast<double>(neighbour) + diagonalStep);
}
inline float straightFrom(float neighbour) {
    return neighbour + static_cast<float>(straightStep);
}

// The seed value of an interior pixel, or the far value when no neighbour differs in
// colour; below, here and above are three rows of one colour a pixel.
inline float seedValue(const uint8_t* below, const uint8_t* here, const uint8_t* above, int col,
                       float far) {
    const uint8_t colour = here[col];
    if (below[col] != colour || above[col] != colour || here[col - 1] != colour ||
        here[col + 1] != colour)
        return edgeSeed;
    if (below[col - 1] != colour || above[col + 1] != colour || above[col - 1] != colour ||
        below[col + 1] != colour)
        return cornerSeed;
    return far;
}

// When each row last changed, and when each was last swept in either direction, by
// the number of the sweep. A row needs a sweep only if it, or the row the sweep comes
// from, changed since it was last swept that way; otherwise it would come out as it is.
struct SweepLog {
    int sweep = 0;  // 0 is the seeding, which changed every row
    std::vector<int> changed, upward, downward;
};

SweepLog freshLog(int rows) {
    const auto count = static_cast<std::size_t>(rows);
    return {0, std::vector<int>(count, 0), std::vector<int>(count, -1),
            std::vector<int>(count, -1)};
}

// The rows a sweep passes over, 1 to count, between two rows it reads and never
// writes: row 0 below them and row count + 1 above. For the whole picture those are
// its first and last rows; for a band of it, copies of its neighbours' rows.
struct SweptRows {
    float* first;  // row 1; the others follow it, width apart
    const float* below;
    const float* above;
    int count;
    int width;
    float* at(int row) const {
        return first + static_cast<std::ptrdiff_t>(row - 1) * static_cast<std::ptrdiff_t>(width);
    }
    const float* from(int row) const {
        if (row == 0) return below;
        if (row == count + 1) return above;
        return at(row);
    }
};

// One sweep over the rows, from the row next to the first one: each pixel takes the
// least of its value, the three steps from the row before (a loop with no dependence
// between pixels) and then the step from the pixel before it in the row. That last
// step chains pixel to pixel, but it seldom lowers a value once the field has
// settled, so the branch that takes it is well predicted.
// Returns whether any pixel changed.
template <int rowStep, int colStep>
bool sweep(const SweptRows& rows, std::vector<float>& lowered, SweepLog& log) {
    const int w = rows.width;
    const int firstRow = rowStep > 0 ? 1 : rows.count, endRow = rowStep > 0 ? rows.count + 1 : 0;
    const int firstCol = colStep > 0 ? 1 : w - 2, endCol = colStep > 0 ? w - 1 : 0;
    std::vector<int>& swept = rowStep > 0 ? log.upward : log.downward;
    const int now = ++log.sweep;
    bool changed = false;
    for (int row = firstRow; row != endRow; row += rowStep) {
        if (log.changed[row] <= swept[row] && log.changed[row - rowStep] <= swept[row]) continue;
        swept[row] = now;
        float* here = rows.at(row);
        const float* before = rows.from(row - rowStep);
        float* low = lowered.data();
        for (int col = 1; col < w - 1; ++col)
            low[col] = std::min({here[col], diagonalFrom(before[col - 1]),
                                 straightFrom(before[col]), diagonalFrom(before[col + 1])});
        bool rowChanged = false;
        for (int col = firstCol; col != endCol; col += colStep) {
            float value = low[col];
            const float fromPrevious = straightFrom(here[col - colStep]);
            if (fromPrevious < value) value = fromPrevious;
            rowChanged |= value < here[col];
            here[col] = value;
        }
        if (rowChanged) log.changed[row] = now;
        changed |= rowChanged;
    }
    return changed;
}

// Pairs of sweeps until a pair changes nothing. One pair settles every path that is
// monotone in both directions, which cheapest chamfer paths are, up to rounding: each
// step rounds, so the order of a path's steps still matters in the last bits, and a
// few more pairs pass over the rows that can still change.
void settle(const SweptRows& rows, std::vector<float>& lowered, SweepLog& log) {
    bool changed;
    do {
        changed = sweep<1, 1>(rows, lowered, log);
        changed |= sweep<-1, -1>(rows, lowered, log);
    } while (changed);
}

// A band of the picture's interior rows, settled on a thread of its own against
// copies of the rows either side of it.
struct Band {
    int begin = 0, end = 0;  // the picture's rows
    std::vector<float> below, above;
    std::vector<float> lowered;
    SweepLog log;
};

// Takes in the neighbour's row if it has changed since it was copied, and has the
// band's next sweeps pass from it; says whether it had.
bool refresh(std::vector<float>& copy, const float* row, SweepLog& log, int index) {
    if (std::equal(copy.begin(), copy.end(), row)) return false;
    std::copy(row, row + copy.size(), copy.begin());
    log.changed[index] = ++log.sweep;
    return true;
}

// The rows at least a band holds: with fewer, the bands would wait on each other
// more than they settle.
constexpr int leastBandRows = 128;

// The settled field is the largest one at or below the seeds in which no pixel can be
// lowered by a step from a neighbour: values only ever fall, so any order of the same
// steps that goes on until none lowers a pixel ends in that field, bit for bit. So the
// bands settle apart, each against the rows its neighbours had when it began, then
// take in the rows that changed and settle again, until no band's border row changes:
// the field the sweeps give on one thread.
void settleField(FloatImage& field) {
    const int w = field.width, h = field.height;
    const int interior = h - 2;
    const int bands = std::min(workerCount(), interior / leastBandRows);
    float* data = field.data.data();
    auto rowOf = [&](int row) { return data + pixelIndex(w, 0, row); };
    if (bands < 2) {
        std::vector<float> lowered(static_cast<std::size_t>(w));
        SweepLog log = freshLog(h);
        settle({rowOf(1), rowOf(0), rowOf(h - 1), interior, w}, lowered, log);
        return;
    }
    std::vector<Band> parts(static_cast<std::size_t>(bands));
    for (int b = 0; b < bands; ++b) {
        Band& band = parts[b];
        band.begin = 1 + static_cast<int>(static_cast<int64_t>(interior) * b / bands);
        band.end = 1 + static_cast<int>(static_cast<int64_t>(interior) * (b + 1) / bands);
        band.below.assign(rowOf(band.begin - 1), rowOf(band.begin - 1) + w);
        band.above.assign(rowOf(band.end), rowOf(band.end) + w);
        band.lowered.resize(static_cast<std::size_t>(w));
        band.log = freshLog(band.end - band.begin + 2);
    }
    bool changed = true;
    while (changed) {
        parallelFor(bands, 1, [&](int64_t b) {
            Band& band = parts[b];
            settle(
                {rowOf(band.begin), band.below.data(), band.above.data(), band.end - band.begin, w},
                band.lowered, band.log);
        });
        changed = false;
        for (Band& band : parts) {
            changed |= refresh(band.below, rowOf(band.begin - 1), band.log, 0);
            changed |= refresh(band.above, rowOf(band.end), band.log, band.end - band.begin + 1);
        }
    }
}

// colourRow(row, out) writes one colour a pixel for a row of the picture.
template <typename ColourRow>
void computeField(FloatImage& field, int32_t width, int32_t height, const ColourRow& colourRow) {
    // The far value is the pixel count as an unsigned 32-bit number: longer than any
    // path through the interior, so it survives only where there is no seed at all.
    const float far =
        static_cast<float>(static_cast<uint32_t>(width) * static_cast<uint32_t>(height));
    field.width = width;
    field.height = height;
    assignLarge(field.data, pixelIndex(width, 0, height), far);
    if (width < 3 || height < 3) return;

    // Each pixel's seed is its own, so the rows are seeded in bands on the threads,
    // each band with three rows of colours at a time, turned as it moves up.
    const int interior = height - 2;
    shareWork(interior, 64, [&](ChunkCounter& counter) {
        std::vector<uint8_t> colours(3 * static_cast<std::size_t>(width));
        int64_t begin = 0, end = 0;
        while (counter.take(begin, end)) {
            uint8_t* rows[3] = {colours.data(), colours.data() + width, colours.data() + 2 * width};
            const int first = 1 + static_cast<int>(begin), last = 1 + static_cast<int>(end);
            colourRow(first - 1, rows[0]);
            colourRow(first, rows[1]);
            for (int row = first; row < last; ++row) {
                colourRow(row + 1, rows[2]);
                float* out = field.data.data() + pixelIndex(width, 0, row);
                for (int col = 1; col < width - 1; ++col)
                    out[col] = seedValue(rows[0], rows[1], rows[2], col, far);
                std::rotate(rows, rows + 1, rows + 3);
            }
        }
    });

    settleField(field);
}

}  // namespace

void computeEdgeDistance(FloatImage& field, const RgbImage& source) {
    computeField(field, source.width, source.height, [&](int row, uint8_t* out) {
        for (int col = 0; col < source.width; ++col) out[col] = isWhite(source, col, row);
    });
}

void computeEdgeDistance(FloatImage& field, const ColourRegions& regions) {
    computeField(field, regions.width, regions.height, [&](int row, uint8_t* out) {
        std::copy_n(regions.index.data() + pixelIndex(regions.width, 0, row), regions.width, out);
    });
}

FloatImage makeEdgeDistance(const RgbImage& source) {
    FloatImage field;
    computeEdgeDistance(field, source);
    return field;
}

FloatImage makeEdgeDistance(const ColourRegions& regions) {
    FloatImage field;
    computeEdgeDistance(field, regions);
    return field;
}

FloatImage makeEdgeDistance(const RgbImage& source, const std::optional<ColourRegions>& colours) {
    return colours ? makeEdgeDistance(*colours) : makeEdgeDistance(source);
}
