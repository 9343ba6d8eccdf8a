// Reading the input picture for the program, the run planned from its header before
// its pixels are decoded.
#pragma once

#include "app/options.h"
#include "app/runPlan.h"
#include "image/Image.h"

// The picture of the options, and in plan the run made for it. Whatever the plan
// refuses (planRefusal) is thrown as that Refusal before the pixels are decoded; so
// are the loader's failures, with their message; memory that runs out while the
// pixels are read throws std::bad_alloc. A colour pavement reads alpha composited over
// white, so that a transparent ground reads as ground; black and white drops it and
// takes the colours as stored. A drawing is drawn at the size the run needs
// (sizeDrawingForRun), and plan.options holds the width it gave.
RgbImage readPicture(const Options& options, RunPlan& plan);
