// PNG encoding of a cairo image surface: fast zlib level, no filtering, which
// suits pavements (large flat areas), and no time chunk, so equal images give
// equal bytes.
#include "display/pngFile.h"

#include <png.h>

#include <cstdint>
#include <vector>

namespace {

// libpng reports errors by longjmp: this frame holds only plain values, and the
// row buffer belongs to the caller.
bool encode(std::FILE* file, const unsigned char* pixels, int width, int height, int stride,
            unsigned char* row) {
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
    for (int y = 0; y < height; ++y) {
        // cairo keeps a pixel as one native 32-bit word, 0x00RRGGBB.
        const auto* words =
            reinterpret_cast<const uint32_t*>(pixels + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<unsigned char>(words[x] >> 16);
            row[3 * x + 1] = static_cast<unsigned char>(words[x] >> 8);
            row[3 * x + 2] = static_cast<unsigned char>(words[x]);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePngFile(cairo_surface_t* image, std::FILE* file) {
    cairo_surface_flush(image);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_format(image) != CAIRO_FORMAT_RGB24)
        return false;
    int width = cairo_image_surface_get_width(image);
    std::vector<unsigned char> row(3 * static_cast<std::size_t>(width));
    return encode(file, cairo_image_surface_get_data(image), width,
                  cairo_image_surface_get_height(image), cairo_image_surface_get_stride(image),
                  row.data());
}
