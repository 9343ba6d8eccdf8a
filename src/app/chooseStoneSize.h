// The stone size of a run: the default, --stone-size, the real units, or chosen
// from the picture's strokes.
#pragma once

#include <optional>
#include <string>

#include "app/options.h"
#include "image/ColourRegions.h"
#include "image/Image.h"
#include "layout/Pavement.h"

// The size the picture's header is checked with: the size itself when it is known
// before the pixels are read, and for --stone-size auto the largest it can choose.
double headerStoneSize(const Options& options, int32_t pictureWidth);

// Why a size that the real units give cannot be used ("" when it can).
std::string stoneSizeRangeProblem(const Options& options, double stoneSize);

// The size the stones are scattered with. For --stone-size auto it measures the
// picture's strokes and says on standard output what it chose and why.
float chooseStoneSize(const Options& options, const RgbImage& picture,
                      const std::optional<ColourRegions>& colours, const FloatImage& distance);

// With real units, a warning on standard output when the narrowest stroke that
// matters is narrower than two stones (two stone spacings) at this size.
void warnOfNarrowStrokes(const Options& options, const RgbImage& picture,
                         const std::optional<ColourRegions>& colours, const FloatImage& distance,
                         float stoneSize);

// How pixels turn into metres for the summary and the CSV; nothing without
// --pavement-width.
std::optional<RealScale> realScaleFor(const Options& options, const RgbImage& picture,
                                      float stoneSize);
