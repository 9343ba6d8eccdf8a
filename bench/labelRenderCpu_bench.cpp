// One oriented label render of 4096 stones on 512 x 512, by the exact CPU search
// and by OpenGL in a headless context (llvmpipe on a machine without a GPU).
#include <benchmark/benchmark.h>

#include "layout/renderLabels.h"
#include "mosaicFixture.h"
#include "window/glContext.h"

namespace {

// The stones as the renders inside relaxation see them: evenly spread and turned.
const Mosaic& relaxedMosaic() {
    static std::unique_ptr<MosaicFixture> fixture = makeMosaicFixture(Stage::relaxation);
    return fixture->mosaic();
}

// Over the labels of the render before, as in the late rounds of relaxation, where
// the stones barely move.
void orientedRenderCpu(benchmark::State& state) {
    Mosaic mosaic = relaxedMosaic();
    for (auto _ : state) {
        renderLabelsCpu(mosaic, LabelShape::oriented);
        benchmark::DoNotOptimize(mosaic.labels.data());
    }
    state.SetItemsProcessed(state.iterations() * mosaic.width * mosaic.height);
}

// From no labels at all: every block searches in full, as in the first render.
void orientedRenderCpuFresh(benchmark::State& state) {
    Mosaic mosaic = relaxedMosaic();
    for (auto _ : state) {
        mosaic.labels.clear();
        renderLabelsCpu(mosaic, LabelShape::oriented);
        benchmark::DoNotOptimize(mosaic.labels.data());
    }
    state.SetItemsProcessed(state.iterations() * mosaic.width * mosaic.height);
}

void orientedRenderGl(benchmark::State& state) {
    Mosaic mosaic = relaxedMosaic();
    if (!useHeadlessGl(state)) return;
    for (auto _ : state) {
        renderLabelsGl(mosaic, LabelShape::oriented);
        benchmark::DoNotOptimize(mosaic.labels.data());
    }
    state.SetItemsProcessed(state.iterations() * mosaic.width * mosaic.height);
}

BENCHMARK(orientedRenderCpu)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(orientedRenderCpuFresh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(orientedRenderGl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
