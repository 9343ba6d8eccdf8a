// Writes the bad-input corpus of tests/data/corpus: small valid pictures in the
// odd encodings users send, and broken or lying files made from them by hand.
// Run once by a developer (the build makes it as make_corpus: make_corpus
// tests/data/corpus); its output is checked in.
#include <Magick++.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "hostileDrawings.h"

namespace {

using Bytes = std::vector<uint8_t>;
std::string outDir;

void save(const std::string& name, const Bytes& bytes) {
    std::ofstream out(outDir + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

Bytes toBytes(const Magick::Blob& blob) {
    auto* p = static_cast<const uint8_t*>(blob.data());
    return Bytes(p, p + blob.length());
}

// A black disc and bar on white: 64 x 48, so every valid file gives a few stones.
Magick::Image figure() {
    Magick::Image image(Magick::Geometry(64, 48), Magick::Color("white"));
    image.fillColor("black");
    image.strokeColor("black");
    image.draw(Magick::DrawableCircle(20, 24, 20, 10));
    image.draw(Magick::DrawableRectangle(40, 8, 56, 40));
    return image;
}

Bytes encode(Magick::Image image, const std::string& format) {
    Magick::Blob blob;
    image.magick(format);
    image.write(&blob);
    return toBytes(blob);
}

void put16be(Bytes& b, size_t at, uint32_t v) {
    b[at] = v >> 8;
    b[at + 1] = v & 0xff;
}
void put16le(Bytes& b, size_t at, uint32_t v) {
    b[at] = v & 0xff;
    b[at + 1] = v >> 8;
}
void put32be(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = v >> (24 - 8 * i);
}
void put32le(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = v >> (8 * i);
}
uint32_t get32le(const Bytes& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

uint32_t crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
    }
    return ~c;
}

// PNG: IHDR is the first chunk; its data starts at byte 16.
Bytes pngClaiming(Bytes png, uint32_t width, uint32_t height) {
    put32be(png, 16, width);
    put32be(png, 20, height);
    put32be(png, 29, crc32(&png[12], 17));
    return png;
}

// JPEG: the first start-of-frame marker holds height then width.
Bytes jpegClaiming(Bytes jpeg, uint32_t width, uint32_t height) {
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xff && (jpeg[i + 1] == 0xc0 || jpeg[i + 1] == 0xc2)) {
            put16be(jpeg, i + 5, height);
            put16be(jpeg, i + 7, width);
            break;
        }
    return jpeg;
}

// GIF: the logical screen and the first image descriptor both give the size.
Bytes gifClaiming(Bytes gif, uint32_t width, uint32_t height) {
    put16le(gif, 6, width);
    put16le(gif, 8, height);
    for (size_t i = 13; i + 9 < gif.size(); ++i)
        if (gif[i] == 0x2c) {
            put16le(gif, i + 5, width);
            put16le(gif, i + 7, height);
            break;
        }
    return gif;
}

Bytes bmpClaiming(Bytes bmp, uint32_t width, uint32_t height) {
    put32le(bmp, 18, width);
    put32le(bmp, 22, height);
    return bmp;
}

// The same BMP with its rows stored top row first (a negative height).
Bytes bmpTopDown(Bytes bmp) {
    uint32_t offset = get32le(bmp, 10);
    int32_t width = static_cast<int32_t>(get32le(bmp, 18));
    int32_t height = static_cast<int32_t>(get32le(bmp, 22));
    uint16_t bits = bmp[28] | bmp[29] << 8;
    size_t stride = ((bits * width + 31) / 32) * 4;
    Bytes flipped = bmp;
    for (int32_t r = 0; r < height; ++r)
        std::copy_n(&bmp[offset + r * stride], stride,
                    &flipped[offset + (height - 1 - r) * stride]);
    put32le(flipped, 22, static_cast<uint32_t>(-height));
    return flipped;
}

// A JPEG with an EXIF block that says "turn me a quarter": read as stored.
Bytes withExifOrientation(const Bytes& jpeg) {
    Bytes tiff = {'M',  'M',  0, 42, 0, 0, 0, 8,              // big-endian, first directory at 8
                  0,    1,                                    // one entry
                  0x01, 0x12, 0, 3,  0, 0, 0, 1, 0, 6, 0, 0,  // Orientation = 6
                  0,    0,    0, 0};
    Bytes app1 = {0xff, 0xe1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    app1.insert(app1.end(), tiff.begin(), tiff.end());
    put16be(app1, 2, static_cast<uint32_t>(app1.size() - 2));
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), app1.begin(), app1.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

// A 16 x 8 GIF with a two-colour palette whose pixels use index 3. Every code
// is a literal 3-bit code, with a clear code often enough that the width never grows.
Bytes gifIndexBeyondPalette() {
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 16,   0, 8, 0, 0x80, 0,  0,  // 2-entry table
                 0,   0,   0,   255, 255, 255, 0x2c, 0, 0, 0, 0,    16, 0,
                 8,   0,   0,   2};  // descriptor, LZW minimum size 2
    std::vector<int> codes;
    for (int i = 0; i < 16 * 8; ++i) {
        if (i % 2 == 0) codes.push_back(4);  // clear
        codes.push_back(i % 5 == 0 ? 3 : (i / 16) % 2);
    }
    codes.push_back(5);  // end of information
    Bytes packed;
    uint32_t acc = 0;
    int bits = 0;
    for (int code : codes) {
        acc |= static_cast<uint32_t>(code) << bits;
        bits += 3;
        while (bits >= 8) {
            packed.push_back(acc & 0xff);
            acc >>= 8;
            bits -= 8;
        }
    }
    if (bits > 0) packed.push_back(acc & 0xff);
    for (size_t i = 0; i < packed.size(); i += 255) {
        size_t n = std::min<size_t>(255, packed.size() - i);
        gif.push_back(static_cast<uint8_t>(n));
        gif.insert(gif.end(), packed.begin() + i, packed.begin() + i + n);
    }
    gif.push_back(0);
    gif.push_back(0x3b);
    return gif;
}

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Formats that the imaging library decodes through outside programs or other files,
// each behind a signature that the reader accepts: it must never let the library
// guess them from the contents.
void saveHostile() {
    save("delegate-ilbm.png", text(std::string("\x89PNG\r\n\x1a\nILBMIHDR\0@\0\0\0\0\0\x9f", 24)));
    save("postscript-behind-png.png",
         text("\x89PNG\r\n\x1a\n%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 64 64\n"
              "(/etc/passwd) (r) file\nshowpage\n"));
    save("svg-behind-bmp.bmp",
         text("BM<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" "
              "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"64\" height=\"64\">"
              "<image xlink:href=\"file:///etc/passwd\" width=\"64\" height=\"64\"/></svg>\n"));
    save("mvg-behind-gif.gif",
         text("GIF89apush graphic-context\nviewbox 0 0 64 64\n"
              "image over 0,0 64,64 \"url:http://127.0.0.1/x.png\"\npop graphic-context\n"));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s PASTA\n", argv[0]);
        return 2;
    }
    outDir = argv[1];
    Magick::InitializeMagick(argv[0]);

    Bytes png = encode(figure(), "PNG");
    Bytes jpeg = encode(figure(), "JPEG");
    Bytes gif = encode(figure(), "GIF");
    Bytes bmp = encode(figure(), "BMP3");

    save("zero-bytes.png", {});
    save("text.png", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e', '\n'});
    save("truncated.png", Bytes(png.begin(), png.begin() + png.size() / 2));
    save("truncated.jpg", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2));
    save("huge.png", pngClaiming(png, 60000, 80000));
    save("huge.jpg", jpegClaiming(jpeg, 64000, 60000));
    save("huge.gif", gifClaiming(gif, 65532, 65000));
    save("huge.bmp", bmpClaiming(bmp, 100000, 90000));
    save("palette-index-beyond.gif", gifIndexBeyondPalette());
    save("top-down.bmp", bmpTopDown(bmp));
    save("exif-orientation.jpg", withExifOrientation(jpeg));

    Magick::Image cmyk = figure();
    cmyk.colorSpace(Magick::CMYKColorspace);
    save("cmyk.jpg", encode(cmyk, "JPEG"));

    Magick::Image grey16 = figure();
    grey16.type(Magick::GrayscaleType);
    grey16.depth(16);
    save("grey16.png", encode(grey16, "PNG"));

    Magick::Image bilevel = figure();
    bilevel.type(Magick::BilevelType);
    bilevel.depth(1);
    save("one-bit.png", encode(bilevel, "PNG"));

    std::vector<Magick::Image> pages = {figure(), Magick::Image(Magick::Geometry(32, 32), "black")};
    for (auto& page : pages) page.magick("TIFF");
    Magick::Blob tiff;
    Magick::writeImages(pages.begin(), pages.end(), &tiff, true);
    save("two-pages.tiff", toBytes(tiff));
    saveHostile();
    saveHostileDrawings(outDir);
    return 0;
}
