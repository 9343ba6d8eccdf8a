// The edge distance field: seeds beside every boundary between two colours (black and
// white by the red byte, or two colour regions), then chamfer sweeps (weights 1 and
// 1.414) in place until a pair of sweeps changes nothing. Also the clamped read and the
// Sobel gradient used on the field.
#include "image/edgeDistance.h"

#include <cmath>
#include <cstddef>

namespace {

constexpr double straightStep = 1.0;
constexpr double diagonalStep = 1.414;
constexpr float edgeSeed = 0.5f;      // the shared pixel edge lies half a pixel away
constexpr float cornerSeed = 0.707f;  // only a shared corner: about half a diagonal

// The sum is formed in double and stored as the nearest float, which is what makes the
// finished field the same whatever order the sweeps visit the pixels in.
inline bool relax(float& value, float neighbour, double weight) {
    float candidate = static_cast<float>(static_cast<double>(neighbour) + weight);
    if (candidate < value) {
        value = candidate;
        return true;
    }
    return false;
}

// The seed value of an interior pixel, or the far value when no neighbour differs in
// colour; colourAt(col, row) names a pixel's colour.
template <typename ColourAt>
float seedValue(const ColourAt& colourAt, int col, int row, float far) {
    auto here = colourAt(col, row);
    if (colourAt(col, row - 1) != here || colourAt(col, row + 1) != here ||
        colourAt(col - 1, row) != here || colourAt(col + 1, row) != here)
        return edgeSeed;
    if (colourAt(col - 1, row - 1) != here || colourAt(col + 1, row + 1) != here ||
        colourAt(col - 1, row + 1) != here || colourAt(col + 1, row - 1) != here)
        return cornerSeed;
    return far;
}

// Rows upward, columns rightward; reads the neighbours this sweep has already visited.
std::size_t forwardSweep(FloatImage& field) {
    std::size_t changes = 0;
    const std::ptrdiff_t w = field.width;
    for (int row = 1; row < field.height - 1; ++row) {
        float* here = field.data.data() + pixelIndex(field.width, 0, row);
        const float* below = here - w;
        for (int col = 1; col < field.width - 1; ++col) {
            bool changed = relax(here[col], below[col - 1], diagonalStep);
            changed |= relax(here[col], below[col], straightStep);
            changed |= relax(here[col], below[col + 1], diagonalStep);
            changed |= relax(here[col], here[col - 1], straightStep);
            changes += changed;
        }
    }
    return changes;
}

// Rows downward, columns leftward; the mirror image of the forward sweep.
std::size_t backwardSweep(FloatImage& field) {
    std::size_t changes = 0;
    const std::ptrdiff_t w = field.width;
    for (int row = field.height - 2; row >= 1; --row) {
        float* here = field.data.data() + pixelIndex(field.width, 0, row);
        const float* above = here + w;
        for (int col = field.width - 2; col >= 1; --col) {
            bool changed = relax(here[col], above[col + 1], diagonalStep);
            changed |= relax(here[col], above[col], straightStep);
            changed |= relax(here[col], above[col - 1], diagonalStep);
            changed |= relax(here[col], here[col + 1], straightStep);
            changes += changed;
        }
    }
    return changes;
}

template <typename ColourAt>
void computeField(FloatImage& field, int32_t width, int32_t height, const ColourAt& colourAt) {
    // The far value is the pixel count as an unsigned 32-bit number: longer than any
    // path through the interior, so it survives only where there is no seed at all.
    const float far =
        static_cast<float>(static_cast<uint32_t>(width) * static_cast<uint32_t>(height));
    field.width = width;
    field.height = height;
    field.data.assign(pixelIndex(width, 0, height), far);

    for (int row = 1; row < height - 1; ++row)
        for (int col = 1; col < width - 1; ++col)
            field.data[pixelIndex(field.width, col, row)] = seedValue(colourAt, col, row, far);

    // One pair settles every path that is monotone in both directions, which cheapest
    // chamfer paths are; the pair after it finds nothing to change.
    std::size_t changes;
    do {
        changes = forwardSweep(field);
        changes += backwardSweep(field);
    } while (changes != 0);
}

}  // namespace

void computeEdgeDistance(FloatImage& field, const RgbImage& source) {
    computeField(field, source.width, source.height,
                 [&](int col, int row) { return isWhite(source, col, row); });
}

void computeEdgeDistance(FloatImage& field, const ColourRegions& regions) {
    const uint8_t* index = regions.index.data();
    computeField(field, regions.width, regions.height, [&, index](int col, int row) {
        return index[pixelIndex(regions.width, col, row)];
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
