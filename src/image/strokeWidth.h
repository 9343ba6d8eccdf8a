// How wide the picture's strokes are, read from the edge distance field along the
// ridge of each colour region: at a ridge pixel the stroke is about twice as wide as
// the distance there.
#pragma once

#include <optional>

#include "image/ColourRegions.h"
#include "image/Image.h"

// Narrower strokes (by the middle of their ridge) are hairlines and stray pixels. Two
// stone spacings across one would be less than a pixel apart: smaller stones than the
// label image has pixels for, and more stones than the picture has pixels.
constexpr float minStrokeWidth = 2.0f;
// A stroke matters once its ridge is this many pixels long: a speck, or the tip of a
// tapering shape, has almost no ridge.
constexpr int minStrokeRidge = 10;

// The width in pixels of the narrowest stroke that matters (a stroke's width being
// the median along its ridge); nothing when the
// picture has none (one colour only, or only specks and hairlines). regions may be
// null: black and white by the red byte. On a picture resampled factor times, specks
// and hairlines are those of the picture as it was read: resampling makes none wider.
std::optional<float> narrowestStroke(const FloatImage& distance, const RgbImage& source,
                                     const ColourRegions* regions, int factor = 1);
