// One place decides the stone size, so that the header check, the scatter and the
// summary agree on it.
#include "app/chooseStoneSize.h"

#include <cstdio>

#include "image/strokeWidth.h"
#include "layout/scatterStones.h"
#include "layout/stoneSizing.h"

namespace {

constexpr double maxStoneSize = 64.0;

}  // namespace

double headerStoneSize(const Options& options, int32_t pictureWidth) {
    if (options.stoneSpacing)
        return stoneSizeForSpacing(pictureWidth, *options.pavementWidth, *options.stoneSpacing);
    return options.stoneSize;
}

std::string stoneSizeRangeProblem(const Options& options, double stoneSize) {
    if (!options.stoneSpacing || stoneSize <= maxStoneSize) return "";
    char size[32];
    std::snprintf(size, sizeof size, "%.2f", stoneSize);
    return std::string("Pedras grandes demais: --pavement-width e --stone-spacing dao pedras de ") +
           size +
           " pixels nesta imagem e o maximo e 64; diminua --stone-spacing ou aumente "
           "--pavement-width.\n";
}

float chooseStoneSize(const Options& options, const RgbImage& picture,
                      const std::optional<ColourRegions>& colours, const FloatImage& distance) {
    if (!options.autoStoneSize) return static_cast<float>(headerStoneSize(options, picture.width));
    const std::optional<float> stroke =
        narrowestStroke(distance, picture, colours ? &*colours : nullptr);
    const float size = stoneSizeForStroke(picture.width, picture.height, stroke);
    if (stroke)
        std::printf("Tamanho das pedras: %.3g pixels, para o traco mais fino de %.3g pixels.\n",
                    static_cast<double>(size), static_cast<double>(*stroke));
    else
        std::printf("Tamanho das pedras: %.3g pixels; a imagem nao tem traco estreito.\n",
                    static_cast<double>(size));
    std::fflush(stdout);
    return size;
}

std::optional<RealScale> realScaleFor(const Options& options, const RgbImage& picture,
                                      float stoneSize) {
    if (!options.pavementWidth) return std::nullopt;
    RealScale scale;
    scale.metresPerPixel = *options.pavementWidth / static_cast<double>(picture.width);
    scale.stoneSize = stoneSize;
    scale.spacingGiven = options.stoneSpacing.has_value();
    return scale;
}

void warnOfNarrowStrokes(const Options& options, const RgbImage& picture,
                         const std::optional<ColourRegions>& colours, const FloatImage& distance,
                         float stoneSize) {
    if (!options.pavementWidth) return;
    const std::optional<float> stroke =
        narrowestStroke(distance, picture, colours ? &*colours : nullptr);
    const double twoSpacings = 2.0 * spacingPerStoneSize * static_cast<double>(stoneSize);
    if (!stroke || static_cast<double>(*stroke) >= twoSpacings) return;
    const double centimetresPerPixel =
        100.0 * *options.pavementWidth / static_cast<double>(picture.width);
    std::printf(
        "Aviso: o traco mais fino da imagem tera %.1f cm de largura, menos que duas pedras "
        "(%.1f cm); ele pode ficar ilegivel.\n",
        static_cast<double>(*stroke) * centimetresPerPixel, twoSpacings * centimetresPerPixel);
    std::fflush(stdout);
}
