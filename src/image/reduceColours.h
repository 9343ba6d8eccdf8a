// Colour reduction: a picture cut into a few colour regions, either the N colours
// that GraphicsMagick's quantiser finds in it (--colors) or the stone colours of a
// palette that its colour map assigns (--palette). Works on pixels in memory only.
#pragma once

#include <optional>
#include <vector>

#include "image/ColourRegions.h"

struct ColourRequest {
    int count = 0;                     // --colors N; 0 when not asked
    std::vector<StoneColour> palette;  // --palette, distinct colours; empty when not asked
};

constexpr int minColourCount = 2;
constexpr int maxColourCount = 8;

inline bool wantsColours(const ColourRequest& request) {
    return request.count > 0 || !request.palette.empty();
}

// The regions of the picture, without dithering, distances measured in a perceptual
// colour space. --colors alone: each region takes the mean colour of its pixels.
// --palette: each pixel the nearest palette colour; with --colors too, the count
// palette colours that serve the picture best. Colours no pixel takes are left out.
// Nothing when the imaging library fails; memory that runs out throws std::bad_alloc.
std::optional<ColourRegions> reduceColours(const RgbImage& picture, const ColourRequest& request);
