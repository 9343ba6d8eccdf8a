// The whole layout stage of a 512 x 512 picture (the plain first render and the
// twenty rounds of relaxation, each ending with a render) with either renderer.
#include <benchmark/benchmark.h>

#include "app/glContext.h"
#include "layout/relaxStones.h"
#include "layout/renderLabels.h"
#include "mosaicFixture.h"

namespace {

void layoutStage(benchmark::State& state, LabelRenderer renderer) {
    std::unique_ptr<MosaicFixture> fixture = makeMosaicFixture();
    const PerlinNoise noise = makeOrientationNoise();
    if (renderer == LabelRenderer::gl && !useHeadlessGl(state)) return;
    for (auto _ : state) {
        state.PauseTiming();
        Mosaic mosaic = fixture->scattered;
        mosaic.renderer = renderer;
        state.ResumeTiming();
        renderLabels(mosaic, LabelShape::plain);
        relaxStones(mosaic, noise);
        benchmark::DoNotOptimize(mosaic.labels.data());
    }
}

void layoutStageCpu(benchmark::State& state) {
    layoutStage(state, LabelRenderer::cpu);
}
void layoutStageGl(benchmark::State& state) {
    layoutStage(state, LabelRenderer::gl);
}

BENCHMARK(layoutStageCpu)->Unit(benchmark::kMillisecond)->UseRealTime();
// Twenty-one renders on llvmpipe take about a minute: one pass is enough.
BENCHMARK(layoutStageGl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
