// Tesselmar: a black-and-white picture in, a Portuguese pavement out.
// The run sequence, one stage a line.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <GL/freeglut.h>

#include "app/console.h"
#include "app/glContext.h"
#include "app/options.h"
#include "app/runChecks.h"
#include "app/sourceWindow.h"
#include "display/interruptCleanup.h"
#include "display/stoneData.h"
#include "display/writePavement.h"
#include "image/edgeDistance.h"
#include "image/fatalError.h"
#include "image/loadImage.h"
#include "layout/buildMosaic.h"

namespace {

// The specified program: two windows, the pavement computed in between.
[[noreturn]] void showWindows(int argc, char** argv, const Options& options) {
    initWindowSystem(&argc, argv, sourceImage->width, sourceImage->height);
    createSourceWindow();
    auto* mosaic = new Mosaic;
    buildMosaic(*mosaic, *sourceImage, *edgeDistance, options.stoneSize, [&](Mosaic& m) {
        createPavementWindow();
        m.renderer = chooseRenderer(options.backend, true);
        attachProgress(m);
    });
    glutMainLoop();
    std::exit(0);
}

// Files instead of windows: the same pavement, written and summed up.
int writeFiles(const Options& options) {
    auto* mosaic = new Mosaic;
    buildMosaic(*mosaic, *sourceImage, *edgeDistance, options.stoneSize, [&](Mosaic& m) {
        bool haveContext = options.backend != BackendChoice::cpu && createHeadlessContext();
        m.renderer = chooseRenderer(options.backend, haveContext);
        attachProgress(m);
    });
    for (const std::string& path : options.outputs) {
        if (!writePavement(*mosaic, path, options.scale)) fatalError(cannotWriteMessage(path));
        std::printf("Pavimento gravado em %s\n", path.c_str());
    }
    if (!options.stonesCsv.empty()) {
        if (!writeStonesCsv(*mosaic, options.stonesCsv))
            fatalError(cannotWriteMessage(options.stonesCsv));
        std::printf("Dados das pedras gravados em %s\n", options.stonesCsv.c_str());
    }
    printStoneSummary(*mosaic, stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    printBanner();
    Options options;
    switch (parseOptions(argc, argv, options)) {
        case ParseOutcome::usage:
            printUsage();
            return 0;
        case ParseOutcome::exitNow:
            return 0;
        case ParseOutcome::badOption:
            return 2;
        case ParseOutcome::run:
            break;
    }
    removeTemporariesOnInterrupt();
    std::srand(options.seed ? *options.seed : static_cast<unsigned>(std::time(nullptr)));
    checkOutputPaths(options);
    std::fputs("\nMosaico sendo criado. Aguarde...\n\n", stdout);
    std::fflush(stdout);

    sourceImage = new RgbImage(loadImage(options.picture, [&](int32_t width, int32_t height) {
        checkStoneCount(width, height, options.stoneSize);
    }));
    checkOutputSize(options, *sourceImage);
    edgeDistance = new FloatImage(makeEdgeDistance(*sourceImage));

    if (options.outputs.empty() && options.stonesCsv.empty()) showWindows(argc, argv, options);
    return writeFiles(options);
}
