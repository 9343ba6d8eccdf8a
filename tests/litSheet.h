// A test picture for the threshold: a printed sheet photographed under a lamp at its
// right, whose ink is known pixel by pixel.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "image/Image.h"

// A printed sheet under a lamp at its right: bars and rings of ink 2 to 4 pixels wide
// on paper, the light falling from full at the right edge to 30% at the left, a
// little grain. Ink is where `ink` says.
struct LitSheet {
    RgbImage picture;
    std::vector<uint8_t> ink;
};

inline LitSheet gradientLitSheet(int width = 160, int height = 96) {
    LitSheet sheet{RgbImage{width, height, std::vector<uint8_t>(3 * pixelIndex(width, 0, height))},
                   std::vector<uint8_t>(pixelIndex(width, 0, height), 0)};
    unsigned grain = 7;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            const int band = col % 20;
            const double ring = std::hypot(col % 40 - 20.0, row % 48 - 24.0);
            const bool isInk = (row > 8 && row < 40 && band >= 6 && band < 6 + 2 + col / 60) ||
                               (row >= 48 && ring > 9.0 && ring < 12.0);
            const double light = 0.3 + 0.7 * col / (width - 1.0);
            grain = grain * 1103515245u + 12345u;
            const double value =
                255.0 * light * (isInk ? 0.12 : 0.85) + static_cast<double>(grain >> 16 & 7) - 3.5;
            const uint8_t grey = static_cast<uint8_t>(std::clamp(value, 0.0, 255.0));
            for (int c = 0; c < 3; ++c)
                sheet.picture.data[3 * pixelIndex(width, col, row) + c] = grey;
            sheet.ink[pixelIndex(width, col, row)] = isInk;
        }
    return sheet;
}
