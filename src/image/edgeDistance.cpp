// The edge distance field: seeds beside every boundary between two colours (black and
// white by the red byte, or two colour regions), then chamfer sweeps (weights 1 and
// 1.414) in place until a pair of sweeps changes nothing. Also the clamped read and the
// Sobel gradient used on the field.
#include "image/edgeDistance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "image/largeBuffer.h"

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

// One sweep over the interior rows, from the row next to the first one: each pixel
// takes the least of its value, the three steps from the row before (a loop with no
// dependence between pixels) and then the step from the pixel before it in the row.
// That last step chains pixel to pixel, but it seldom lowers a value once the field
// has settled, so the branch that takes it is well predicted.
// Returns whether any pixel changed.
template <int rowStep, int colStep>
bool sweep(FloatImage& field, std::vector<float>& lowered, SweepLog& log) {
    const int w = field.width, h = field.height;
    const int firstRow = rowStep > 0 ? 1 : h - 2, endRow = rowStep > 0 ? h - 1 : 0;
    const int firstCol = colStep > 0 ? 1 : w - 2, endCol = colStep > 0 ? w - 1 : 0;
    std::vector<int>& swept = rowStep > 0 ? log.upward : log.downward;
    const int now = ++log.sweep;
    bool changed = false;
    for (int row = firstRow; row != endRow; row += rowStep) {
        if (log.changed[row] <= swept[row] && log.changed[row - rowStep] <= swept[row]) continue;
        swept[row] = now;
        float* here = field.data.data() + pixelIndex(w, 0, row);
        const float* before = field.data.data() + pixelIndex(w, 0, row - rowStep);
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

    // Three rows of colours at a time, turned as the seeding moves up the picture.
    std::vector<uint8_t> colours(3 * static_cast<std::size_t>(width));
    uint8_t* rows[3] = {colours.data(), colours.data() + width, colours.data() + 2 * width};
    colourRow(0, rows[0]);
    colourRow(1, rows[1]);
    for (int row = 1; row < height - 1; ++row) {
        colourRow(row + 1, rows[2]);
        float* out = field.data.data() + pixelIndex(width, 0, row);
        for (int col = 1; col < width - 1; ++col)
            out[col] = seedValue(rows[0], rows[1], rows[2], col, far);
        std::rotate(rows, rows + 1, rows + 3);
    }

    // One pair settles every path that is monotone in both directions, which cheapest
    // chamfer paths are, up to rounding: each step rounds, so the order of a path's
    // steps still matters in the last bits, and a few more pairs pass over the rows
    // that can still change until a pair changes nothing.
    std::vector<float> lowered(static_cast<std::size_t>(width));
    const auto rowCount = static_cast<std::size_t>(height);
    SweepLog log{0, std::vector<int>(rowCount, 0), std::vector<int>(rowCount, -1),
                 std::vector<int>(rowCount, -1)};
    bool changed;
    do {
        changed = sweep<1, 1>(field, lowered, log);
        changed |= sweep<-1, -1>(field, lowered, log);
    } while (changed);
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

float sampleClamped(const FloatImage& field, int col, int row) {
    row = row < 0 ? 0 : (row > field.height - 1 ? field.height - 1 : row);
    col = col < 0 ? 0 : (col > field.width - 1 ? field.width - 1 : col);
    return field.data[pixelIndex(field.width, col, row)];
}

Point2 sobelGradient(const FloatImage& field, int col, int row) {
    if (!(row > 0 && col > 0 && row < field.height - 1 && col < field.width - 1)) return {};
    auto at = [&](int c, int r) {
        return static_cast<double>(field.data[pixelIndex(field.width, c, r)]);
    };
    double gx = (at(col + 1, row + 1) + 2 * at(col + 1, row) + at(col + 1, row - 1)) -
                (at(col - 1, row + 1) + 2 * at(col - 1, row) + at(col - 1, row - 1));
    double gy = (at(col - 1, row + 1) + 2 * at(col, row + 1) + at(col + 1, row + 1)) -
                (at(col - 1, row - 1) + 2 * at(col, row - 1) + at(col + 1, row - 1));
    return {static_cast<float>(gx), static_cast<float>(gy)};
}
