// The pipeline: a picture and the options in, the finished Pavement out. The order
// of the stages is written here and nowhere else; the program, the tests, the
// fuzzers and the benchmarks all run it.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "app/options.h"
#include "app/runPlan.h"
#include "image/ColourRegions.h"
#include "image/Image.h"
#include "layout/Mosaic.h"
#include "layout/Pavement.h"
#include "outline/separateStones.h"

// The windowed program opens its windows once the stone size is known, before the
// label renderer is chosen: the pavement window's context is the label render's.
// Without it the run is headless.
using OpenWindows = std::function<void()>;

// How the heap hands out and gives back large buffers; the pipeline sets it itself.
void mapLargeBuffersApart();

// Seeds the C library's generator from --seed (the clock without it), and throws a
// Refusal for what the user can cause (a colour reduction, a resampling or threshold,
// or an OpenGL target that fails, a joint too wide for the stone size measured, too
// many template sheets). The Pavement is in the picture's own frame, whatever the
// stages worked on.
Pavement makePavement(const RgbImage& picture, const RunPlan& plan,
                      const OpenWindows& openWindows = nullptr);
// The same with the plan made for the picture as it is, unchecked: for the tests, the
// fuzzers and the benchmarks, which give pictures and options the plan would take.
Pavement makePavement(const RgbImage& picture, const Options& options,
                      const OpenWindows& openWindows = nullptr);

// Where a run may stop, for the tests and benchmarks that look at one stage: the
// mosaic as that stage leaves it. `finished` is the whole pipeline.
enum class Stage {
    scatter,     // the stones set up, no label render yet, no renderer chosen
    relaxation,  // the relaxed stones and their last label image
    junctions,   // the regions' corners found, the label image still there
    polygons,    // every region's finished polygon
    finished,    // the Pavement made
};

// What the stages share, owned together: the mosaic points into it, so it stays
// where it is made.
struct PipelineRun {
    // What the stages read: the picture given, or the pipeline's own one (below) when
    // it is resampled for stones finer than half a pixel or cut by --threshold.
    const RgbImage* source = nullptr;
    RgbImage picture;
    int factor = 1;  // the source's size over the picture's
    std::optional<ColourRegions> colours;
    FloatImage distance;     // released once snapping is done
    float stoneSize = 0.0f;  // in the picture's own pixels: factor times more in the source's
    Mosaic mosaic;
    Pavement pavement;          // once finished; the mosaic's polygons have moved into it
    SeparatedStones separated;  // what the last resort mended, in real units
};
std::unique_ptr<PipelineRun> runPipeline(const RgbImage& picture, const RunPlan& plan, Stage last,
                                         const OpenWindows& openWindows = nullptr);
std::unique_ptr<PipelineRun> runPipeline(const RgbImage& picture, const Options& options,
                                         Stage last, const OpenWindows& openWindows = nullptr);
