// A run decided before its picture's pixels are decoded: what the options ask,
// turned into what the stages read, and every refusal that the options and the
// picture's header can give.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "app/fatalError.h"
#include "app/options.h"
#include "image/loadImage.h"
#include "layout/fillPattern.h"

// What a front end that runs many pavements in one process (the studio) asks of a run:
// to hear how far it has come, and to stop it once it is no longer wanted. The command
// line leaves it empty.
struct RunWatch {
    std::function<void(int done, int total)> progress;  // after each relaxation step
    const std::atomic<bool>* cancelled = nullptr;       // once set, the run throws RunCancelled
    // The C library's generator is one for the whole process: runs at once draw their
    // stones and their noise one after the other, each from its own seed.
    std::mutex* randomDraws = nullptr;
};

// A run stopped by its watch between two stages; nothing of it is kept.
struct RunCancelled {};

struct RunPlan {
    Options options;                // as the parser left them
    int32_t width = 0, height = 0;  // the picture's, as its header gives them
    // The stone size in the picture's pixels and how many times the picture the stages
    // read is resampled for it. For --stone-size auto, the largest size it may choose
    // and no resampling, until the pipeline has measured the picture's strokes.
    double stoneSize = 4.0;
    int factor = 1;
    bool measuresStoneSize = false;  // --stone-size auto
    bool wholeStones = false;        // real units: every stone whole, mended last
    // The colour zones, for the order in real units, the CAD drawing and the templates:
    // traced once the stone size is known, before the stones are laid.
    bool tracesZones = false;
    bool countsSheets = false;  // --templates: too many sheets end the run before the stones
    FillPattern fill;           // the fan's width in the picture's own pixels
    RunWatch watch;             // set by the front end once the plan is made
};

// What the options make of a picture width x height pixels; nothing is checked.
RunPlan planRun(const Options& options, int32_t width, int32_t height);

// What stops the planned run before any pixel is decoded, the first in this order: the
// stone size the real units give, the stone count, the resampled picture's size, the
// memory, a PNG output too large, a joint too wide for a stone size given in pixels.
std::optional<Refusal> planRefusal(const RunPlan& plan, const PictureHeader& header);
