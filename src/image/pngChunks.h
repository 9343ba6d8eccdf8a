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
    // The compressed image data, all IDAT chunks together.
    int64_t imageDataBytes = 0;
    // The header's bits a sample and samples a pixel; 0 when it was not read.
    int bitDepth = 0;
    int channels = 0;
};

// Whether the image data can hold the header's width x height at all: deflate
// expands by at most 1032 times, so a picture whose rows need more than that of its
// image data is cut short, however it is decoded. Asked before the decoders take
// memory for a picture the file cannot fill.
bool pngCanHold(const PngChunks& chunks, int64_t width, int64_t height);

// Walks the chunks of a PNG (bytes start with its signature) up to IEND or the end of
// the bytes. A chunk other than IDAT that claims more than the file holds is refused:
// before the first IDAT the header cannot be read, after it the image cannot. A short
// IDAT, and a header of the wrong length, are left to the decoders, which report them
// as they always have.
PngChunks walkPngChunks(const unsigned char* bytes, std::size_t size);
