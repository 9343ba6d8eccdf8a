// Sizes are floats on the way into the mosaic, as --stone-size gives them; the
// ceiling is checked with the same count the scatter makes.
#include "layout/stoneSizing.h"

#include <algorithm>
#include <cmath>

#include "image/loadImage.h"
#include "image/resample.h"
#include "layout/scatterStones.h"

double stoneSizeForSpacing(int32_t pictureWidth, double pavementWidthMetres, double spacingMetres) {
    double spacingPixels = spacingMetres * static_cast<double>(pictureWidth) / pavementWidthMetres;
    return spacingPixels / spacingPerStoneSize;
}

int wholeStoneFactor(double stoneSize) {
    const double spacing = spacingPerStoneSize * stoneSize;
    // Rounding must not ask one more factor of a spacing that is exactly a divisor.
    const double needed = std::ceil(wholeStoneSpacing / spacing - 1e-9);
    const int bySpacing = needed > 1e6 ? 1'000'000 : std::max(1, static_cast<int>(needed));
    return std::max(bySpacing, resampleFactorFor(static_cast<float>(stoneSize)));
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

int largestResampleFactor(int32_t width, int32_t height, int32_t maxSide, int64_t maxPixels) {
    for (int factor = maxResampleFactor; factor > 1; --factor) {
        const int64_t w = static_cast<int64_t>(width) * factor,
                      h = static_cast<int64_t>(height) * factor;
        if (w <= maxSide && h <= maxSide && w * h <= maxPixels) return factor;
    }
    return 1;
}

float finestSizeForFactor(int factor) {
    float size = finestStoneWithoutResampling / static_cast<float>(factor);
    while (resampleFactorFor(size) > factor) size = std::nextafter(size, INFINITY);
    return size;
}

StrokeSize stoneSizeForStroke(int32_t width, int32_t height, std::optional<float> strokeWidth,
                              int32_t maxResampledSide, int64_t maxResampledPixels) {
    if (!strokeWidth) return {defaultStoneSize, SizeLimit::largest};
    // Two spacings across the stroke: stroke = 2 x 2 x size.
    StrokeSize chosen{*strokeWidth / static_cast<float>(2.0 * spacingPerStoneSize)};
    auto atLeast = [&chosen](float bound, SizeLimit limit) {
        if (chosen.size < bound) chosen = {bound, limit};
    };
    if (chosen.size > defaultStoneSize) chosen = {defaultStoneSize, SizeLimit::largest};
    atLeast(finestStoneSize, SizeLimit::finest);
    atLeast(finestSizeForFactor(
                largestResampleFactor(width, height, maxResampledSide, maxResampledPixels)),
            SizeLimit::resampling);
    atLeast(smallestSizeWithinCeiling(width, height), SizeLimit::ceiling);
    // The scatter counts the stones on the resampled picture, where the size's
    // rounding may add one: step up until that count is within the ceiling too.
    for (;;) {
        const int factor = resampleFactorFor(chosen.size);
        const float resampled = chosen.size * static_cast<float>(factor);
        if (stoneCountFor(width * factor, height * factor, resampled) <= maxStoneCount) break;
        chosen = {std::nextafter(chosen.size, INFINITY), SizeLimit::ceiling};
    }
    return chosen;
}

float stoneSizeForStroke(int32_t width, int32_t height, std::optional<float> strokeWidth) {
    return stoneSizeForStroke(width, height, strokeWidth, maxImageSide, maxImagePixels).size;
}
