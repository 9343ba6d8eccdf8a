// The compact colour map: the plain picture's black-and-white test, once a pixel.
#include "image/colourMap.h"

ColourMap makeColourMap(const RgbImage& source, const ColourRegions* regions) {
    ColourMap map;
    map.regions = regions;
    map.width = regions != nullptr ? regions->width : source.width;
    map.height = regions != nullptr ? regions->height : source.height;
    // The map only borrows the regions, which must outlive it; white stays empty because
    // colourIndex then reads their index.
    if (regions != nullptr) return map;
    // Rounded up to whole words: 70 pixels take 2. They start at zero because the loop only sets
    // bits.
    map.white.assign((pixelIndex(map.width, 0, map.height) + 63) / 64, 0);
    for (int row = 0; row < map.height; ++row)
        for (int col = 0; col < map.width; ++col) {
            const std::size_t i = pixelIndex(map.width, col, row);
            map.white[i / 64] |= static_cast<uint64_t>(isWhite(source, col, row)) << (i % 64);
        }
    return map;
}
