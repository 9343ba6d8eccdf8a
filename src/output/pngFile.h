// Encoding a drawn pavement as PNG with libpng directly: cairo's own writer
// compresses hard with every filter, several times slower for large pavements,
// and wants the whole image at once.
#pragma once

#include <cstdio>
#include <memory>

// An 8-bit RGB PNG written row by row, top to bottom. Rows may come from any
// thread, one call at a time.
class PngWriter {
public:
    PngWriter(std::FILE* file, int width, int height);
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // Appends the next row, 3 x width bytes; false once anything has failed.
    bool row(const unsigned char* rgb);
    // Ends the image; false when it is not whole.
    bool finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};
