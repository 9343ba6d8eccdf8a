// Encoding a drawn pavement as PNG with libpng directly: cairo's own writer
// compresses hard with every filter, several times slower for large pavements,
// and wants the whole image at once.
#pragma once

#include <cstdio>
#include <memory>

// How a PNG's rows are packed. Flat pictures (large areas of a few colours) as they
// are; pictures of many tones (the stone look) with each byte less the one a pixel
// before it (the Sub filter) and zlib's run-length strategy, which keeps their
// encoding about as quick as a flat picture's, for a file about a fifth larger.
enum class PngPacking { flat, manyTones };

// An 8-bit RGB PNG written row by row, top to bottom. Rows may come from any
// thread, one call at a time.
class PngWriter {
public:
    PngWriter(std::FILE* file, int width, int height, PngPacking packing = PngPacking::flat);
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
