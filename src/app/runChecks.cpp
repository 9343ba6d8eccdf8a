// Checks made before any work: a run that cannot succeed stops early, with a
// clear message, having computed and written nothing.
#include "app/runChecks.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/fatalError.h"
#include "app/systemReason.h"
#include "image/loadImage.h"
#include "layout/scatterStones.h"
#include "layout/stoneSizing.h"
#include "output/outputFile.h"
#include "output/writePavement.h"

namespace {

// The problem arrives without its line end, which is added here, so the folder and format checks
// can pass their text on as it is. Since this never returns, callers need no else after it.
[[noreturn]] void refusePath(const std::string& problem) {
    throw Refusal{problem + "\n"};
}

// Redraws the whole line from the carriage return on, so nothing has to be erased between calls as
// long as the text does not get shorter.
void drawProgressBar(int done, int total) {
    constexpr int barWidth = 30;
    // Integer division rounds down: step 10 of 40 gives 30 * 10 / 40 = 7 filled cells, and the bar
    // fills up only at the last step. A total of zero counts as finished and avoids dividing by
    // zero.
    int filled = total > 0 ? barWidth * done / total : barWidth;
    std::string bar(static_cast<std::size_t>(filled), '#');
    // Pads with dots up to the fixed width, so 7 marks are followed by 23 dots.
    bar.resize(barWidth, '.');
    std::fprintf(stderr, "\rRelaxamento [%s] %d/%d", bar.c_str(), done, total);
    // Only the finished bar ends its line; an earlier newline would leave the next redraw on a
    // fresh line.
    if (done >= total) std::fputs("\n", stderr);
    std::fflush(stderr);
}

// Writing over the picture would destroy the one thing the user gave us.
void refuseThePicture(const std::string& path, const std::string& picture) {
    if (isSameFile(path, picture))
        refusePath("O arquivo de saida " + path + " e a propria imagem de entrada " + picture +
                   "; escolha outro nome.");
}

// A table of our own: a .csv whose folder can take it.
void checkCsvPath(const std::string& path, const Options& options, const std::string& what) {
    // Comes before the extension test, so a path that is the picture itself is refused for that
    // reason whatever its extension.
    refuseThePicture(path, options.picture);
    if (lowercaseExtension(path) != ".csv") refusePath(what + " sao gravados em .csv: " + path);
    std::string problem = folderProblem(path);
    if (!problem.empty()) refusePath(problem);
}

// The templates' PDF: not the picture (another output on its path was refused with
// the options).
void checkTemplatesPath(const Options& options) {
    const std::string& path = options.templatesPdf;
    refuseThePicture(path, options.picture);
    if (lowercaseExtension(path) != ".pdf") refusePath("Os moldes sao gravados em .pdf: " + path);
    std::string problem = folderProblem(path);
    if (!problem.empty()) refusePath(problem);
}

}  // namespace

// A single file asked for through one of these four options is enough to keep the windows closed.
bool showsWindows(const Options& options) {
    return options.outputs.empty() && options.stonesCsv.empty() && options.orderCsv.empty() &&
           options.templatesPdf.empty();
}

// The first problem found is thrown, so the order here decides which message a user with several
// bad paths sees. An empty path means that the option was not given, and it is skipped.
void checkOutputPaths(const Options& options) {
    for (const std::string& path : options.outputs) {
        refuseThePicture(path, options.picture);
        std::string problem = outputPathProblem(path);
        if (!problem.empty()) refusePath(problem);
    }
    if (!options.stonesCsv.empty()) checkCsvPath(options.stonesCsv, options, "Os dados das pedras");
    if (!options.orderCsv.empty())
        checkCsvPath(options.orderCsv, options, "Os dados da encomenda de pedra");
    if (!options.templatesPdf.empty()) checkTemplatesPath(options);
    if (!options.settingOutCsv.empty())
        checkCsvPath(options.settingOutCsv, options, "Os pontos da malha de locacao");
}

std::string outputSizeProblem(const Options& options, int32_t width, int32_t height) {
    for (const std::string& path : options.outputs) {
        // The pixel limits apply to PNG alone; the other formats pass at any scale.
        if (formatForPath(path) != PavementFormat::png) continue;
        PixelSize size = scaledSize(width, height, options.scale);
        if (pngSizeAllowed(size)) continue;
        return "Imagem de saida grande demais: " + std::to_string(size.width) + " x " +
               std::to_string(size.height) + " pixels em " + path +
               "; diminua --scale (o maximo e " + std::to_string(maxPngPixels) + " pixels, " +
               std::to_string(maxPngSide) + " por lado).\n";
    }
    return "";
}

// headerProblem passes the resampled sides together with a stone size multiplied by the same
// factor.
std::string stoneCountProblem(int32_t width, int32_t height, float stoneSize) {
    int64_t count = stoneCountFor(width, height, stoneSize);
    if (count < 1) return "Imagem pequena demais: nela nao cabe nenhuma pedra.\n";
    // The ceiling follows from memory: about 2 GB at the most stones allowed.
    if (count > maxStoneCount)
        return "Imagem grande demais: o mosaico teria " + std::to_string(count) +
               " pedras e o maximo e " + std::to_string(maxStoneCount) +
               " (cerca de 2 GB de memoria); use pedras maiores (--stone-size).\n";
    return "";
}

std::string realScaleNote(const Options& options, int32_t width, int32_t height, int factor,
                          float stoneSize) {
    // Without a real width there are no metres to report, and with a factor of 1 nothing was
    // resampled.
    if (!options.pavementWidth || factor == 1) return "";
    const double metres = *options.pavementWidth;
    const int64_t stones = stoneCountFor(width, height, stoneSize);
    char note[400];
    // Metres per pixel are metres / width, used for both directions: a 10 m pavement on a 1000 x
    // 500 picture is 5 m high, and each pixel is 1 cm. The casts match the %lld conversions,
    // whatever type int64_t is on the platform.
    std::snprintf(note, sizeof note,
                  "O pavimento de %.2f m x %.2f m tem %lld pedras de %.1f cm e, para que cada "
                  "uma fique inteira, elas sao assentadas na imagem reamostrada %d vezes "
                  "(%lld x %lld pixels, %.0f pixels de uma pedra a outra); aumente "
                  "--stone-spacing ou diminua --pavement-width.\n",
                  metres, metres * height / width, static_cast<long long>(stones),
                  100.0 * metres / width * spacingPerStoneSize * static_cast<double>(stoneSize),
                  factor, static_cast<long long>(width) * factor,
                  static_cast<long long>(height) * factor, wholeStoneSpacing);
    return note;
}

std::string resampledSizeProblem(const Options& options, int32_t width, int32_t height, int factor,
                                 float stoneSize) {
    // Widened before multiplying, so the products are computed in 64 bits: sides of 50000 x 50000
    // give 2500000000 pixels, more than a 32-bit int holds.
    const int64_t w = static_cast<int64_t>(width) * factor,
                  h = static_cast<int64_t>(height) * factor;
    if (w <= maxImageSide && h <= maxImageSide && w * h <= maxImagePixels) return "";
    // With real units the advice is about the pavement and its spacing, taken from realScaleNote;
    // otherwise it is about --stone-size.
    if (options.pavementWidth)
        return "Pavimento grande demais para esta imagem: a imagem de trabalho teria " +
               std::to_string(w) + " x " + std::to_string(h) + " pixels e o maximo e " +
               std::to_string(maxImageSide) + " por lado e " + std::to_string(maxImagePixels) +
               " pixels. " + realScaleNote(options, width, height, factor, stoneSize);
    return "Imagem grande demais para pedras tao pequenas: reamostrada " + std::to_string(factor) +
           " vezes, teria " + std::to_string(w) + " x " + std::to_string(h) +
           " pixels e o maximo e " + std::to_string(maxImageSide) + " por lado e " +
           std::to_string(maxImagePixels) + " pixels; use pedras maiores (--stone-size).\n";
}

// The reason is a parameter, so the caller can save errno before another call changes it. When
// systemReason has no text for it, the message ends after the path.
std::string cannotWriteMessage(const std::string& path, int reason) {
    const std::string why = systemReason(reason);
    return "Erro na gravacao do arquivo " + path + (why.empty() ? "" : ": " + why + ".") + "\n";
}

// Standard error is tested because the bar is drawn there; redirecting standard output does not
// turn it off. Otherwise onIteration is left as it was.
void attachProgress(Mosaic& mosaic) {
    // A bar redrawn in place means nothing in a log or a pipe.
    if (isatty(STDERR_FILENO)) mosaic.onIteration = drawProgressBar;
}
