// Resampling the picture up by a whole factor, so that stones finer than half a pixel
// of the picture still have label-image pixels to be drawn with: the mosaic is made
// on the larger picture and brought back to the picture's frame at the end.
#pragma once

#include <optional>

#include "image/Image.h"

// Stones below this size (in the picture's pixels) are laid on a resampled picture.
constexpr float finestStoneWithoutResampling = 0.5f;
// The finest stone the program lays, on a picture resampled by maxResampleFactor.
constexpr float finestStoneSize = 0.125f;
// The largest stone the program lays.
constexpr float largestStoneSize = 64.0f;
constexpr int maxResampleFactor = 4;

// The smallest factor (1 to 4) at which a stone of this size is at least half a pixel
// of the resampled picture: 1 from 0.5 up, 2 from 0.25, 3 from 1/6, 4 below.
int resampleFactorFor(float stoneSize);

// The picture factor times as wide and as high, each new pixel a blend of the four
// pixels around its centre (a triangle filter: bilinear). The blend never overshoots
// the values it lies between, so a threshold after it finds no halo along an edge to
// turn into a ghost stroke; and a black-and-white picture read by the red byte keeps
// its shapes, their corners rounded by a fraction of a pixel. Nothing when the
// imaging library fails.
std::optional<RgbImage> resamplePicture(const RgbImage& picture, int factor);

// The picture factor times as wide and as high, each pixel repeated: a colour picture
// keeps its colours, where a blend would add in-between colours along every edge for
// the colour reduction to find or map onto a third stone colour.
std::optional<RgbImage> repeatPixels(const RgbImage& picture, int factor);
