// Tesselmar: a picture in, a Portuguese pavement out.
// The run sequence lives here: every stage of the program in order, one a line.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

#include <GL/freeglut.h>
#include <malloc.h>

#include "app/chooseStoneSize.h"
#include "app/console.h"
#include "app/fatalError.h"
#include "app/glContext.h"
#include "app/interrupts.h"
#include "app/leakCheck.h"
#include "app/options.h"
#include "app/readPicture.h"
#include "app/reduceToColours.h"
#include "app/runChecks.h"
#include "display/displayPavement.h"
#include "display/stoneData.h"
#include "display/writePavement.h"
#include "image/edgeDistance.h"
#include "layout/PerlinNoise.h"
#include "layout/relaxStones.h"
#include "layout/renderLabels.h"
#include "layout/scatterStones.h"
#include "outline/junctions.h"
#include "outline/makePolygons.h"
#include "outline/snapOutlines.h"
#include "outline/straightenCorners.h"

namespace {

// Without a file to write, the program is the specified one: two windows.
bool showsWindows(const Options& options) {
    return options.outputs.empty() && options.stonesCsv.empty();
}

void announce(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// GLUT set up for both windows, and the "Source image" window, hidden until the
// event loop starts.
void openSourceWindow(int* argc, char** argv, const RgbImage& picture) {
    initWindowSystem(argc, argv, picture.width, picture.height);
    createSourceWindow(picture);
}

// The specified program's end: both windows on screen until one is closed, which
// ends the process from inside the event loop with status 0.
[[noreturn]] void showWindows(const Mosaic& mosaic) {
    activeMosaic = &mosaic;
    // The loop never returns: freeglut calls exit from inside it, so nothing of
    // main's is destroyed, and X11, GLX and the OpenGL driver keep allocations of
    // their own to the end. A leak report of this path would list theirs, not ours.
    skipLeakCheckAtExit();
    glutMainLoop();
    std::exit(0);
}

// Every buffer of 4 MB or more gets a mapping of its own, given back to the system
// when it is freed. By default glibc raises that bound after the first large free,
// keeps later buffers in its heap and holds on to their pages once they are freed:
// the picture reader's scratch would stay resident through the whole run. Below it,
// up to 4 MB of freed heap is kept: each label render's working buffers (2 MB of
// shapes at 65,025 stones) then reuse the last render's pages instead of faulting in
// fresh ones, which cost a tenth of the run in a virtual machine.
// All threads share one heap: the threads that draw PNG bands would otherwise each
// keep a heap of their own, with cairo's freed scratch in it, at the peak of the run.
void mapLargeBuffersApart() {
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 4 << 20);
    mallopt(M_ARENA_MAX, 1);
}

// At a million stones the outlines need the room of the relaxation's working data
// and of the distance field: each goes as soon as the last stage that reads it is done.
void releaseLabelImage(Mosaic& mosaic) {
    mosaic.labels = std::vector<int32_t>();
    mosaic.pixelCounts = std::vector<int32_t>();
}
void releaseDistanceField(FloatImage& field, Mosaic& mosaic) {
    field = FloatImage{};
    mosaic.distance = nullptr;
}

// Files instead of windows: the same pavement, written and summed up.
int writeFiles(const Options& options, const Mosaic& mosaic,
               const std::optional<RealScale>& realScale) {
    for (const std::string& path : options.outputs) {
        if (!writePavement(mosaic, path, options.scale)) fatalError(cannotWriteMessage(path));
        std::printf("Pavimento gravado em %s\n", path.c_str());
    }
    if (!options.stonesCsv.empty()) {
        if (!writeStonesCsv(mosaic, options.stonesCsv, realScale))
            fatalError(cannotWriteMessage(options.stonesCsv));
        std::printf("Dados das pedras gravados em %s\n", options.stonesCsv.c_str());
    }
    printStoneSummary(mosaic, stdout, realScale);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    mapLargeBuffersApart();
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
    announce("\nMosaico sendo criado. Aguarde...\n\n");
    const bool windows = showsWindows(options);

    const RgbImage picture = readPicture(options);
    checkOutputSize(options, picture);
    const std::optional<ColourRegions> colours = reduceToColours(picture, options.colours);
    FloatImage distance = makeEdgeDistance(picture, colours);
    const float stoneSize = chooseStoneSize(options, picture, colours, distance);
    warnOfNarrowStrokes(options, picture, colours, distance, stoneSize);
    if (windows) openSourceWindow(&argc, argv, picture);
    Mosaic mosaic = scatterStones(picture, colours, distance, stoneSize);
    // Reseeds the C library's generator: every draw of the scatter must come first.
    const PerlinNoise noise = makeOrientationNoise();
    mosaic.renderer = openLabelRenderer(options.backend, windows, mosaic.width, mosaic.height);
    attachProgress(mosaic);
    renderLabels(mosaic, LabelShape::plain);
    relaxStones(mosaic, noise);
    extractJunctions(mosaic);
    releaseLabelImage(mosaic);
    straightenCorners(mosaic);
    snapOutlines(mosaic);
    releaseDistanceField(distance, mosaic);
    makePolygons(mosaic);
    announce("Mosaico digital criado!\n\n");

    if (windows) showWindows(mosaic);
    return writeFiles(options, mosaic, realScaleFor(options, picture, stoneSize));
}
