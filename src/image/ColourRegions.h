// ColourRegions: a picture cut into colour regions, every pixel naming the stone
// colour of its region. Without it the program reads black and white by the red
// byte; with it, outlines run between any two different colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/Image.h"

// A stone colour in sRGB, with its Portuguese name where it has one ("" otherwise).
struct StoneColour {
    uint8_t red = 0, green = 0, blue = 0;
    std::string name;
};

inline bool sameColour(const StoneColour& a, const StoneColour& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

struct ColourRegions {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> index;        // one entry per pixel, rows bottom-up: which colour
    std::vector<StoneColour> colours;  // the stone colour of each index
};

// The two colours of a plain black-and-white pavement: index 0 black, 1 white.
const StoneColour& plainStoneColour(bool white);

// The colour index of pixel (col, row): its region's, or, for a plain picture
// (regions null), 1 where the red byte says white and 0 where it says black.
inline int colourIndex(const RgbImage& source, const ColourRegions* regions, int col, int row) {
    if (regions == nullptr) return isWhite(source, col, row) ? 1 : 0;
    return regions->index[pixelIndex(regions->width, col, row)];
}

// The colour index under a point, truncated toward zero and clamped into the picture
// like isWhiteAt: centroids may lie on the right or top border line.
inline int colourIndexAt(const RgbImage& source, const ColourRegions* regions, float x, float y) {
    if (regions == nullptr) return isWhiteAt(source, x, y) ? 1 : 0;
    const PixelPlace at = pixelUnder(x, y, regions->width, regions->height);
    return regions->index[pixelIndex(regions->width, at.col, at.row)];
}
