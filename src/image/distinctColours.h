// The distinct colours of a picture, each once with its pixel count, and the lookup
// from any pixel's colour to its place among them: the colour map then needs to
// place each colour once, not each pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "image/Image.h"

struct DistinctColours {
    std::vector<uint32_t> rgb;     // 0xRRGGBB, ascending
    std::vector<uint32_t> pixels;  // how many pixels have each
    // Where each colour stands: one bit per 24-bit colour, and the count of colours
    // present before each 64-bit word of it.
    std::vector<uint64_t> present;
    std::vector<uint32_t> before;
};

inline uint32_t rgbAt(const RgbImage& picture, std::size_t pixel) {
    const uint8_t* p = &picture.data[3 * pixel];
    return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}

DistinctColours distinctColours(const RgbImage& picture);

// The place in rgb of a colour that the picture has.
inline uint32_t placeOf(const DistinctColours& colours, uint32_t rgb) {
    uint64_t word = colours.present[rgb >> 6];
    uint64_t lower = word & ((uint64_t{1} << (rgb & 63)) - 1);
    return colours.before[rgb >> 6] + static_cast<uint32_t>(__builtin_popcountll(lower));
}
