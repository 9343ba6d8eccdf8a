// Cutting the picture into colour regions for a colour pavement; a failure of the
// reduction is refused with its message.
#pragma once

#include <optional>

#include "image/ColourRegions.h"
#include "image/reduceColours.h"

// The picture's colour regions as --colors and --palette ask; none when neither was
// given: the pavement is black and white by the red byte.
std::optional<ColourRegions> reduceToColours(const RgbImage& picture, const ColourRequest& request);
