// Cost of tracing the colour zones of a 2040 x 2040 picture, the size the program is
// timed at: a plain figure of few long borders, and a busy colour picture whose
// random blocks and specks give many short borders and many regions to drop.
#include <benchmark/benchmark.h>

#include <random>

#include "site/traceZones.h"

namespace {

constexpr int side = 2040;
// A 10 m pavement in 5 cm stones: 200 stones across.
constexpr double stoneSpacing = side / 200.0;

ColourRegions emptyGrid() {
    ColourRegions grid;
    grid.width = grid.height = side;
    grid.index.assign(pixelIndex(side, 0, side), 0);
    return grid;
}

// A disc and a square on the ground.
ColourRegions discAndSquare() {
    ColourRegions grid = emptyGrid();
    for (int row = 0; row < side; ++row)
        for (int col = 0; col < side; ++col) {
            const int dx = col - side / 3, dy = row - side / 2;
            const bool disc = dx * dx + dy * dy < (side / 5) * (side / 5);
            const bool square =
                col > side * 3 / 5 && col < side * 9 / 10 && row > side / 5 && row < side / 2;
            if (disc || square) grid.index[pixelIndex(side, col, row)] = 1;
        }
    return grid;
}

// Blocks of 16 x 16 pixels in four colours, and one pixel in a hundred of a fifth.
ColourRegions busyColours() {
    ColourRegions grid = emptyGrid();
    std::mt19937 random(1);
    for (int row = 0; row < side; row += 16)
        for (int col = 0; col < side; col += 16) {
            const uint8_t colour = static_cast<uint8_t>(random() % 4);
            for (int r = row; r < std::min(row + 16, side); ++r)
                for (int c = col; c < std::min(col + 16, side); ++c)
                    grid.index[pixelIndex(side, c, r)] = colour;
        }
    for (uint8_t& colour : grid.index)
        if (random() % 100 == 0) colour = 4;
    return grid;
}

void run(benchmark::State& state, ColourRegions (*make)()) {
    const ColourRegions grid = make();
    std::size_t zones = 0;
    for (auto _ : state) {
        TracedZones traced = traceZones(grid, stoneSpacing * stoneSpacing);
        zones = traced.zones.size();
        benchmark::DoNotOptimize(traced.zones.data());
    }
    state.counters["zones"] = static_cast<double>(zones);
}

void BM_TraceZonesDiscAndSquare(benchmark::State& state) {
    run(state, discAndSquare);
}
void BM_TraceZonesBusyColours(benchmark::State& state) {
    run(state, busyColours);
}

}  // namespace

BENCHMARK(BM_TraceZonesDiscAndSquare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceZonesBusyColours)->Unit(benchmark::kMillisecond);
