// Fuzz target: arbitrary bytes become a small picture (width a multiple of 4, up to
// 64 x 64) and a seed, black and white or cut into colour regions; the whole pipeline
// runs on the CPU renderer, and what must always hold is checked after it.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "image/edgeDistance.h"
#include "image/reduceColours.h"
#include "image/stoneColours.h"
#include "layout/PerlinNoise.h"
#include "layout/relaxStones.h"
#include "layout/renderLabels.h"
#include "layout/scatterStones.h"
#include "outline/junctions.h"
#include "outline/makePolygons.h"
#include "outline/snapOutlines.h"
#include "outline/straightenCorners.h"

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

void checkColours(const Mosaic& mosaic, const ColourRegions& regions) {
    require(!regions.colours.empty(), "no colour");
    for (uint8_t index : regions.index)
        require(index < regions.colours.size(), "index past colours");
    for (size_t a = 0; a < regions.colours.size(); ++a)
        for (size_t b = a + 1; b < regions.colours.size(); ++b)
            require(!sameColour(regions.colours[a], regions.colours[b]), "colour twice");
    for (int32_t i = 0; i < mosaic.stoneCount; ++i) {
        const StoneColour& colour = stoneColour(mosaic, i);
        require(&colour >= regions.colours.data() &&
                    &colour < regions.colours.data() + regions.colours.size(),
                "stone colour not a region's");
    }
}

void checkMosaic(const Mosaic& mosaic) {
    for (int row = 0; row < mosaic.height; ++row)
        for (int col = 0; col < mosaic.width; ++col) {
            int32_t id = labelAt(mosaic.labels, mosaic.width, col, row);
            require(id < mosaic.stoneCount || id == backgroundId, "label names no stone");
        }
    // Shrinking toward the centre moves points inward; the joint width is the
    // most any point may stand outside the picture.
    float margin = stoneSpacing(mosaic) * 0.25f;
    for (int32_t r = 0; r < mosaic.stoneCount; ++r) {
        const Region& region = mosaic.regions[r];
        require(region.vertexCount >= 0 && region.vertexCount <= regionRoom, "vertex room");
        require(region.pointCount >= 0 && region.pointCount <= region.vertexCount, "point room");
        for (Point2 p : regionPoints(mosaic, r)) {
            require(std::isfinite(p.x) && std::isfinite(p.y), "point not finite");
            require(p.x >= -margin && p.x <= mosaic.width + margin && p.y >= -margin &&
                        p.y <= mosaic.height + margin,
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
    std::optional<ColourRegions> regions;
    if (colourMode != 0) {
        regions = reduceColours(picture, requestFor(colourMode, seed));
        require(regions.has_value(), "colour reduction failed");
    }
    FloatImage distance = makeEdgeDistance(picture, regions);

    // The program's stages from the scatter on, in the order src/app/main.cpp runs them.
    std::srand(seed);
    Mosaic mosaic = scatterStones(picture, regions, distance, defaultStoneSize);
    const PerlinNoise noise = makeOrientationNoise();
    mosaic.renderer = LabelRenderer::cpu;
    renderLabels(mosaic, LabelShape::plain);
    relaxStones(mosaic, noise);
    extractJunctions(mosaic);
    straightenCorners(mosaic);
    snapOutlines(mosaic);
    makePolygons(mosaic);
    checkMosaic(mosaic);
    if (regions) checkColours(mosaic, *regions);
    return 0;
}
