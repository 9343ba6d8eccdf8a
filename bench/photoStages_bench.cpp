// The first stages of a photograph's run on a 2040 x 2040 grey picture: the threshold
// alone (a level, Otsu's, the local one), and for stones finer than half a pixel the
// resampling twice with the local threshold after it. bench/photoRun.sh sets them
// against the whole run; goal: together at most 10% of it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "image/resample.h"
#include "image/threshold.h"

namespace {

// A photographed page: rows of dark strokes on paper, lit from the right, the left
// third in shadow, with grain.
RgbImage photographedPage(int side) {
    RgbImage picture{side, side, std::vector<uint8_t>(3 * pixelIndex(side, 0, side))};
    unsigned grain = 1;
    for (int row = 0; row < side; ++row)
        for (int col = 0; col < side; ++col) {
            const bool ink = row % 40 < 24 && (col * 7 + row * 3) % 23 < 4;
            const double light = col < side / 3 ? 0.45 : 1.0;
            grain = grain * 1103515245u + 12345u;
            const double v = 255.0 * light * (ink ? 0.1 : 0.88) + double(grain >> 16 & 15) - 7.5;
            const uint8_t grey = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
            for (int c = 0; c < 3; ++c) picture.data[3 * pixelIndex(side, col, row) + c] = grey;
        }
    return picture;
}

const RgbImage& page() {
    static const RgbImage picture = photographedPage(2040);
    return picture;
}

void threshold(benchmark::State& state, ThresholdRequest request) {
    for (auto _ : state) {
        RgbImage cut = thresholdPicture(page(), request);
        benchmark::DoNotOptimize(cut.data.data());
    }
    state.SetItemsProcessed(state.iterations() * 2040 * 2040);
}

void levelThreshold(benchmark::State& state) {
    threshold(state, {ThresholdMode::level, 128});
}
void otsuThreshold(benchmark::State& state) {
    threshold(state, {ThresholdMode::otsu});
}
void localThreshold(benchmark::State& state) {
    threshold(state, {ThresholdMode::local});
}

// What a run at stones below half a pixel does before its colours and distance field.
void resampledLocalThreshold(benchmark::State& state) {
    for (auto _ : state) {
        RgbImage cut = thresholdPicture(*resamplePicture(page(), 2), {ThresholdMode::local});
        benchmark::DoNotOptimize(cut.data.data());
    }
    state.SetItemsProcessed(state.iterations() * 2040 * 2040);
}

}  // namespace

BENCHMARK(levelThreshold)->Unit(benchmark::kMillisecond);
BENCHMARK(otsuThreshold)->Unit(benchmark::kMillisecond);
BENCHMARK(localThreshold)->Unit(benchmark::kMillisecond);
BENCHMARK(resampledLocalThreshold)->Unit(benchmark::kMillisecond);
