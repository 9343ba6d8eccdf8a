// What the options say about the building site, for the stages and outputs that
// need it: the joint in the picture's pixels, its check against the stone spacing
// once the stone size is known, and the request the stone order completes.
#pragma once

#include <cstdint>

#include "app/options.h"
#include "display/stoneOrder.h"

// The joint in the picture's pixels; 0 without --joint-width (the drawing's own).
float jointInPixels(const Options& options, int32_t pictureWidth);

// A stone size in pixels (--stone-size, auto, or the default) gives the spacing only
// once it is known: a --joint-width of half that spacing or more ends the program
// here, before the stones are scattered, with the option's message and status 2.
// With --stone-spacing the parser has refused it already.
void refuseJointWiderThanStones(const Options& options, int32_t pictureWidth, float stoneSize);

OrderRequest orderRequest(const Options& options);
