// What a colour pavement costs over a black-and-white one of the same picture: the
// colour reduction alone (quantiser, palette map with and without a count), and the
// whole computation from picture to finished pavement with the CPU renderer, plain
// and in colour. Goal: a colour run within 1.25x of the plain run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "app/makePavement.h"
#include "image/reduceColours.h"
#include "image/stoneColours.h"

namespace {

// A photograph-like picture: a graded sky, a sun, a hilly green ground, a red
// shape, and a little noise, so that neighbouring pixels rarely share a colour.
RgbImage landscape(int width, int height) {
    RgbImage picture{width, height, std::vector<uint8_t>(3 * pixelIndex(width, 0, height))};
    unsigned noise = 1;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            double x = double(col) / width, y = double(row) / height;  // y up
            bool sky = y > 0.45 + 0.08 * std::sin(x * 9.0);
            double sun = std::exp(-((x - 0.75) * (x - 0.75) + (y - 0.8) * (y - 0.8)) * 60.0);
            double rgb[3] = {sky ? 110 + 90 * y : 60 + 40 * std::sin(x * 20),
                             sky ? 160 + 60 * y : 120 + 30 * std::cos(y * 25), sky ? 230.0 : 50.0};
            rgb[0] += 130 * sun, rgb[1] += 100 * sun, rgb[2] -= 80 * sun;
            if (std::hypot((x - 0.3) * 2, y - 0.25) < 0.12) rgb[0] = 180, rgb[1] = 40, rgb[2] = 40;
            for (double& c : rgb) {
                noise = noise * 1103515245u + 12345u;
                c += double(noise >> 16 & 15) - 7.5;
            }
            for (int c = 0; c < 3; ++c)
                picture.data[3 * pixelIndex(width, col, row) + c] =
                    static_cast<uint8_t>(std::clamp(rgb[c], 0.0, 255.0));
        }
    return picture;
}

const ColourRequest quantise{6, {}};
const ColourRequest fullPalette{0, stoneTable()};
const ColourRequest fourOfPalette{4, stoneTable()};

void reduction(benchmark::State& state, const ColourRequest& request) {
    RgbImage picture =
        landscape(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        std::optional<ColourRegions> regions = reduceColours(picture, request);
        benchmark::DoNotOptimize(regions->index.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

// Picture to finished pavement through the program's own pipeline, between reading
// the file and writing the pavement; the same seed in both.
void wholeRun(benchmark::State& state, const ColourRequest* request) {
    RgbImage picture =
        landscape(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Options options;
    options.seed = 1;
    options.backend = BackendChoice::cpu;
    if (request) options.colours = *request;
    for (auto _ : state) {
        Pavement pavement = makePavement(picture, options);
        benchmark::DoNotOptimize(pavement.points.data());
    }
}

void plainRun(benchmark::State& state) {
    wholeRun(state, nullptr);
}
void coloursRun(benchmark::State& state) {
    wholeRun(state, &quantise);
}
void paletteRun(benchmark::State& state) {
    wholeRun(state, &fourOfPalette);
}

BENCHMARK_CAPTURE(reduction, colours6, quantise)
    ->Args({512, 384})
    ->Args({2040, 2040})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(reduction, palette, fullPalette)
    ->Args({512, 384})
    ->Args({2040, 2040})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(reduction, palette4, fourOfPalette)
    ->Args({512, 384})
    ->Args({2040, 2040})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(plainRun)->Args({512, 384})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(coloursRun)->Args({512, 384})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(paletteRun)->Args({512, 384})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
