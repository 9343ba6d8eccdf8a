// Reading the input picture for the program: the loader's failures and a picture
// the mosaic cannot take end the program with their message.
#pragma once

#include <string>

#include "app/options.h"
#include "image/Image.h"
#include "image/reduceColours.h"

// The picture of the options, refused from its header when its stones would not fit
// (none, or more than the stone ceiling), when the real units give stones too large,
// or when the run would need more memory than the process may have. Memory that runs
// out while the pixels are read ends the program with the memory message. A colour pavement reads
// alpha composited over white, so that a transparent ground reads as ground; black and white drops
// it and takes the colours as stored.
RgbImage readPicture(const Options& options);
