// The 512 x 512 mosaic the layout benchmarks measure: a picture with a disc and a
// square (outlines and open areas), and the program's pipeline run on it as far as
// a stage, with 4096 stones from seed 1.
#pragma once

#include <cstdlib>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/makePavement.h"
#include "window/glContext.h"

struct MosaicFixture {
    RgbImage picture;
    std::unique_ptr<PipelineRun> run;  // its mosaic points to the picture
    const Mosaic& mosaic() const { return run->mosaic; }
};

// The options of a reproducible run on the CPU renderer, or on OpenGL.
inline Options benchOptions(LabelRenderer renderer = LabelRenderer::cpu) {
    Options options;
    options.seed = 1;
    options.backend = renderer == LabelRenderer::gl ? BackendChoice::gl : BackendChoice::cpu;
    return options;
}

inline RgbImage discAndSquare(int side) {
    RgbImage picture{side, side, std::vector<uint8_t>(3 * pixelIndex(side, 0, side), 255)};
    for (int row = 0; row < side; ++row)
        for (int col = 0; col < side; ++col) {
            int dx = col - side / 3, dy = row - side / 2;
            bool disc = dx * dx + dy * dy < (side / 5) * (side / 5);
            bool square =
                col > side * 3 / 5 && col < side * 9 / 10 && row > side / 5 && row < side / 2;
            if (disc || square)
                for (int c = 0; c < 3; ++c) picture.data[3 * pixelIndex(side, col, row) + c] = 0;
        }
    return picture;
}

inline std::unique_ptr<MosaicFixture> makeMosaicFixture(Stage last, int side = 512) {
    auto fixture = std::make_unique<MosaicFixture>();
    fixture->picture = discAndSquare(side);
    fixture->run = runPipeline(fixture->picture, benchOptions(), last);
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
