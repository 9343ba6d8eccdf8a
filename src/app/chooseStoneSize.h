// The stone size of a run: the default, --stone-size, the real units, or chosen
// from the picture's strokes.
#pragma once

#include <optional>
#include <string>

#include "app/options.h"
#include "image/ColourRegions.h"
#include "image/Image.h"
#include "layout/Pavement.h"
#include "layout/stoneSizing.h"

// The size the picture's header is checked with: the size itself when it is known
// before the pixels are read, and for --stone-size auto the largest it can choose.
double headerStoneSize(const Options& options, int32_t pictureWidth);

// How many times the picture is resampled for stones of this size (in the picture's
// pixels): with real units, enough to keep every stone whole (wholeStoneFactor);
// otherwise only for stones finer than half a pixel.
int workingFactor(const Options& options, float stoneSize);

// How many times the picture is resampled for the size the header is checked with:
// the stone ceiling, the reading limits and the memory estimate count that picture. 1 for
// --stone-size auto, which chooses once the pixels are read.
int headerResampleFactor(const Options& options, int32_t pictureWidth);

// Why a size that the real units give cannot be used ("" when it can).
std::string stoneSizeRangeProblem(const Options& options, double stoneSize);

// The size of the stones in the picture's own pixels, and for --stone-size auto what
// it was measured from: the strokes of the picture as the stages read it (working:
// factor times the picture's size, with its colour regions and distance field).
struct StoneSizeChoice {
    StrokeSize chosen;
    std::optional<float> stroke;  // the narrowest, in the picture's pixels
    int factor = 1;               // of the picture it was measured on
    // A picture cut by --threshold whose narrowest stroke lies within a pixel of the
    // hairline floor: the cut rounds strokes to whole pixels, so the stroke is measured
    // again on the picture resampled twice and cut there, where half pixels show.
    bool lookCloser = false;
};
StoneSizeChoice measureStoneSize(const Options& options, const RgbImage& working, int factor,
                                 const std::optional<ColourRegions>& colours,
                                 const FloatImage& distance);
// For --stone-size auto, says on standard output what it chose and why.
void announceStoneSize(const Options& options, const StoneSizeChoice& choice);

// With real units, a warning on standard output when the narrowest stroke that
// matters is narrower than two stones (two stone spacings) at this size; the picture
// and the size in the same pixels, the picture's own or the picture resampled factor
// times.
void warnOfNarrowStrokes(const Options& options, const RgbImage& picture,
                         const std::optional<ColourRegions>& colours, const FloatImage& distance,
                         float stoneSize, int factor);

// How pixels turn into metres for the summary and the CSV; nothing without
// --pavement-width.
std::optional<RealScale> realScaleFor(const Options& options, const RgbImage& picture,
                                      float stoneSize);
