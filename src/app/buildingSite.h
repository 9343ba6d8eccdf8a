// What the options say about the building site, for the stages and outputs that
// need it: the joint in the picture's pixels, its check against the stone spacing
// once the stone size is known, the smallest zone, the request the stone order
// completes, and the templates': their request and the count of their sheets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/options.h"
#include "image/Image.h"
#include "layout/Pavement.h"
#include "output/templateFile.h"
#include "site/stoneOrder.h"

// The joint in the pixels of a picture pictureWidth wide, where the stones are
// stoneSize of its pixels: --joint-width, or in real units the order's default share
// of the spacing; 0 in a pavement without real units, whose joint is the drawing's.
float jointInPixels(const Options& options, int32_t pictureWidth, float stoneSize);

// A stone size in pixels (--stone-size, auto, or the default) gives the spacing only
// once it is known: why a --joint-width of half that spacing or more is refused, with
// the option's message ("" when it is not). With --stone-spacing the parser has
// refused it already.
std::string wideJointProblem(const Options& options, int32_t pictureWidth, float stoneSize);

// The area of the smallest colour zone kept, in square pixels of the picture the
// stages read, for stones stoneSize of its pixels.
double smallestZoneArea(const RgbImage& source, float stoneSize);

OrderRequest orderRequest(const Options& options);

// --templates: why the moldes of these zones (traced on the picture resampled factor
// times, as the pipeline does before the stones are laid) would take more than
// maxTemplateSheets sheets on --paper; "" when they would not.
std::string sheetCountProblem(const Options& options, const std::vector<Zone>& zones,
                              int32_t pictureWidth, int factor);

// What the templates' file takes from the options: the paper, the picture's file
// name, the seed and the order's settings.
TemplateRequest templateRequest(const Options& options);
