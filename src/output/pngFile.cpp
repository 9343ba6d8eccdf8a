// PNG encoding row by row: fast zlib level, no filtering, which suits pavements
// (large flat areas), or for pictures of many tones the Sub filter and run-length
// matches; no time chunk, so equal images give equal bytes.
#include "output/pngFile.h"

#include <png.h>
#include <zlib.h>

struct PngWriter::State {
    png_structp png = nullptr;
    png_infop info = nullptr;
    int height = 0;
    int rowsWritten = 0;
    bool ok = false;
};

namespace {

// libpng would print its errors and warnings in English ("Out of memory"); an error
// ends the call as a failure, which the writer reports, and a warning says nothing
// the file lacks.
void onError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp to the frame that set it: every call into it is
// made from a function of plain values that sets its own, so that rows can be
// written from whichever thread holds the writer's turn.
bool start(png_structp png, png_infop info, std::FILE* file, int width, int height,
           PngPacking packing) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    if (packing == PngPacking::manyTones) {
        png_set_compression_strategy(png, Z_RLE);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    } else {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    png_write_info(png, info);
    return true;
}

bool writeRow(png_structp png, const unsigned char* rgb) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_row(png, const_cast<png_bytep>(rgb));
    return true;
}

bool end(png_structp png) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

PngWriter::PngWriter(std::FILE* file, int width, int height, PngPacking packing)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.height = height;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (s.png == nullptr) return;
    s.info = png_create_info_struct(s.png);
    if (s.info == nullptr) return;
    s.ok = start(s.png, s.info, file, width, height, packing);
}

PngWriter::~PngWriter() {
    if (state_->png != nullptr) png_destroy_write_struct(&state_->png, &state_->info);
}

bool PngWriter::row(const unsigned char* rgb) {
    State& s = *state_;
    if (!s.ok || s.rowsWritten >= s.height) return s.ok = false;
    s.ok = writeRow(s.png, rgb);
    ++s.rowsWritten;
    return s.ok;
}

bool PngWriter::finish() {
    State& s = *state_;
    if (!s.ok || s.rowsWritten != s.height) return false;
    return s.ok = end(s.png);
}
