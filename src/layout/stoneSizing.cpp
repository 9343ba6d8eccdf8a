// Sizes are floats on the way into the mosaic, as --stone-size gives them; the
// ceiling is checked with the same count the scatter makes.
#include "layout/stoneSizing.h"

#include <algorithm>
#include <cmath>

#include "layout/scatterStones.h"

double stoneSizeForSpacing(int32_t pictureWidth, double pavementWidthMetres, double spacingMetres) {
    double spacingPixels = spacingMetres * static_cast<double>(pictureWidth) / pavementWidthMetres;
    return spacingPixels / spacingPerStoneSize;
}

float smallestSizeWithinCeiling(int32_t width, int32_t height) {
    double area = static_cast<double>(width) * static_cast<double>(height);
    float size = static_cast<float>(std::sqrt(area / (4.0 * static_cast<double>(maxStoneCount))));
    // The root is rounded, and the count truncated: step to the first float that the
    // count accepts.
    while (stoneCountFor(width, height, size) > maxStoneCount)
        size = std::nextafter(size, INFINITY);
    while (stoneCountFor(width, height, std::nextafter(size, 0.0f)) <= maxStoneCount)
        size = std::nextafter(size, 0.0f);
    return size;
}

float stoneSizeForStroke(int32_t width, int32_t height, std::optional<float> strokeWidth) {
    if (!strokeWidth) return defaultStoneSize;
    // Two spacings across the stroke: stroke = 2 x 2 x size.
    float size = *strokeWidth / static_cast<float>(2.0 * spacingPerStoneSize);
    size = std::min(size, defaultStoneSize);
    return std::max(size, smallestSizeWithinCeiling(width, height));
}
