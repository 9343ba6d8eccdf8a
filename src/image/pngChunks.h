// What a PNG's chunk lengths claim, checked against the bytes the file holds before
// any decoder sees it: libpng takes a text chunk's declared length as the size of a
// buffer, so a file of a few hundred bytes could ask for gigabytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/loadImage.h"

struct PngChunks {
    LoadFailure failure = LoadFailure::none;
    // The longest chunk a decoder copies whole (every one but the streamed image data).
    int64_t largestCopied = 0;
};

// Walks the chunks of a PNG (bytes start with its signature) up to IEND or the end of
// the bytes. A chunk other than IDAT that claims more than the file holds is refused:
// before the first IDAT the header cannot be read, after it the image cannot. A short
// IDAT, and a header of the wrong length, are left to the decoders, which report them
// as they always have.
PngChunks walkPngChunks(const unsigned char* bytes, std::size_t size);
