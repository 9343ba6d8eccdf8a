// Running one of the imaging library's operations over a picture a band of rows at a
// time. The library holds 8 bytes a pixel and keeps an operation's input and output
// (and a resize's middle step) at once: at the largest pictures the program takes
// that would pass the memory the library is allowed. A band carries the rows its
// operation reads around it, so that the bands join into the picture that one call
// over the whole would make.
#pragma once

#include <Magick++.h>

#include <cstdint>
#include <functional>
#include <vector>

struct BytePlane {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> data;
};

// The operation turns a band of w x h into one of (factor w) x (factor h), and reads
// at most context rows beyond a row's own. Throws what the library throws.
struct BandOperation {
    int factor = 1;
    int context = 0;
    std::function<void(Magick::Image&)> apply;
};

// Pixels of one or three bytes, as the library's maps "I" (grey) and "RGB" name them;
// rows in the order given (the operations here are symmetric top to bottom).
struct PixelRows {
    const uint8_t* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    const char* map = "RGB";
};

// The pixels after the operation, in bytes, in the same map.
BytePlane applyInBands(const PixelRows& in, const BandOperation& operation);
