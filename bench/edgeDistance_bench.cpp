// Cost of the edge distance field: one small figure in a large empty picture (the
// case that needs the most sweep pairs with the original masks) against a picture
// full of outlines. The worst case should stay within 3x of the busy one.
#include <benchmark/benchmark.h>

#include <random>

#include "image/edgeDistance.h"

namespace {

RgbImage whitePicture(int side) {
    return {side, side, std::vector<uint8_t>(3 * pixelIndex(side, 0, side), 255)};
}

void paintBlack(RgbImage& picture, int col, int row) {
    std::size_t at = 3 * pixelIndex(picture.width, col, row);
    picture.data[at] = picture.data[at + 1] = picture.data[at + 2] = 0;
}

// A single black pixel at the top-left interior corner.
RgbImage lonePixel(int side) {
    RgbImage picture = whitePicture(side);
    paintBlack(picture, 1, side - 2);
    return picture;
}

// Random 8 x 8 blocks: outlines everywhere, open areas nowhere.
RgbImage busyOutlines(int side) {
    RgbImage picture = whitePicture(side);
    std::mt19937 random(1);
    for (int row = 0; row < side; row += 8)
        for (int col = 0; col < side; col += 8)
            if (random() & 1)
                for (int r = row; r < std::min(row + 8, side); ++r)
                    for (int c = col; c < std::min(col + 8, side); ++c) paintBlack(picture, c, r);
    return picture;
}

void run(benchmark::State& state, RgbImage (*make)(int)) {
    RgbImage picture = make(static_cast<int>(state.range(0)));
    FloatImage field = {picture.width, picture.height,
                        std::vector<float>(pixelIndex(picture.width, 0, picture.height))};
    for (auto _ : state) {
        computeEdgeDistance(field, picture);
        benchmark::DoNotOptimize(field.data.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}

void BM_EdgeDistanceLonePixel(benchmark::State& state) {
    run(state, lonePixel);
}
void BM_EdgeDistanceBusyOutlines(benchmark::State& state) {
    run(state, busyOutlines);
}

}  // namespace

BENCHMARK(BM_EdgeDistanceLonePixel)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EdgeDistanceBusyOutlines)->Arg(2048)->Unit(benchmark::kMillisecond);
