// What the command-line benchmark tools share: the program's options from their own
// command line, the picture read as the program reads it, and the pipeline run to its
// end, timed on the wall clock.
#pragma once

#include <chrono>
#include <memory>

#include "app/makePavement.h"
#include "app/options.h"
#include "app/readPicture.h"

struct TimedPipeline {
    Options options;
    RunPlan plan;
    RgbImage picture;
    std::unique_ptr<PipelineRun> run;
    double seconds = 0.0;
};

// False when the command line is refused (the parser said why).
inline bool runTimedPipeline(int argc, char** argv, TimedPipeline& timed) {
    if (parseOptions(argc, argv, timed.options) != ParseOutcome::run) return false;
    timed.picture = readPicture(timed.options, timed.plan);
    const auto start = std::chrono::steady_clock::now();
    timed.run = runPipeline(timed.picture, timed.plan, Stage::finished);
    timed.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return true;
}
