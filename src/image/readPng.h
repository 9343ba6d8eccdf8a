// The quick way in for PNG pictures: libpng decodes the file row by row straight into
// 8-bit RGB, with exactly the pixels the imaging library's decoder gives. Whatever
// is out of the ordinary is declined and left to that decoder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/Image.h"
#include "image/loadImage.h"

// Decodes the pixels of a PNG whose header the imaging library has already read as
// width x height and accepted. Returns false, leaving the image empty, for a file it
// does not take: interlaced, any libpng error or warning, a size that disagrees,
// chunks the library would act on. Throws std::bad_alloc when memory runs out, also
// inside libpng, rather than leave the file to a decoder that needs more.
bool readPngPixels(const unsigned char* bytes, std::size_t size, int32_t width, int32_t height,
                   AlphaHandling alpha, RgbImage& image);

// The imaging library holds every sample in 16 bits (an 8-bit v as v * 257); these
// are its two ways down to 8 bits, which both decoders must take alike.

// Its export of a sample as a byte: it truncates.
inline uint8_t eightBitSample(uint32_t sample) {
    return static_cast<uint8_t>(sample / 257);
}

// A sample over white by its alpha, worked out in 16 bits and rounded once to 8.
inline uint8_t overWhite(uint32_t sample, uint32_t alpha) {
    constexpr uint64_t full = 65535;
    uint64_t over = sample * uint64_t{alpha} + full * (full - alpha);  // scaled by 65535
    return static_cast<uint8_t>((over + full * 257 / 2) / (full * 257));
}
