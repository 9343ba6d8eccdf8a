// One place decides the stone size, so that the header check, the scatter and the
// summary agree on it.
#include "app/chooseStoneSize.h"

#include <cstdio>

#include "image/loadImage.h"
#include "image/resample.h"
#include "image/strokeWidth.h"
#include "layout/scatterStones.h"
#include "layout/stoneSizing.h"

double headerStoneSize(const Options& options, int32_t pictureWidth) {
    // pavementWidth is dereferenced without a test of its own: a stoneSpacing must come with it.
    if (options.stoneSpacing)
        return stoneSizeForSpacing(pictureWidth, *options.pavementWidth, *options.stoneSpacing);
    return options.stoneSize;
}

int workingFactor(const Options& options, float stoneSize) {
    if (options.pavementWidth) return wholeStoneFactor(static_cast<double>(stoneSize));
    return resampleFactorFor(stoneSize);
}

int headerResampleFactor(const Options& options, int32_t pictureWidth) {
    if (options.autoStoneSize) return 1;
    return workingFactor(options, static_cast<float>(headerStoneSize(options, pictureWidth)));
}

std::string stoneSizeRangeProblem(const Options& options, double stoneSize) {
    if (!options.stoneSpacing) return "";
    char size[32];
    std::snprintf(size, sizeof size, "%.2f", stoneSize);
    if (stoneSize > largestStoneSize)
        return std::string(
                   "Pedras grandes demais: --pavement-width e --stone-spacing dao pedras de ") +
               size +
               " pixels nesta imagem e o maximo e 64; diminua --stone-spacing ou aumente "
               "--pavement-width.\n";
    if (stoneSize < finestStoneSize) {
        std::snprintf(size, sizeof size, "%.3g", stoneSize);
        return std::string(
                   "Pedras pequenas demais: --pavement-width e --stone-spacing dao pedras de ") +
               size +
               " pixels nesta imagem e o minimo e 0,125; aumente --stone-spacing ou diminua "
               "--pavement-width.\n";
    }
    return "";
}

namespace {

// Why the size is not the stroke's own, when something else stopped it below 4.
std::string sizeLimitNote(const StrokeSize& chosen) {
    switch (chosen.limit) {
        case SizeLimit::ceiling:
            return " (o menor tamanho dentro do maximo de " + std::to_string(maxStoneCount) +
                   " pedras)";
        case SizeLimit::finest:
            return " (o menor tamanho de pedra)";
        case SizeLimit::resampling:
            return " (o menor tamanho que a imagem reamostrada permite)";
        case SizeLimit::none:
        case SizeLimit::largest:
            break;
    }
    return "";
}

}  // namespace

StoneSizeChoice measureStoneSize(const Options& options, const RgbImage& working, int factor,
                                 const std::optional<ColourRegions>& colours,
                                 const FloatImage& distance) {
    // Back to the picture's own size: a working width of 1600 at factor 2 gives 800.
    const int32_t width = working.width / factor, height = working.height / factor;
    StoneSizeChoice choice;
    choice.factor = factor;
    if (!options.autoStoneSize) {
        // A size that is not auto needs no measuring: stroke stays empty and lookCloser false.
        choice.chosen.size = static_cast<float>(headerStoneSize(options, width));
        return choice;
    }
    choice.stroke = narrowestStroke(distance, working, colours ? &*colours : nullptr);
    // The stroke must be in the same pixels as width and height before the size is chosen from it:
    // 3 pixels measured at factor 2 are 1.5 here.
    if (choice.stroke) *choice.stroke /= static_cast<float>(factor);
    choice.chosen = stoneSizeForStroke(width, height, choice.stroke, maxImageSide, maxImagePixels);
    // A cut at the picture's own pixels rounds every stroke to whole pixels: one that
    // measures within a pixel of the hairline floor may be narrower than that.
    const bool atFloor = choice.stroke && *choice.stroke < minStrokeWidth + 1.0f;
    const bool finerAllowed =
        largestResampleFactor(width, height, maxImageSide, maxImagePixels) >= 2 &&
        smallestSizeWithinCeiling(width, height) < finestStoneWithoutResampling;
    // Requiring factor 1 keeps a second measurement from asking for a third, and without
    // finerAllowed a closer look could not lead to finer stones.
    choice.lookCloser = options.threshold && factor == 1 && atFloor && finerAllowed;
    return choice;
}

void announceStoneSize(const Options& options, const StoneSizeChoice& choice) {
    if (!options.autoStoneSize) return;
    const double size = static_cast<double>(choice.chosen.size);
    if (choice.stroke)
        std::printf("Tamanho das pedras: %.3g pixels, para o traco mais fino de %.3g pixels", size,
                    static_cast<double>(*choice.stroke));
    else
        std::printf("Tamanho das pedras: %.3g pixels; a imagem nao tem traco estreito", size);
    // Below half a pixel the notes are new; above it the line stays as it always was.
    const int factor = resampleFactorFor(choice.chosen.size);
    // choice.factor belongs to the picture that was measured, the local factor to the size that
    // was chosen; they can differ, so either note may appear without the other.
    if (choice.factor > 1)
        std::printf(" (medido na imagem reamostrada %d vezes, onde meio pixel aparece)",
                    choice.factor);
    if (factor > 1)
        std::printf("%s; pedras menores que meio pixel: a imagem e reamostrada %d vezes",
                    sizeLimitNote(choice.chosen).c_str(), factor);
    std::printf(".\n");
    std::fflush(stdout);
}

std::optional<RealScale> realScaleFor(const Options& options, const RgbImage& picture,
                                      float stoneSize) {
    if (!options.pavementWidth) return std::nullopt;
    RealScale scale;
    scale.metresPerPixel = *options.pavementWidth / static_cast<double>(picture.width);
    scale.stoneSize = stoneSize;
    scale.spacingGiven = options.stoneSpacing.has_value();
    scale.widthFromDrawing = options.widthFromPicture;
    return scale;
}

void warnOfNarrowStrokes(const Options& options, const RgbImage& picture,
                         const std::optional<ColourRegions>& colours, const FloatImage& distance,
                         float stoneSize, int factor) {
    if (!options.pavementWidth) return;
    const std::optional<float> stroke =
        narrowestStroke(distance, picture, colours ? &*colours : nullptr, factor);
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
