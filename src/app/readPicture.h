// Reading the input picture for the program: the loader's failures and a picture
// the mosaic cannot take end the program with their message.
#pragma once

#include <string>

#include "image/Image.h"
#include "image/reduceColors.h"

// The picture at path, refused from its header when stones of stoneSize would not
// fit (none, or more than the label ids can tell apart). A colour pavement reads
// alpha composited over white, so that a transparent ground reads as ground; black
// and white drops it and takes the colours as stored.
RgbImage readPicture(const std::string& path, float stoneSize, const ColourRequest& colours);
