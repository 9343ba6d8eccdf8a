// Fuzz target: arbitrary bytes become a small picture (width a multiple of 4, up to
// 64 x 64) and a seed, black and white or cut into colour regions; the program's
// pipeline runs on the CPU renderer, and what must always hold of the finished
// pavement is checked after it.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/makePavement.h"
#include "image/reduceColours.h"
#include "image/stoneColours.h"
#include "layout/Region.h"
#include "layout/scatterStones.h"
#include "layout/stoneSizing.h"

namespace {

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// Size from the first two bytes (the top bits of the second choose the colours: none,
// --colors, a palette with a count, a palette), seed from the next four, pixels from
// the rest: one bit each for black and white, three bytes each in colour, repeated
// when the input runs short.
bool pictureFromBytes(const uint8_t* data, size_t size, RgbImage& picture, unsigned& seed,
                      int& colourMode) {
    if (size < 7) return false;
    picture.width = 4 * (1 + data[0] % 16);
    picture.height = 1 + data[1] % 64;
    colourMode = data[1] >> 6;
    seed = data[2] | data[3] << 8 | data[4] << 16 | static_cast<unsigned>(data[5]) << 24;
    const uint8_t* bytes = data + 6;
    size_t byteCount = size - 6, bitCount = byteCount * 8;
    size_t pixels = pixelIndex(picture.width, 0, picture.height);
    picture.data.resize(3 * pixels);
    for (size_t i = 0; i < pixels; ++i) {
        size_t bit = i % bitCount;
        uint8_t value = (bytes[bit / 8] >> (bit % 8)) & 1 ? 255 : 0;
        for (int c = 0; c < 3; ++c)
            picture.data[3 * i + c] = colourMode == 0 ? value : bytes[(3 * i + c) % byteCount];
    }
    return stoneCountFor(picture.width, picture.height, defaultStoneSize) >= 1;
}

ColourRequest requestFor(int colourMode, unsigned seed) {
    int count = minColourCount + static_cast<int>(seed % (maxColourCount - minColourCount + 1));
    if (colourMode == 1) return {count, {}};
    return {colourMode == 2 ? count : 0, stoneTable()};
}

void checkColours(const Pavement& pavement) {
    require(!pavement.palette.empty(), "no colour");
    for (size_t a = 0; a < pavement.palette.size(); ++a)
        for (size_t b = a + 1; b < pavement.palette.size(); ++b)
            require(!sameColour(pavement.palette[a], pavement.palette[b]), "colour twice");
    for (const PavementStone& stone : pavement.stones)
        require(stone.colour < pavement.palette.size(), "stone colour not in the palette");
}

void checkPolygons(const Pavement& pavement) {
    // Shrinking toward the centre moves points inward; the joint width is the
    // most any point may stand outside the picture.
    const int64_t area = static_cast<int64_t>(pavement.width) * pavement.height;
    const float spacing = std::sqrt(static_cast<float>(area / stoneCount(pavement)));
    const float margin = spacing * 0.25f;
    for (int32_t i = 0; i < stoneCount(pavement); ++i) {
        const PavementStone& stone = pavement.stones[i];
        require(stone.pointCount >= 0 && stone.pointCount <= regionRoom, "point room");
        require(stone.firstPoint >= 0 && stone.firstPoint + stone.pointCount <=
                                             static_cast<int64_t>(pavement.points.size()),
                "polygon outside the point pool");
        for (Point2 p : stonePolygon(pavement, i)) {
            require(std::isfinite(p.x) && std::isfinite(p.y), "point not finite");
            require(p.x >= -margin && p.x <= pavement.width + margin && p.y >= -margin &&
                        p.y <= pavement.height + margin,
                    "point outside the picture");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RgbImage picture;
    unsigned seed = 0;
    int colourMode = 0;
    if (!pictureFromBytes(data, size, picture, seed, colourMode)) return 0;
    // The program's own pipeline, as a run with --seed and --backend cpu makes it.
    Options options;
    options.seed = seed;
    options.backend = BackendChoice::cpu;
    if (colourMode != 0) options.colours = requestFor(colourMode, seed);
    const Pavement pavement = makePavement(picture, options);
    checkPolygons(pavement);
    checkColours(pavement);
    require(pavement.blackAndWhite == (colourMode == 0), "colour mode lost");
    return 0;
}
