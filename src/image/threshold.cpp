// The threshold stage: luminance, Otsu's level, and the local threshold through
// GraphicsMagick's adaptive threshold, fed the luminance as a grey picture.
#include "image/threshold.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "image/libraryBands.h"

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

// GraphicsMagick's adaptive threshold, band by band: a pixel goes black where it is
// at or below its window's mean plus the offset, and the library takes pixels beyond
// the picture's edges from the edge.
RgbImage localCut(const RgbImage& picture, const std::vector<uint8_t>& grey, int window) {
    BandOperation operation;
    operation.context = window / 2;
    operation.minRows = window;
    const double offset = -localOffset * MaxRGB;
    operation.apply = [window, offset](Magick::Image& band) {
        band.adaptiveThreshold(static_cast<unsigned>(window), static_cast<unsigned>(window),
                               offset);
    };
    BytePlane cut = applyInBands({grey.data(), picture.width, picture.height, "I"}, operation);
    std::vector<uint8_t> white(cut.data.size());
    std::transform(cut.data.begin(), cut.data.end(), white.begin(),
                   [](uint8_t v) { return static_cast<uint8_t>(v > 127); });
    return blackAndWhite(picture.width, picture.height, white);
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

std::optional<RgbImage> thresholdPicture(const RgbImage& picture, const ThresholdRequest& request) {
    const std::vector<uint8_t> grey = luminanceOf(picture);
    switch (request.mode) {
        case ThresholdMode::level:
            return cutAt(picture, grey, request.level);
        case ThresholdMode::otsu:
            return cutAt(picture, grey, otsuLevel(luminanceHistogram(picture)));
        case ThresholdMode::local:
            break;
    }
    try {
        return localCut(picture, grey, localWindowSide(picture.width, picture.height));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
