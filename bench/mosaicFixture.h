// The 512 x 512 mosaic the layout benchmarks measure: a picture with a disc and a
// square (outlines and open areas), its distance field and 4096 scattered stones.
#pragma once

#include <cstdlib>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/glContext.h"
#include "image/edgeDistance.h"
#include "layout/scatterStones.h"

struct MosaicFixture {
    RgbImage picture;
    FloatImage field;
    Mosaic scattered;  // right after set-up, before the first render
};

inline std::unique_ptr<MosaicFixture> makeMosaicFixture(int side = 512) {
    auto fixture = std::make_unique<MosaicFixture>();
    RgbImage& picture = fixture->picture;
    picture = {side, side, std::vector<uint8_t>(3 * pixelIndex(side, 0, side), 255)};
    for (int row = 0; row < side; ++row)
        for (int col = 0; col < side; ++col) {
            int dx = col - side / 3, dy = row - side / 2;
            bool disc = dx * dx + dy * dy < (side / 5) * (side / 5);
            bool square =
                col > side * 3 / 5 && col < side * 9 / 10 && row > side / 5 && row < side / 2;
            if (disc || square)
                for (int c = 0; c < 3; ++c) picture.data[3 * pixelIndex(side, col, row) + c] = 0;
        }
    fixture->field = makeEdgeDistance(picture);
    std::srand(1);
    fixture->scattered = scatterStones(picture, fixture->field, defaultStoneSize);
    return fixture;
}

// Makes the headless OpenGL context current for an OpenGL measurement, or marks
// the benchmark skipped when none can be made.
inline bool useHeadlessGl(benchmark::State& state) {
    if (!createHeadlessContext()) {
        state.SkipWithError("no headless OpenGL context");
        return false;
    }
    state.SetLabel(currentRendererName());
    return true;
}
