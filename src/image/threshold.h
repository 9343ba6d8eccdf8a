// Black and white from a grey or colour picture (--threshold): each pixel's luminance
// cut at one level for the whole picture, given or found by Otsu's method, or at a
// level that follows the light around each pixel. The result has every channel 0 or
// 255, so that every later stage reads it as it reads a black-and-white picture.
#pragma once

#include <array>
#include <cstdint>

#include "image/Image.h"

enum class ThresholdMode {
    level,  // white above a given level
    otsu,   // white above the level Otsu's method finds in the luminance histogram
    local,  // white above the mean of a window around the pixel less an offset
};

struct ThresholdRequest {
    ThresholdMode mode = ThresholdMode::level;
    int level = 128;  // for ThresholdMode::level, 0 to 255
};

// Rec. 601 luma, 0 to 255, rounded: the weights the colour pavement orders its colours
// by, and the ones a grey photograph stored as RGB gives back unchanged (R = G = B).
inline uint8_t luminance(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<uint8_t>((299u * red + 587u * green + 114u * blue + 500u) / 1000u);
}

using LuminanceHistogram = std::array<uint64_t, 256>;
LuminanceHistogram luminanceHistogram(const RgbImage& picture);

// The level t that best splits the histogram into two classes, dark (<= t) and light
// (> t): the largest variance between their means. The lowest such level on a tie;
// 0 for a picture of one luminance.
int otsuLevel(const LuminanceHistogram& histogram);

// The local window is square, its side odd so that it centres on the pixel: an eighth
// of the picture's longer side (Bradley and Roth's rule), at least 15 pixels, never
// more than the shorter side. Large against the strokes of text or of a drawing, so
// that paper and ink both fall well inside it; small against the changes of the light
// across a page. It grows with the picture, so a picture resampled k times gets a
// window k times as wide, over the same part of the picture.
int localWindowSide(int32_t width, int32_t height);
// The local level is the window's mean less 8% of full scale: paper under even light
// stays white through its grain, ink under any light goes black. It is the rule of
// GraphicsMagick's local adaptive threshold (a test holds the two to one cut, pixels
// beyond the edges taken from the edges), computed here by running sums: the library
// adds up every window in each of three channels, which on a 2040 x 2040 picture is a
// fifth of the whole run, where running sums take a hundredth.
constexpr double localOffset = 0.08;

// The picture in black and white (every channel 0 or 255): white where the luminance
// is above the level.
RgbImage thresholdPicture(const RgbImage& picture, const ThresholdRequest& request);
