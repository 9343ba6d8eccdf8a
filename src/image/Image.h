// Image: the one picture record. RGB pictures hold 3 bytes a pixel (red,
// green, blue), float images one float a pixel; rows run from the bottom of
// the picture (row 0) upward with no gap, the order OpenGL draws and reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

template <typename Sample>
struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<Sample> data;
};

using RgbImage = Image<uint8_t>;
using FloatImage = Image<float>;

inline std::size_t pixelIndex(int32_t width, int col, int row) {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(col);
}

// The one black/white test of the program: the red byte decides, 129-255 is white.
inline bool isWhite(const RgbImage& image, int col, int row) {
    return image.data[3 * pixelIndex(image.width, col, row)] > 128;
}

// The pixel under a point, with the point's coordinates truncated toward zero and
// then clamped into a width x height picture: centroids may lie on the right or top
// border line.
struct PixelPlace {
    int col, row;
};
inline PixelPlace pixelUnder(float x, float y, int32_t width, int32_t height) {
    int col = static_cast<int>(x);
    int row = static_cast<int>(y);
    col = col < 0 ? 0 : (col >= width ? width - 1 : col);
    row = row < 0 ? 0 : (row >= height ? height - 1 : row);
    return {col, row};
}

inline bool isWhiteAt(const RgbImage& image, float x, float y) {
    const PixelPlace at = pixelUnder(x, y, image.width, image.height);
    return isWhite(image, at.col, at.row);
}
