// Encoding a drawn pavement as PNG: each band of rows is filtered and deflated on the
// thread that drew it, and the file takes the bands in order, one IDAT chunk each.
// libpng deflates a whole image on one thread, the one that holds the writer, and
// cairo's own writer compresses hard with every filter and wants the whole image.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <vector>

// How a PNG's rows are packed. Flat pictures (large areas of a few colours) as they
// are; pictures of many tones (the stone look) with each byte less the one a pixel
// before it (the Sub filter) and zlib's run-length strategy, which keeps their
// encoding about as quick as a flat picture's, for a file about a fifth larger.
enum class PngPacking { flat, manyTones };

// The channels a pixel is written in. A pavement whose every colour is a grey (black
// and white stones on grey joints) is grey throughout, its stones' edges blended
// channel by channel alike: one byte a pixel says it, a third of what deflate reads.
enum class PngChannels { grey, rgb };

// A band's rows as the file holds them: each row's filter byte and its grey or RGB
// bytes, deflated as one piece of the image's zlib stream.
struct PngBand {
    std::vector<unsigned char> rows;      // filtered, 1 + width or 1 + 3 x width bytes a row
    std::vector<unsigned char> deflated;  // raw deflate, ending on a byte
    uint32_t adler = 1;                   // the rows' Adler-32
    bool ok = true;
    bool outOfMemory = false;  // zlib had no memory for its state
};

// Appends one row of cairo's native 0x00RRGGBB words to the band, filtered as `packing`
// asks; as grey, unfiltered, the blue byte standing for all three.
void packPngRow(const uint32_t* words, int64_t width, PngPacking packing, PngChannels channels,
                PngBand& band);

// Deflates the rows packed so far; the last band ends the stream. The pieces are cut
// by the picture alone, so the file's bytes are the same at every thread count.
void deflatePngBand(PngBand& band, PngPacking packing, bool last);

// An 8-bit grey or RGB PNG written band by band, top to bottom, from any thread, one
// call at a time.
class PngWriter {
public:
    PngWriter(std::FILE* file, int width, int height, PngChannels channels);
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // Appends the next band of `rows` rows; false once anything has failed. Allocates
    // nothing: it runs in the band's turn, which the threads after it wait for.
    bool band(const PngBand& band, int rows);
    // Ends the image; false when it is not whole.
    bool finish();

private:
    // A chunk whose data is the parts one after the other.
    bool chunk(const char* type, std::initializer_list<std::span<const unsigned char>> parts);

    std::FILE* file_;
    int height_ = 0;
    int rowsWritten_ = 0;
    uint32_t adler_ = 1;
    bool ok_ = true;
};
