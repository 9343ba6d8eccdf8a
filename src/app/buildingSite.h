// What the options say about the building site, for the stages and outputs that
// need it: the joint in the picture's pixels, its check against the stone spacing
// once the stone size is known, the request the stone order completes, and the
// templates': their request and the count of their sheets.
#pragma once

#include <cstdint>

#include "app/makePavement.h"
#include "app/options.h"
#include "output/templateFile.h"
#include "site/stoneOrder.h"

// The joint in the pixels of a picture pictureWidth wide, where the stones are
// stoneSize of its pixels: --joint-width, or in real units the order's default share
// of the spacing; 0 in a pavement without real units, whose joint is the drawing's.
float jointInPixels(const Options& options, int32_t pictureWidth, float stoneSize);

// A stone size in pixels (--stone-size, auto, or the default) gives the spacing only
// once it is known: a --joint-width of half that spacing or more is refused here,
// before the stones are scattered, with the option's message (OptionRefused).
// With --stone-spacing the parser has refused it already.
void refuseJointWiderThanStones(const Options& options, int32_t pictureWidth, float stoneSize);

OrderRequest orderRequest(const Options& options);

// --templates: the moldes' sheets are counted on the zones as the pipeline will trace
// them, as soon as the stone size is known and before the stones are scattered; more
// than maxTemplateSheets end the program here with the count and status 1.
void refuseTooManySheets(const Options& options, const PipelineRun& run, int32_t pictureWidth);

// What the templates' file takes from the options: the paper, the picture's file
// name, the seed and the order's settings.
TemplateRequest templateRequest(const Options& options);
