// The threshold stage: luminance, Otsu's level, and the local threshold by running
// sums over each pixel's window.
#include "image/threshold.h"

#include <algorithm>

namespace {

constexpr int smallestWindow = 15;

std::vector<uint8_t> luminanceOf(const RgbImage& picture) {
    std::vector<uint8_t> grey(picture.data.size() / 3);
    for (std::size_t i = 0; i < grey.size(); ++i)
        grey[i] = luminance(picture.data[3 * i], picture.data[3 * i + 1], picture.data[3 * i + 2]);
    return grey;
}

// Every channel of a pixel white (255) or black (0).
RgbImage blackAndWhite(int32_t width, int32_t height, const std::vector<uint8_t>& white) {
    RgbImage out{width, height, std::vector<uint8_t>(3 * white.size())};
    for (std::size_t i = 0; i < white.size(); ++i) {
        const uint8_t value = white[i] ? 255 : 0;
        out.data[3 * i] = out.data[3 * i + 1] = out.data[3 * i + 2] = value;
    }
    return out;
}

RgbImage cutAt(const RgbImage& picture, const std::vector<uint8_t>& grey, int level) {
    std::vector<uint8_t> white(grey.size());
    std::transform(grey.begin(), grey.end(), white.begin(),
                   [level](uint8_t y) { return static_cast<uint8_t>(y > level); });
    return blackAndWhite(picture.width, picture.height, white);
}

int oddAtMost(int side, int limit) {
    side = std::min(side, limit);
    return side % 2 == 1 ? side : side - 1;
}

// The sums of one row's pixels over a window of 2 half + 1 columns around each, the
// pixels beyond the ends taken from the ends.
void rowWindowSums(const uint8_t* row, int width, int half, uint32_t* sums) {
    auto at = [row, width](int col) { return row[std::clamp(col, 0, width - 1)]; };
    uint32_t sum = 0;
    for (int dc = -half; dc <= half; ++dc) sum += at(dc);
    sums[0] = sum;
    for (int col = 1; col < width; ++col) {
        sum += at(col + half);
        sum -= at(col - 1 - half);
        sums[col] = sum;
    }
}

// The local cut: white where the luminance is above the window's mean less the offset
// (Y > mean - 20.4, in whole numbers 5 (n Y - sum) + 102 n > 0 for n pixels), the
// window's sums kept by running sums, a row and a column at a time.
RgbImage localCut(const RgbImage& picture, const std::vector<uint8_t>& grey, int window) {
    const int width = picture.width, height = picture.height, half = window / 2;
    const int64_t n = static_cast<int64_t>(window) * window;
    constexpr int64_t offsetFifths = static_cast<int64_t>(localOffset * 255.0 * 5.0 + 0.5);
    std::vector<uint64_t> columns(width, 0);
    std::vector<uint32_t> sums(width);
    auto addRow = [&](int row, int sign) {
        rowWindowSums(grey.data() + pixelIndex(width, 0, std::clamp(row, 0, height - 1)), width,
                      half, sums.data());
        for (int col = 0; col < width; ++col)
            columns[col] = sign > 0 ? columns[col] + sums[col] : columns[col] - sums[col];
    };
    for (int dr = -half; dr <= half; ++dr) addRow(dr, +1);
    std::vector<uint8_t> white(grey.size());
    for (int row = 0; row < height; ++row) {
        if (row > 0) {
            addRow(row + half, +1);
            addRow(row - 1 - half, -1);
        }
        const uint8_t* y = grey.data() + pixelIndex(width, 0, row);
        uint8_t* out = white.data() + pixelIndex(width, 0, row);
        for (int col = 0; col < width; ++col) {
            const int64_t above = n * y[col] - static_cast<int64_t>(columns[col]);
            out[col] = 5 * above + offsetFifths * n > 0;
        }
    }
    return blackAndWhite(width, height, white);
}

}  // namespace

LuminanceHistogram luminanceHistogram(const RgbImage& picture) {
    LuminanceHistogram histogram{};
    for (std::size_t i = 0; i + 2 < picture.data.size(); i += 3)
        ++histogram[luminance(picture.data[i], picture.data[i + 1], picture.data[i + 2])];
    return histogram;
}

int otsuLevel(const LuminanceHistogram& histogram) {
    double total = 0.0, weightedTotal = 0.0;
    for (int v = 0; v < 256; ++v) {
        total += static_cast<double>(histogram[v]);
        weightedTotal += static_cast<double>(v) * static_cast<double>(histogram[v]);
    }
    // Between-class variance, up to the constant factor 1 / total^2:
    // (dark x total_mean - dark_sum)^2 / (dark x light).
    int best = 0;
    double bestVariance = -1.0, dark = 0.0, darkSum = 0.0;
    for (int t = 0; t < 255; ++t) {
        dark += static_cast<double>(histogram[t]);
        darkSum += static_cast<double>(t) * static_cast<double>(histogram[t]);
        const double light = total - dark;
        if (dark == 0.0 || light == 0.0) continue;
        const double spread = dark * weightedTotal - darkSum * total;
        const double variance = spread * spread / (dark * light);
        if (variance > bestVariance) {
            bestVariance = variance;
            best = t;
        }
    }
    return best;
}

int localWindowSide(int32_t width, int32_t height) {
    const int side = std::max(smallestWindow, std::max(width, height) / 8);
    return oddAtMost(side, std::min(width, height));
}

RgbImage thresholdPicture(const RgbImage& picture, const ThresholdRequest& request) {
    const std::vector<uint8_t> grey = luminanceOf(picture);
    switch (request.mode) {
        case ThresholdMode::level:
            return cutAt(picture, grey, request.level);
        case ThresholdMode::otsu:
            return cutAt(picture, grey, otsuLevel(luminanceHistogram(picture)));
        case ThresholdMode::local:
            break;
    }
    return localCut(picture, grey, localWindowSide(picture.width, picture.height));
}
