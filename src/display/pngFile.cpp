// PNG encoding row by row: fast zlib level, no filtering, which suits pavements
// (large flat areas), and no time chunk, so equal images give equal bytes.
#include "display/pngFile.h"

#include <png.h>

#include <vector>

namespace {

// libpng reports errors by longjmp: this frame holds only plain values, and the
// row buffer belongs to the caller.
bool encode(std::FILE* file, int width, int height, const PngRowSource& rowAt, unsigned char* row) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    bool complete = true;
    for (int y = 0; y < height && complete; ++y) {
        complete = rowAt(y, row);
        if (complete) png_write_row(png, row);
    }
    if (complete) png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return complete;
}

}  // namespace

bool writePngRows(std::FILE* file, int width, int height, const PngRowSource& rowAt) {
    std::vector<unsigned char> row(3 * static_cast<std::size_t>(width));
    return encode(file, width, height, rowAt, row.data());
}
