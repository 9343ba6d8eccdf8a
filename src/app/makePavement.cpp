// The run sequence from the picture to the finished pavement: every stage in order,
// one a line, each reading what the one before it made.
#include "app/makePavement.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "app/buildingSite.h"
#include "app/chooseStoneSize.h"
#include "app/fatalError.h"
#include "app/reduceToColours.h"
#include "app/runChecks.h"
#include "app/runPlan.h"
#include "image/edgeDistance.h"
#include "image/resample.h"
#include "image/threshold.h"
#include "layout/PerlinNoise.h"
#include "layout/detailStones.h"
#include "layout/relaxStones.h"
#include "layout/renderLabels.h"
#include "layout/scatterStones.h"
#include "outline/alignCourses.h"
#include "outline/finishPavement.h"
#include "outline/junctions.h"
#include "outline/makePolygons.h"
#include "outline/mergeSeamShards.h"
#include "outline/separateStones.h"
#include "outline/snapOutlines.h"
#include "outline/straightenCorners.h"
#include "site/traceZones.h"

namespace {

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
// The polygons are made: the shared corners they were made from make room for the record.
void releaseCorners(Mosaic& mosaic) {
    mosaic.vertexPool = std::vector<int32_t>();
    mosaic.junctions = std::vector<Point2>();
}

// The picture resampled by factor, then cut into black and white by --threshold; the
// source window keeps showing the picture as it was read. Without either, the stages
// read the picture itself.
const RgbImage* workingPicture(const RgbImage& picture, const Options& options, int factor,
                               RgbImage& own) {
    if (factor == 1 && !options.threshold) return &picture;
    // A colour pavement in real units keeps its colours; a black-and-white one, read
    // by the red byte or cut by a threshold, is blended, so its outlines lose the
    // picture's stair steps.
    const bool repeat = options.pavementWidth && wantsColours(options.colours);
    std::optional<RgbImage> working =
        repeat ? repeatPixels(picture, factor) : resamplePicture(picture, factor);
    if (!working) throw Refusal{"Erro na reamostragem da imagem\n"};
    if (options.threshold) working = thresholdPicture(*working, *options.threshold);
    own = std::move(*working);
    return &own;
}

// The first stages, from the picture to what the stone size is measured on.
void readWorkingPicture(PipelineRun& run, const RgbImage& picture, const Options& options,
                        int factor) {
    run.factor = factor;
    run.source = workingPicture(picture, options, factor, run.picture);
    run.colours = reduceToColours(*run.source, options.colours);
    run.distance = makeEdgeDistance(*run.source, run.colours);
}

// The stone size, in the picture's pixels, with the picture the stages read resampled
// for it; --stone-size auto measures it, closer where a threshold's cut asks.
float sizeStones(PipelineRun& run, const RgbImage& picture, const RunPlan& plan) {
    const Options& options = plan.options;
    StoneSizeChoice choice =
        measureStoneSize(options, *run.source, run.factor, run.colours, run.distance);
    if (choice.lookCloser) {
        readWorkingPicture(run, picture, options, 2);
        choice = measureStoneSize(options, *run.source, run.factor, run.colours, run.distance);
    }
    announceStoneSize(options, choice);
    const int factor = workingFactor(options, choice.chosen.size);
    if (factor != run.factor) {
        // The header was checked at the factor of the largest size --stone-size auto
        // can choose; a finer choice with real units asks a larger picture.
        const std::string problem = resampledSizeProblem(options, picture.width, picture.height,
                                                         factor, choice.chosen.size);
        if (!problem.empty()) throw Refusal{problem};
        readWorkingPicture(run, picture, options, factor);
    }
    if (plan.measuresStoneSize) {
        const std::string joint = wideJointProblem(options, picture.width, choice.chosen.size);
        if (!joint.empty()) throw Refusal{joint, 2};
    }
    return choice.chosen.size;
}

// The zones the outputs read, traced once on the picture the stages read, before the
// stones are laid: the templates' sheets are counted on them, and they go into the
// pavement once it is finished.
TracedZones traceWorkingZones(const PipelineRun& run, const RunPlan& plan) {
    if (!plan.tracesZones) return {};
    const float stoneSize = run.stoneSize * static_cast<float>(run.factor);
    TracedZones zones = traceZones(*run.source, run.colours ? &*run.colours : nullptr,
                                   smallestZoneArea(*run.source, stoneSize));
    if (plan.countsSheets) {
        const std::string problem =
            sheetCountProblem(plan.options, zones.zones, plan.width, run.factor);
        if (!problem.empty()) throw Refusal{problem};
    }
    return zones;
}

// A run its front end no longer wants stops at the next stage.
void stopIfCancelled(const RunWatch& watch) {
    if (watch.cancelled && watch.cancelled->load(std::memory_order_relaxed)) throw RunCancelled{};
}

// The relaxation's steps, told to the terminal's bar or the front end's watch, which may
// stop the run between two of them.
void watchRelaxation(Mosaic& mosaic, const RunWatch& watch) {
    if (!watch.progress && !watch.cancelled) return attachProgress(mosaic);
    mosaic.onIteration = [&watch](int done, int total) {
        if (watch.progress) watch.progress(done, total);
        stopIfCancelled(watch);
    };
}

}  // namespace

// Every buffer of 4 MB or more gets a mapping of its own, given back to the system
// when it is freed. By default glibc raises that bound after the first large free,
// keeps later buffers in its heap and holds on to their pages once they are freed:
// the picture reader's scratch would stay resident through the whole run. Below it,
// up to 4 MB of freed heap is kept: each label render's working buffers (2 MB of
// shapes at 65,025 stones) then reuse the last render's pages instead of faulting in
// fresh ones, which cost a tenth of the run in a virtual machine.
// All threads share one heap: the threads that draw PNG bands would otherwise each
// keep a heap of their own, with cairo's freed scratch in it, at the peak of the run.
// Set wherever the pipeline runs, so that the tests, the fuzzers and the benchmarks run
// the program's heap; the program sets it first thing, before the picture is read.
void mapLargeBuffersApart() {
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 4 << 20);
    mallopt(M_ARENA_MAX, 1);
}

std::unique_ptr<PipelineRun> runPipeline(const RgbImage& picture, const RunPlan& plan, Stage last,
                                         const OpenWindows& openWindows) {
    mapLargeBuffersApart();
    const Options& options = plan.options;
    auto run = std::make_unique<PipelineRun>();
    Mosaic& mosaic = run->mosaic;
    stopIfCancelled(plan.watch);
    std::unique_lock<std::mutex> draws;
    if (plan.watch.randomDraws) draws = std::unique_lock(*plan.watch.randomDraws);
    std::srand(options.seed ? *options.seed : static_cast<unsigned>(std::time(nullptr)));
    readWorkingPicture(*run, picture, options, plan.factor);
    run->stoneSize = sizeStones(*run, picture, plan);
    const float stoneSize = run->stoneSize * static_cast<float>(run->factor);
    TracedZones zones = traceWorkingZones(*run, plan);
    warnOfNarrowStrokes(options, *run->source, run->colours, run->distance, stoneSize, run->factor);
    if (openWindows) openWindows();
    mosaic = scatterStones(*run->source, run->colours, run->distance, stoneSize);
    // The fan's chord in the pixels of the picture the stones are laid on.
    mosaic.fill = plan.fill;
    mosaic.fill.fanWidth *= run->factor;
    mosaic.wholeStones = plan.wholeStones;
    if (mosaic.fill.kind != FillKind::noise) addDetailStones(mosaic);
    // Reseeds the C library's generator: every draw of the scatter must come first.
    const PerlinNoise noise = makeOrientationNoise();
    if (draws) draws.unlock();
    if (last == Stage::scatter) return run;
    const RendererChoice renderer = openLabelRenderer(
        options.backend, openWindows != nullptr, mosaic.stoneCount, mosaic.width, mosaic.height);
    if (!renderer.problem.empty()) throw Refusal{renderer.problem};
    mosaic.renderer = renderer.renderer;
    watchRelaxation(mosaic, plan.watch);
    renderLabels(mosaic, LabelShape::plain);
    relaxStones(mosaic, noise);
    if (last == Stage::relaxation) return run;
    stopIfCancelled(plan.watch);
    extractJunctions(mosaic);
    if (last == Stage::junctions) return run;
    releaseLabelImage(mosaic);
    alignCourses(mosaic);
    straightenCorners(mosaic);
    cutCourseSlivers(mosaic);
    stopIfCancelled(plan.watch);
    snapOutlines(mosaic);
    mergeSeamShards(mosaic);
    releaseDistanceField(run->distance, mosaic);
    // The joint in the pixels of the picture the stones are laid on.
    makePolygons(mosaic, jointInPixels(options, run->source->width, stoneSize));
    if (last == Stage::polygons) return run;
    releaseCorners(mosaic);
    run->pavement = finishPavement(mosaic);
    run->pavement.zones = std::move(zones.zones);
    run->pavement.droppedZones = std::move(zones.dropped);
    returnToPictureFrame(run->pavement, run->factor);
    // In real units the pavement is cut and counted on site: what the outline stages
    // left crossing or overlapping is mended last, in the frame the outputs are drawn
    // in, where the rounding of the return can no longer undo it.
    if (mosaic.wholeStones) run->separated = separateStones(run->pavement);
    run->pavement.realScale = realScaleFor(options, picture, run->stoneSize);
    return run;
}

std::unique_ptr<PipelineRun> runPipeline(const RgbImage& picture, const Options& options,
                                         Stage last, const OpenWindows& openWindows) {
    return runPipeline(picture, planRun(options, picture.width, picture.height), last, openWindows);
}

Pavement makePavement(const RgbImage& picture, const RunPlan& plan,
                      const OpenWindows& openWindows) {
    return std::move(runPipeline(picture, plan, Stage::finished, openWindows)->pavement);
}

Pavement makePavement(const RgbImage& picture, const Options& options,
                      const OpenWindows& openWindows) {
    return std::move(runPipeline(picture, options, Stage::finished, openWindows)->pavement);
}
