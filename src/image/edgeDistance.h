// The edge distance field: for every interior pixel the distance from its centre
// to the nearest boundary between two colours of the picture (black and white by the
// red byte, or two colour regions); plus the samplers other stages read it with, both
// taking the column before the row.
#pragma once

#include <optional>

#include "geometry/Point2.h"
#include "image/ColourRegions.h"
#include "image/Image.h"

// Fills field (already sized like source) from the red bytes of source.
void computeEdgeDistance(FloatImage& field, const RgbImage& source);

// The same from colour regions: a boundary wherever two region indices differ.
void computeEdgeDistance(FloatImage& field, const ColourRegions& regions);

// Convenience: a new field of the source's size, computed.
FloatImage makeEdgeDistance(const RgbImage& source);
FloatImage makeEdgeDistance(const ColourRegions& regions);
// The program's field: from the colour regions when there are, else from the red bytes.
FloatImage makeEdgeDistance(const RgbImage& source, const std::optional<ColourRegions>& colours);

// The value at (col, row), with col and row clamped into the field. Both readers are
// here, inline: relaxation reads them for every stone in every round.
inline float sampleClamped(const FloatImage& field, int col, int row) {
    row = row < 0 ? 0 : (row > field.height - 1 ? field.height - 1 : row);
    col = col < 0 ? 0 : (col > field.width - 1 ? field.width - 1 : col);
    return field.data[pixelIndex(field.width, col, row)];
}

// Unscaled 3x3 Sobel gradient toward growing values; (0, 0) on the border.
inline Point2 sobelGradient(const FloatImage& field, int col, int row) {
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
