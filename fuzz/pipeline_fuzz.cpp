// Fuzz target: arbitrary bytes become a small black-and-white picture (width a
// multiple of 4, up to 64 x 64) and a seed; the whole pipeline runs on the CPU
// renderer, and what must always hold is checked after it.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "image/edgeDistance.h"
#include "layout/PerlinNoise.h"
#include "layout/relaxStones.h"
#include "layout/renderLabels.h"
#include "layout/scatterStones.h"
#include "outline/junctions.h"
#include "outline/snapOutlines.h"
#include "outline/straightenCorners.h"

namespace {

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// Size from the first two bytes, seed from the next four, pixels from the rest
// (one bit each, repeated when the input runs short).
bool pictureFromBytes(const uint8_t* data, size_t size, RgbImage& picture, unsigned& seed) {
    if (size < 7) return false;
    picture.width = 4 * (1 + data[0] % 16);
    picture.height = 1 + data[1] % 64;
    seed = data[2] | data[3] << 8 | data[4] << 16 | static_cast<unsigned>(data[5]) << 24;
    const uint8_t* bits = data + 6;
    size_t bitCount = (size - 6) * 8;
    size_t pixels = pixelIndex(picture.width, 0, picture.height);
    picture.data.resize(3 * pixels);
    for (size_t i = 0; i < pixels; ++i) {
        size_t bit = i % bitCount;
        uint8_t value = (bits[bit / 8] >> (bit % 8)) & 1 ? 255 : 0;
        picture.data[3 * i] = picture.data[3 * i + 1] = picture.data[3 * i + 2] = value;
    }
    return stoneCountFor(picture.width, picture.height, defaultStoneSize) >= 1;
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
    for (const Region& region : mosaic.regions) {
        require(region.vertexCount >= 0 && region.vertexCount <= regionRoom, "vertex room");
        require(region.pointCount >= 0 && region.pointCount <= regionRoom, "point room");
        for (int i = 0; i < region.pointCount; ++i) {
            Point2 p = region.points[i];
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
    if (!pictureFromBytes(data, size, picture, seed)) return 0;
    FloatImage distance = makeEdgeDistance(picture);

    // The program's stages from the scatter on, in the order src/app/main.cpp runs them.
    std::srand(seed);
    Mosaic mosaic = scatterStones(picture, distance, defaultStoneSize);
    const PerlinNoise noise = makeOrientationNoise();
    mosaic.renderer = LabelRenderer::cpu;
    renderLabels(mosaic, LabelShape::plain);
    relaxStones(mosaic, noise);
    extractJunctions(mosaic);
    straightenCorners(mosaic);
    snapOutlines(mosaic);
    checkMosaic(mosaic);
    return 0;
}
