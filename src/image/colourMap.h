// The colour index of every pixel of a picture, as colourIndex gives it, kept small
// for stages that read it at scattered pixels again and again: a bit a pixel for a
// plain picture, where the picture itself holds three bytes, so that it stays in
// cache; the regions' own bytes for a colour picture.
#pragma once

#include <cstdint>
#include <vector>

#include "image/ColourRegions.h"
#include "image/Image.h"

struct ColourMap {
    const ColourRegions* regions = nullptr;  // not owned; null: a plain picture
    int32_t width = 0, height = 0;
    std::vector<uint64_t> white;  // plain pictures: pixel i's bit is bit i % 64 of word i / 64
};

ColourMap makeColourMap(const RgbImage& source, const ColourRegions* regions);

// colourIndex(source, regions, col, row) of the picture the map was made from.
inline int colourIndex(const ColourMap& map, int col, int row) {
    if (map.regions != nullptr) return map.regions->index[pixelIndex(map.width, col, row)];
    const std::size_t i = pixelIndex(map.width, col, row);
    return static_cast<int>(map.white[i / 64] >> (i % 64) & 1);
}

// colourIndexAt: the pixel under a point, truncated toward zero and clamped.
inline int colourIndexAt(const ColourMap& map, float x, float y) {
    const PixelPlace at = pixelUnder(x, y, map.width, map.height);
    return colourIndex(map, at.col, at.row);
}
