// PixelSize: a size in whole pixels: a picture's, a window's drawing area, a screen's,
// a PNG's. In 64 bits, so that a side or an area scaled up past what the program
// writes can still be measured against its limits.
#pragma once

#include <cstdint>

struct PixelSize {
    int64_t width = 0;
    int64_t height = 0;
};
