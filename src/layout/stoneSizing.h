// Stone sizes that follow from something else: a real spacing on a pavement of a
// real width, or the narrowest stroke of the picture.
#pragma once

#include <cstdint>
#include <optional>

// The spacing of the stones in pixels is about twice the stone size: a stone
// count of width x height / (4 size^2) leaves each stone a square of side 2 x size.
constexpr double spacingPerStoneSize = 2.0;

// The stone size in pixels that gives stones spacingMetres apart on a pavement
// pavementWidthMetres wide drawn from a picture pictureWidth pixels wide.
double stoneSizeForSpacing(int32_t pictureWidth, double pavementWidthMetres, double spacingMetres);

// The smallest stone size at which a width x height picture stays within the stone
// ceiling.
float smallestSizeWithinCeiling(int32_t width, int32_t height);

// The size that makes a stroke strokeWidth pixels wide at least two stone spacings
// wide, never above the default size and never past the stone ceiling; the default
// size when the picture has no stroke that matters.
float stoneSizeForStroke(int32_t width, int32_t height, std::optional<float> strokeWidth);
