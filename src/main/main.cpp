// Tesselmar: a picture in, a Portuguese pavement out.
// The run: options, checks, the picture, the pipeline (app/makePavement.cpp holds
// its stages), then the windows or the files; or, with --studio, the local web page
// (studio/studio.cpp), which runs the same pipeline for each change. Memory that runs
// out anywhere ends it with the memory message.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include <GL/freeglut.h>

#include "app/buildingSite.h"
#include "app/console.h"
#include "app/fatalError.h"
#include "app/interrupts.h"
#include "app/leakCheck.h"
#include "app/makePavement.h"
#include "app/memory.h"
#include "app/options.h"
#include "app/readPicture.h"
#include "app/runChecks.h"
#include "app/saveFromWindow.h"
#include "app/saveInBackground.h"
#include "image/imageLibrary.h"
#include "output/orderFile.h"
#include "output/settingOutFile.h"
#include "output/stoneData.h"
#include "output/templateFile.h"
#include "output/templateFonts.h"
#include "output/writePavement.h"
#include "studio/studio.h"
#include "window/displayPavement.h"
#include "window/frameTimes.h"
#include "window/glContext.h"
#include "window/sourceWindow.h"
#include "window/viewControls.h"

namespace {

// The libraries that set themselves up once per process, on their first use, set up
// first: run out of memory there and some of them crash or hang, which must happen, if
// at all, before any output file is begun.
void startLibraries(const Options& options) {
    initImageLibrary();
    if (!options.templatesPdf.empty() && !startTemplateFonts()) outOfMemory();
}

void announce(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// The windowed program's end: both windows on screen until one is closed or q or
// Esc is pressed, which ends the process from inside the event loop with status 0.
[[noreturn]] void showWindows(const Pavement& pavement, const Options& options) {
    activePavement = &pavement;
    // Static, since the process ends by exit from inside the loop: the end action
    // waits for a save still running, and says so; any other exit, in the destructor.
    static BackgroundSave saving;
    setSaveAction([&pavement, &options] {
        const bool started = saving.start([&pavement, &options] {
            saveWindowPavement(pavement, options.picture, options.seed.value_or(0));
        });
        if (!started) {
            std::fputs("Uma gravacao ainda esta em curso; tecle s de novo quando ela terminar.\n",
                       stdout);
            std::fflush(stdout);
        }
    });
    setEndAction([] {
        if (saving.running()) {
            std::fputs("Aguardando o fim da gravacao...\n", stdout);
            std::fflush(stdout);
        }
        saving.finish();
    });
    startFrameClock();
    // The loop never returns: freeglut calls exit from inside it, so nothing of
    // main's is destroyed, and X11, GLX and the OpenGL driver keep allocations of
    // their own to the end. A leak report of this path would list theirs, not ours.
    skipLeakCheckAtExit();
    glutMainLoop();
    std::exit(0);
}

// The plan and the moldes, once the pavement's other files are written.
void writeTemplatesFile(const Options& options, const Pavement& pavement) {
    const TemplateJob job = planTemplates(pavement.zones, pavement.realScale->metresPerPixel,
                                          options.paper, options.gridArea);
    if (!writeTemplates(pavement, templateRequest(options), job, options.templatesPdf))
        fatalError(cannotWriteMessage(options.templatesPdf, errno));
    std::printf("Planta e moldes gravados em %s: %zu moldes em %lld folhas %s",
                options.templatesPdf.c_str(), job.moldes.size(),
                static_cast<long long>(job.moldeSheetCount), paperName(options.paper));
    if (!job.setOut.empty())
        std::printf(", e a malha de locacao de %zu zonas em %zu folhas", job.setOut.size(),
                    job.gridSheets.pages.size());
    std::printf("\n");
    if (options.settingOutCsv.empty()) return;
    if (!writeSettingOutCsv(pavement, job, options.settingOutCsv))
        fatalError(cannotWriteMessage(options.settingOutCsv, errno));
    std::printf("Pontos da malha de locacao gravados em %s\n", options.settingOutCsv.c_str());
}

// Files instead of windows: the same pavement, written and summed up.
int writeFiles(const Options& options, const Pavement& pavement) {
    for (const std::string& path : options.outputs) {
        if (!writePavement(pavement, path, options.scale, {options.look, options.seed.value_or(0)}))
            fatalError(cannotWriteMessage(path, errno));
        std::printf("Pavimento gravado em %s\n", path.c_str());
    }
    if (!options.stonesCsv.empty()) {
        if (!writeStonesCsv(pavement, options.stonesCsv))
            fatalError(cannotWriteMessage(options.stonesCsv, errno));
        std::printf("Dados das pedras gravados em %s\n", options.stonesCsv.c_str());
    }
    const OrderRequest request = orderRequest(options);
    if (!options.orderCsv.empty()) {
        if (!writeOrderCsv(pavement, stoneOrder(pavement, request), options.orderCsv))
            fatalError(cannotWriteMessage(options.orderCsv, errno));
        std::printf("Encomenda de pedra gravada em %s\n", options.orderCsv.c_str());
    }
    if (!options.templatesPdf.empty()) writeTemplatesFile(options, pavement);
    printStoneSummary(pavement, stdout, request);
    return 0;
}

int run(int argc, char** argv) {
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
    if (options.studio) return runStudio(options, std::vector<std::string>(argv + 1, argv + argc));
    pauseAfterFailures(showsWindows(options));
    // The windowed run's seed is taken from the clock here rather than in the
    // pipeline, which seeds the generator with it all the same: a pavement saved from
    // the window names it, and --seed lays the pavement again.
    // The stone look draws its tones from the same seed.
    if ((showsWindows(options) || options.look == LookKind::stone) && !options.seed)
        options.seed = static_cast<uint32_t>(std::time(nullptr));
    removeTemporariesOnInterrupt();
    startLibraries(options);
    checkOutputPaths(options);
    announce("\nMosaico sendo criado. Aguarde...\n\n");

    RunPlan plan;
    const RgbImage picture = readPicture(options, plan);
    // A drawing may have given the pavement's width; the files are written with it.
    options = plan.options;
    // GLUT set up for both windows, and the "Source image" window, hidden until the
    // event loop starts.
    auto openWindows = [&argc, argv, &picture] {
        if (!initWindowSystem(&argc, argv, picture.width, picture.height))
            throw Refusal{
                "Nenhuma tela disponivel para abrir as janelas. "
                "Use -o ARQUIVO para gravar o pavimento num arquivo.\n"};
        createSourceWindow(picture);
    };
    const Pavement pavement =
        makePavement(picture, plan, showsWindows(options) ? OpenWindows(openWindows) : nullptr);
    announce("Mosaico digital criado!\n\n");

    if (showsWindows(options)) showWindows(pavement, options);
    return writeFiles(options, pavement);
}

}  // namespace

int main(int argc, char** argv) {
    mapLargeBuffersApart();
    endEveryOutOfMemoryAlike();
    removeTemporariesOnCrash();
    try {
        return run(argc, argv);
    } catch (const Refusal& refused) {
        if (refused.status == 1) fatalError(refused.message);
        std::fputs(refused.message.c_str(), stderr);
        return refused.status;
    } catch (const std::bad_alloc&) {
        outOfMemory();
    }
}
