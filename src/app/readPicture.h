// Reading the input picture for the program: the loader's failures and a picture
// the mosaic cannot take end the program with their message.
#pragma once

#include <string>

#include "image/Image.h"

// The picture at path, refused from its header when stones of stoneSize would not
// fit (none, or more than the label ids can tell apart).
RgbImage readPicture(const std::string& path, float stoneSize);
