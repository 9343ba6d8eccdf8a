// The pipeline: a picture and the options in, the finished Pavement out. The order
// of the stages is written here and nowhere else; the program, the tests, the
// fuzzers and the benchmarks all run it.
#pragma once

#include <functional>

#include "app/options.h"
#include "image/Image.h"
#include "layout/Pavement.h"

// The windowed program opens its windows once the stone size is known, before the
// label renderer is chosen: the pavement window's context is the label render's.
// Without it the run is headless.
using OpenWindows = std::function<void()>;

// How the heap hands out and gives back large buffers; the pipeline sets it itself.
void mapLargeBuffersApart();

// Seeds the C library's generator from --seed (the clock without it), and ends the
// program through fatalError on what the user can cause (a colour reduction or an
// OpenGL target that fails).
Pavement makePavement(const RgbImage& picture, const Options& options,
                      const OpenWindows& openWindows = nullptr);
