// The whole layout stage of a 512 x 512 picture with either renderer: the program's
// pipeline as far as the relaxation (the distance field and the scatter, a few
// milliseconds; the plain first render; twenty rounds of relaxation, each ending
// with a render).
#include <benchmark/benchmark.h>

#include "app/makePavement.h"
#include "mosaicFixture.h"
#include "window/glContext.h"

namespace {

void layoutStage(benchmark::State& state, LabelRenderer renderer) {
    const RgbImage picture = discAndSquare(512);
    if (renderer == LabelRenderer::gl && !useHeadlessGl(state)) return;
    for (auto _ : state) {
        std::unique_ptr<PipelineRun> run =
            runPipeline(picture, benchOptions(renderer), Stage::relaxation);
        benchmark::DoNotOptimize(run->mosaic.labels.data());
    }
}

void layoutStageCpu(benchmark::State& state) {
    layoutStage(state, LabelRenderer::cpu);
}
void layoutStageGl(benchmark::State& state) {
    layoutStage(state, LabelRenderer::gl);
}

BENCHMARK(layoutStageCpu)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same stage laying the open areas in each fill; the goal is at most 1.2 times
// the noise's time (layoutStageCpu). bench/fillOrder.sh compares them.
void layoutStageFill(benchmark::State& state, FillKind fill, double angle) {
    const RgbImage picture = discAndSquare(512);
    Options options = benchOptions();
    options.fill = fill;
    options.fillAngle = angle;
    for (auto _ : state) {
        std::unique_ptr<PipelineRun> run = runPipeline(picture, options, Stage::relaxation);
        benchmark::DoNotOptimize(run->mosaic.labels.data());
    }
}
BENCHMARK_CAPTURE(layoutStageFill, rows, FillKind::rows, 0.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(layoutStageFill, diagonalRows, FillKind::rows, 45.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(layoutStageFill, contour, FillKind::contour, 0.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(layoutStageFill, fan, FillKind::fan, 0.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Twenty-one renders on llvmpipe take about a minute: one pass is enough.
BENCHMARK(layoutStageGl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
