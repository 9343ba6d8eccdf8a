// Stone sizes that follow from something else: a real spacing on a pavement of a
// real width, or the narrowest stroke of the picture.
#pragma once

#include <cstdint>
#include <optional>

// The spacing of the stones in pixels is about twice the stone size: a stone
// count of width x height / (4 size^2) leaves each stone a square of side 2 x size.
constexpr double spacingPerStoneSize = 2.0;

// With real units the stones are laid on a picture with at least this many pixels
// from one stone to the next. Closer, stones lose every pixel of the label image in
// relaxation and the outlines cross and overlap more: at 8 pixels (the spacing of
// the default size) 3 stones in 1,000 end without an outline, at 4 pixels 20, at
// 2 pixels 110 (bench/realScale.sh).
constexpr double wholeStoneSpacing = 8.0;

// How many times a real-units run resamples its picture for stones of this size (in
// the picture's pixels): the smallest factor that sets them wholeStoneSpacing apart,
// and never less than stones below half a pixel ask.
int wholeStoneFactor(double stoneSize);

// The stone size in pixels that gives stones spacingMetres apart on a pavement
// pavementWidthMetres wide drawn from a picture pictureWidth pixels wide.
double stoneSizeForSpacing(int32_t pictureWidth, double pavementWidthMetres, double spacingMetres);

// The smallest stone size at which a width x height picture stays within the stone
// ceiling.
float smallestSizeWithinCeiling(int32_t width, int32_t height);

// What stopped a size chosen for a stroke short of what the stroke asks.
enum class SizeLimit {
    none,        // the stroke's own size
    largest,     // the default size: the stroke is wide, or there is none
    ceiling,     // the stone ceiling
    finest,      // the finest stone, on the picture resampled 4 times
    resampling,  // the largest resampled picture the program reads
};
struct StrokeSize {
    float size = 0.0f;
    SizeLimit limit = SizeLimit::none;
};

// The size that makes a stroke strokeWidth pixels wide at least two stone spacings
// wide, never above the default size; the default size when the picture has no stroke
// that matters. Never below the finest stone, nor past the stone ceiling counted as
// the scatter counts it on the resampled picture, nor finer than the largest
// resampled picture that the program reads (maxResampledSide, maxResampledPixels)
// allows.
StrokeSize stoneSizeForStroke(int32_t width, int32_t height, std::optional<float> strokeWidth,
                              int32_t maxResampledSide, int64_t maxResampledPixels);
// The same with the size of the largest picture the program reads.
float stoneSizeForStroke(int32_t width, int32_t height, std::optional<float> strokeWidth);

// The largest factor, up to maxResampleFactor, at which a width x height picture stays
// within maxSide and maxPixels (1 when none does).
int largestResampleFactor(int32_t width, int32_t height, int32_t maxSide, int64_t maxPixels);
// The smallest stone size that is laid on a picture resampled at most factor times.
float finestSizeForFactor(int factor);
