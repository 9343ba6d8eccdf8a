// PNG pixels without the imaging library: libpng reads one row at a time into a small
// buffer, each row is turned into the 16-bit samples the library would hold (its
// rules copied here, quirks included) and from those into the picture's 8-bit row.
// No copy of the whole picture is made beyond the RGB image itself.
#include "image/readPng.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "image/largeBuffer.h"

namespace {

// The library refuses a PNG file shorter than this.
constexpr std::size_t shortestPng = 61;

// The file in memory, whether libpng warned about anything in it, and whether an
// allocation of its failed.
struct PngInput {
    const unsigned char* bytes;
    std::size_t size;
    std::size_t at;
    bool unusual;
    bool outOfMemory;
};

void readBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (count > input->size - input->at) png_error(png, "truncated");
    std::memcpy(out, input->bytes + input->at, count);
    input->at += count;
}

// libpng would print errors and warnings itself; an error ends the decode, a warning
// only marks the file as one to leave to the library.
void onError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void onWarning(png_structp png, png_const_charp) {
    static_cast<PngInput*>(png_get_error_ptr(png))->unusual = true;
}

// libpng's own allocations, so that one that fails is told from a malformed file: both
// end the decode as an error.
png_voidp allocate(png_structp png, png_alloc_size_t size) {
    void* block = std::malloc(size);
    if (block == nullptr) static_cast<PngInput*>(png_get_mem_ptr(png))->outOfMemory = true;
    return block;
}

void release(png_structp, png_voidp block) {
    std::free(block);
}

// A chunk libpng does not know ends the decode: the library acts on some of them, and
// fails on some malformed ones.
int onUnknownChunk(png_structp, png_unknown_chunkp) {
    return -1;
}

// How a file row becomes 16-bit samples, all from the header chunks.
struct RowLayout {
    int colourType;
    bool sixteenBits;
    uint32_t scale;            // 16-bit value of one step of a grey or colour sample
    bool hasTrns;              // the tRNS chunk marks a colour, or palette entries, transparent
    uint32_t clear[3];         // the colour it marks, compared as the library compares it
    int paletteSize;           // entries the palette has
    uint16_t palette[256][4];  // red, green, blue, alpha
    bool matte;                // the library keeps an alpha channel
};

// The header as the library reads it. False for what it is not sure to read alike.
bool describe(png_structp png, png_infop info, int32_t width, int32_t height, RowLayout& layout) {
    png_uint_32 fileWidth, fileHeight;
    int depth, interlace;
    png_get_IHDR(png, info, &fileWidth, &fileHeight, &depth, &layout.colourType, &interlace,
                 nullptr, nullptr);
    if (fileWidth != static_cast<png_uint_32>(width) ||
        fileHeight != static_cast<png_uint_32>(height) || interlace != PNG_INTERLACE_NONE)
        return false;
    layout.sixteenBits = depth == 16;
    uint32_t top = (uint32_t{1} << depth) - 1;
    layout.scale = 65535 / top;

    png_bytep trnsAlpha = nullptr;
    int trnsCount = 0;
    png_color_16p trnsColour = nullptr;
    layout.hasTrns = png_get_tRNS(png, info, &trnsAlpha, &trnsCount, &trnsColour) != 0;
    layout.matte = (layout.colourType & PNG_COLOR_MASK_ALPHA) != 0 || layout.hasTrns;
    if (layout.hasTrns && layout.colourType == PNG_COLOR_TYPE_GRAY) {
        // A grey is compared scaled; colours are compared as the bits stored in the
        // file against the 16-bit samples, so that an 8-bit colour only ever matches black.
        if (trnsColour == nullptr) return false;
        layout.clear[0] = trnsColour->gray * layout.scale;
    } else if (layout.hasTrns && layout.colourType == PNG_COLOR_TYPE_RGB) {
        if (trnsColour == nullptr) return false;
        layout.clear[0] = trnsColour->red & top;
        layout.clear[1] = trnsColour->green & top;
        layout.clear[2] = trnsColour->blue & top;
    }

    layout.paletteSize = 0;
    if (layout.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp palette;
        if (!png_get_PLTE(png, info, &palette, &layout.paletteSize)) return false;
        for (int i = 0; i < layout.paletteSize; ++i) {
            uint16_t alpha = layout.hasTrns && i < trnsCount && trnsAlpha ? trnsAlpha[i] : 255;
            layout.palette[i][0] = static_cast<uint16_t>(palette[i].red * 257);
            layout.palette[i][1] = static_cast<uint16_t>(palette[i].green * 257);
            layout.palette[i][2] = static_cast<uint16_t>(palette[i].blue * 257);
            layout.palette[i][3] = static_cast<uint16_t>(alpha * 257);
        }
    }
    if (depth < 8) png_set_packing(png);  // one byte a sample, values as stored
    png_read_update_info(png, info);
    int channels = png_get_channels(png, info);
    return png_get_rowbytes(png, info) ==
           static_cast<std::size_t>(width) * channels * (layout.sixteenBits ? 2 : 1);
}

// A pixel as the library holds it: red, green, blue and alpha in 16 bits.
struct Rgba {
    uint32_t r, g, b, a;
};

// One file row's samples in 16 bits, as the library scales them.
void widen(const RowLayout& layout, const unsigned char* in, std::size_t count, uint16_t* out) {
    if (layout.sixteenBits)
        for (std::size_t i = 0; i < count; ++i)
            out[i] = static_cast<uint16_t>(in[2 * i] << 8 | in[2 * i + 1]);
    else
        for (std::size_t i = 0; i < count; ++i)
            out[i] = static_cast<uint16_t>(in[i] * layout.scale);
}

// The picture's 8-bit row from the pixels the library would hold, as its export gives it.
template <typename PixelAt>
void toRgb(int32_t width, bool composite, uint8_t* out, PixelAt pixelAt) {
    for (int32_t x = 0; x < width; ++x, out += 3) {
        Rgba p = pixelAt(x);
        out[0] = composite ? overWhite(p.r, p.a) : eightBitSample(p.r);
        out[1] = composite ? overWhite(p.g, p.a) : eightBitSample(p.g);
        out[2] = composite ? overWhite(p.b, p.a) : eightBitSample(p.b);
    }
}

// One file row into the picture's row. False for a palette index beyond the palette,
// which the library treats as an error of its own.
bool convertRow(const RowLayout& layout, const unsigned char* in, uint16_t* s, int32_t width,
                bool composite, uint8_t* out) {
    constexpr uint32_t opaque = 65535;
    const uint32_t* clear = layout.clear;
    const bool trns = layout.hasTrns;
    std::size_t n = static_cast<std::size_t>(width);
    switch (layout.colourType) {
        case PNG_COLOR_TYPE_GRAY:
            widen(layout, in, n, s);
            toRgb(width, composite, out, [&](int32_t x) {
                uint32_t v = s[x];
                return Rgba{v, v, v, trns && v == clear[0] ? 0 : opaque};
            });
            return true;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            widen(layout, in, 2 * n, s);
            toRgb(width, composite, out, [&](int32_t x) {
                uint32_t v = s[2 * x];
                return Rgba{v, v, v, s[2 * x + 1]};
            });
            return true;
        case PNG_COLOR_TYPE_RGB:
            widen(layout, in, 3 * n, s);
            toRgb(width, composite, out, [&](int32_t x) {
                const uint16_t* p = &s[3 * x];
                bool isClear = trns && p[0] == clear[0] && p[1] == clear[1] && p[2] == clear[2];
                return Rgba{p[0], p[1], p[2], isClear ? 0 : opaque};
            });
            return true;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            widen(layout, in, 4 * n, s);
            toRgb(width, composite, out, [&](int32_t x) {
                const uint16_t* p = &s[4 * x];
                return Rgba{p[0], p[1], p[2], p[3]};
            });
            return true;
        case PNG_COLOR_TYPE_PALETTE: {
            unsigned char highest = 0;
            toRgb(width, composite, out, [&](int32_t x) {
                highest = std::max(highest, in[x]);
                const uint16_t* p = layout.palette[in[x]];
                return Rgba{p[0], p[1], p[2], p[3]};
            });
            return highest < layout.paletteSize;
        }
    }
    return false;
}

// Text chunks holding a profile are parsed by the library, which calls a malformed
// one corrupt.
bool holdsRawProfile(png_structp png, png_infop info) {
    png_textp text;
    int count = 0;
    png_get_text(png, info, &text, &count);
    for (int i = 0; i < count; ++i)
        if (std::strncmp(text[i].key, "Raw profile type ", 17) == 0) return true;
    return false;
}

// The rows, bottom-up from out, and the chunks after them. False as soon as the file
// turns out to be one to leave to the library.
bool readPicture(png_structp png, png_infop info, const PngInput& input, int32_t width,
                 int32_t height, AlphaHandling alpha, unsigned char* fileRow, uint16_t* samples,
                 uint8_t* out) {
    RowLayout layout{};
    png_read_info(png, info);
    if (input.unusual || !describe(png, info, width, height, layout)) return false;
    bool composite = alpha == AlphaHandling::overWhite && layout.matte;
    std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
    for (int32_t y = 0; y < height; ++y) {
        png_read_row(png, fileRow, nullptr);
        if (!convertRow(layout, fileRow, samples, width, composite,
                        out + static_cast<std::size_t>(height - 1 - y) * rowBytes))
            return false;
    }
    png_read_end(png, info);
    return !input.unusual && !holdsRawProfile(png, info);
}

// libpng reports errors by longjmp: the frames it may jump over hold only plain
// values, and the buffers belong to the caller.
bool decode(PngInput& input, int32_t width, int32_t height, AlphaHandling alpha,
            unsigned char* fileRow, uint16_t* samples, uint8_t* out) {
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &input, onError, onWarning,
                                               &input, allocate, release);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_benign_errors(png, 0);
    png_set_read_fn(png, &input, readBytes);
    png_set_read_user_chunk_fn(png, nullptr, onUnknownChunk);
    bool taken = readPicture(png, info, input, width, height, alpha, fileRow, samples, out);
    png_destroy_read_struct(&png, &info, nullptr);
    return taken;
}

}  // namespace

bool readPngPixels(const unsigned char* bytes, std::size_t size, int32_t width, int32_t height,
                   AlphaHandling alpha, RgbImage& image) {
    image = {};
    if (size < shortestPng || width <= 0 || height <= 0) return false;
    std::vector<unsigned char> fileRow(8 * static_cast<std::size_t>(width));  // RGBA, 16 bits
    std::vector<uint16_t> samples(4 * static_cast<std::size_t>(width));
    assignLarge(image.data, pixelIndex(width, 0, height) * 3, uint8_t{0});
    PngInput input{bytes, size, 0, false, false};
    if (!decode(input, width, height, alpha, fileRow.data(), samples.data(), image.data.data())) {
        image = {};
        if (input.outOfMemory) throw std::bad_alloc();
        return false;
    }
    image.width = width;
    image.height = height;
    return true;
}
