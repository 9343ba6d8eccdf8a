// The direct PNG decoder held to the imaging library's: PNGs of every colour type, bit
// depth and kind of transparency, written here with libpng from random samples, must
// give byte for byte the picture the library alone gives, alpha dropped and over
// white. Files the decoder declines, and broken files, end as the library alone ends.
#include "image/readPng.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What to write: the samples as stored, row by row (palette indexes for a palette).
struct PngPicture {
    // Sixty pixels, enough for the pixel positions randomPicture fills. Twelve one-bit samples end
    // half way through a byte, so the shallow depths also exercise the padding at the end of a
    // row.
    int width = 12, height = 5;
    int colourType = PNG_COLOR_TYPE_GRAY;
    int depth = 8;
    int interlace = PNG_INTERLACE_NONE;
    // One entry per sample whatever the depth, the channels of a pixel side by side: width *
    // height * channels in all. A value must fit the depth, since writePng packs it without
    // masking.
    std::vector<uint16_t> samples;
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha;  // tRNS of a palette picture
    bool hasClearColour = false;         // tRNS of a grey or RGB picture
    // In the same scale as the samples: gray counts for a grey picture, red, green and blue for an
    // RGB one.
    png_color_16 clearColour{};
    bool ancillary = false;  // gAMA, cHRM, sBIT, bKGD, pHYs, iCCP and text chunks
};

// Samples stored per pixel. A palette picture falls under the default with grey, as it stores one
// index per pixel and not three colours.
int channels(int colourType) {
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return 4;
        default:
            return 1;
    }
}

// An ICC profile libpng takes without a warning: a header and one private tag of
// noise, long enough that the compressed chunk passes libpng's length test.
std::vector<png_byte> iccProfile(bool grey) {
    // The tag's data starts after the 128-byte header, the 4-byte tag count and one 12-byte tag
    // entry: 128 + 4 + 12 = 144. That leaves 272 - 144 = 128 bytes for the noise.
    constexpr uint32_t size = 272, tagAt = 144;
    std::vector<png_byte> profile(size, 0);
    auto put = [&](std::size_t at, const char* four) { std::memcpy(&profile[at], four, 4); };
    // ICC numbers are big-endian, as PNG's are: put32(132, 0x01020304) would store 01, 02, 03, 04
    // in that order.
    auto put32 = [&](std::size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) profile[at + i] = static_cast<png_byte>(v >> (24 - 8 * i));
    };
    // The profile states its own length here; setAncillaryChunks reads it back to tell libpng how
    // many bytes to take.
    put32(0, size);
    put32(8, 0x02100000);
    put(12, "mntr");
    // The colour space has to agree with the picture's colour type: libpng refuses a grey profile
    // on a colour picture and an RGB one on a grey picture.
    put(16, grey ? "GRAY" : "RGB ");
    put(20, "XYZ ");
    put(36, "acsp");
    put32(68, 0xf6d6);  // the D50 illuminant
    put32(72, 0x10000);
    put32(76, 0xd32d);
    // One tag, and then its entry: signature, offset of the data, length of the data.
    put32(128, 1);
    put(132, "zzzz");
    put32(136, tagAt);
    put32(140, size - tagAt);
    // The fixed seed gives the same profile on every run, and noise hardly compresses, which keeps
    // the chunk long.
    std::mt19937 random(11);
    for (uint32_t i = tagAt; i < size; ++i) profile[i] = static_cast<png_byte>(random());
    return profile;
}

// libpng's write callback. The io pointer is the string encode handed to png_set_write_fn, so the
// file grows in memory, piece by piece.
void appendBytes(png_structp png, png_bytep data, png_size_t count) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), count);
}

// Must run before png_write_info, which writes out what is set here. The profile has to come from
// iccProfile, because its first four bytes serve as its length.
void setAncillaryChunks(png_structp png, png_infop info, const PngPicture& p,
                        png_const_bytep profile) {
    png_set_gAMA(png, info, 1 / 2.2);
    png_set_cHRM(png, info, 0.3127, 0.329, 0.64, 0.33, 0.3, 0.6, 0.15, 0.06);
    // For a palette picture sBIT describes the palette's colours, which have 8 bits, and not the
    // indexes, which may have fewer.
    int bits = p.colourType == PNG_COLOR_TYPE_PALETTE ? 8 : p.depth;
    // The fields are red, green, blue, gray and alpha. At depth 8 red and gray claim 7 significant
    // bits and the others 8; at depth 1 all stay at 1, since sBIT does not allow zero.
    png_color_8 significant{static_cast<png_byte>(bits > 1 ? bits - 1 : 1),
                            static_cast<png_byte>(bits), static_cast<png_byte>(bits),
                            static_cast<png_byte>(bits > 1 ? bits - 1 : 1),
                            static_cast<png_byte>(bits)};
    png_set_sBIT(png, info, &significant);
    // The value 1 fits even a one-bit sample, and as an index it is valid in the smallest palette
    // randomPicture makes, which has two entries.
    png_color_16 background{};
    background.index = 1;
    background.red = background.green = background.blue = background.gray = 1;
    png_set_bKGD(png, info, &background);
    // 2835 pixels per metre is about 72 per inch: 2835 * 0.0254 = 72.01.
    png_set_pHYs(png, info, 2835, 2835, PNG_RESOLUTION_METER);
    png_set_iCCP(png, info, "test", PNG_COMPRESSION_TYPE_BASE, profile, png_get_uint_32(profile));
    // Arrays and not literals, because png_text holds pointers to non-const char. libpng copies
    // the strings, so they may go out of scope before the file is written.
    char key[] = "Comment", text[] = "a comment the decoder skips";
    png_text comment{};
    comment.compression = PNG_TEXT_COMPRESSION_zTXt;
    comment.key = key;
    comment.text = text;
    png_set_text(png, info, &comment, 1);
}

// libpng reports errors by longjmp: this frame holds only plain values.
bool encode(const PngPicture& p, png_bytepp rows, png_const_bytep profile, std::string* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    // An error in any libpng call below returns here with setjmp non-zero; both structures are
    // then freed and the caller gets false, with out holding whatever was written so far.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, appendBytes, nullptr);
    png_set_check_for_invalid_index(png, 0);  // some pictures here are broken on purpose
    png_set_IHDR(png, info, p.width, p.height, p.depth, p.colourType, p.interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!p.palette.empty())
        png_set_PLTE(png, info, p.palette.data(), static_cast<int>(p.palette.size()));
    // One alpha per palette entry, from the first on. The table may be shorter than the palette,
    // and PNG takes the entries it leaves out as opaque.
    if (!p.paletteAlpha.empty())
        png_set_tRNS(png, info, p.paletteAlpha.data(), static_cast<int>(p.paletteAlpha.size()),
                     nullptr);
    if (p.hasClearColour) png_set_tRNS(png, info, nullptr, 0, &p.clearColour);
    if (p.ancillary) setAncillaryChunks(png, info, p, profile);
    // The chunks set above go out here, those that belong before the pixels, so none of them may
    // be set later.
    png_write_info(png, info);
    // Takes the whole picture at once and makes the passes of an interlaced one itself, so rows
    // stay in plain top-to-bottom order for either kind.
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Packs the samples into rows as PNG stores them and has encode write the file. A failure is
// reported as a test failure, and the bytes written up to then are still returned.
std::string writePng(const PngPicture& p) {
    std::size_t perRow = static_cast<std::size_t>(p.width) * channels(p.colourType);
    // Rounded up to whole bytes: 12 one-bit grey samples give (12 + 7) / 8 = 2 bytes, 12 RGB
    // pixels of 16 bits give 36 * 16 / 8 = 72.
    std::size_t rowBytes = (perRow * p.depth + 7) / 8;
    // The zeros matter: samples below 16 bits are ORed in. The row pointers lead into this buffer,
    // so it must keep its size until encode has returned.
    std::vector<png_byte> packed(rowBytes * p.height, 0);
    std::vector<png_bytep> rows(p.height);
    for (int y = 0; y < p.height; ++y) {
        png_bytep row = rows[y] = &packed[y * rowBytes];
        for (std::size_t i = 0; i < perRow; ++i) {
            uint16_t v = p.samples[y * perRow + i];
            if (p.depth == 16) {
                // PNG stores the high byte of a 16-bit sample first.
                row[2 * i] = static_cast<png_byte>(v >> 8);
                row[2 * i + 1] = static_cast<png_byte>(v);
            } else {
                // With depth 2, sample 5 starts at bit 10: byte 1, shifted left by 8 - 2 - 2 = 4.
                // With depth 8 the shift is 0 and each sample fills its own byte.
                std::size_t bit = i * p.depth;  // most significant bits first
                row[bit / 8] |= static_cast<png_byte>(v << (8 - p.depth - bit % 8));
            }
        }
    }
    // The palette type carries the colour bit as well, so a palette picture gets the RGB profile.
    // The profile is built each time but used only if ancillary is set.
    std::vector<png_byte> profile = iccProfile(!(p.colourType & PNG_COLOR_MASK_COLOR));
    std::string bytes;
    EXPECT_TRUE(encode(p, rows.data(), profile.data(), &bytes));
    return bytes;
}

// What is transparent: nothing, the colour of the first pixel, that colour forced to black,
// palette entries with random alpha, or a palette whose tRNS makes every entry opaque.
enum class Clear { none, someSamples, black, palette, paletteAllOpaque };

// A picture of random samples; a transparent colour also shows in a few pixels.
PngPicture randomPicture(int colourType, int depth, Clear clear, unsigned seed, int width = 12,
                         int height = 5) {
    PngPicture p;
    p.width = width;
    p.height = height;
    p.colourType = colourType;
    p.depth = depth;
    std::mt19937 random(seed);
    // The largest value the depth can hold, which doubles as a mask: 1 for one bit, 255 for eight,
    // 65535 for sixteen.
    uint32_t top = (1u << depth) - 1;
    int n = channels(colourType);
    std::size_t count = static_cast<std::size_t>(p.width) * p.height * n;
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        // Fewer entries than the indexes could address (but for one bit), all of them used.
        int entries = depth == 8 ? 200 : std::max(2, static_cast<int>(top));
        for (int i = 0; i < entries; ++i)
            p.palette.push_back({static_cast<png_byte>(random()), static_cast<png_byte>(random()),
                                 static_cast<png_byte>(random())});
        for (std::size_t i = 0; i < count; ++i)
            p.samples.push_back(static_cast<uint16_t>(random() % entries));
        if (clear == Clear::palette)  // the last entry keeps its default, opaque
            for (int i = 0; i < entries - 1; ++i)
                p.paletteAlpha.push_back(static_cast<png_byte>(random()));
        // Alpha is present but changes nothing, so dropping it and compositing over white must
        // give the same colours.
        if (clear == Clear::paletteAllOpaque) p.paletteAlpha.assign(entries, 255);
        // A palette picture leaves before the clear colour is set: its transparency is in
        // paletteAlpha alone.
        return p;
    }
    for (std::size_t i = 0; i < count; ++i)
        p.samples.push_back(static_cast<uint16_t>(random() & top));
    // The first three samples are one black pixel in RGB, the only colour type used with this
    // choice.
    if (clear == Clear::black)
        for (std::size_t i = 0; i < 3; ++i) p.samples[i] = 0;
    if (clear == Clear::someSamples || clear == Clear::black) {
        p.hasClearColour = true;
        // An RGB first pixel of 10, 20, 30 gives red 10, green 20, blue 30. A grey picture has one
        // channel, so every field repeats its single sample and gray is the one that counts.
        p.clearColour.gray = p.clearColour.red = p.samples[0];
        p.clearColour.green = p.samples[n > 1 ? 1 : 0];
        p.clearColour.blue = p.samples[n > 2 ? 2 : 0];
        // Pixel 59 is the last of a 12 x 5 picture, so a picture with a clear colour needs at
        // least 60 pixels.
        for (std::size_t at : {7, 30, 59})  // the same colour in other pixels
            for (int c = 0; c < n; ++c) p.samples[at * n + c] = p.samples[c];
    }
    return p;
}

// Every 16-bit value once, in a 256 x 256 picture; a second channel holds them too,
// in another order.
PngPicture everySixteenBitValue(int colourType) {
    PngPicture p;
    p.width = p.height = 256;
    p.colourType = colourType;
    p.depth = 16;
    for (uint32_t i = 0; i < 65536; ++i) {
        p.samples.push_back(static_cast<uint16_t>(i));
        // The multiplier is odd, so modulo 65536 each alpha also comes up exactly once: i = 2
        // gives 81006 - 65536 = 15470. Not every pair of grey and alpha is covered, only 65536 of
        // them.
        if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
            p.samples.push_back(static_cast<uint16_t>(i * 40503u));
    }
    return p;
}

// Text for a failure message, empty when the pictures are equal. The sizes are compared first, so
// the loop can index both buffers with the same i.
std::string firstDifference(const RgbImage& got, const RgbImage& want) {
    std::ostringstream s;
    if (got.width != want.width || got.height != want.height || got.data.size() != want.data.size())
        s << "size " << got.width << "x" << got.height << " against " << want.width << "x"
          << want.height;
    else
        for (std::size_t i = 0; i < got.data.size(); ++i)
            if (got.data[i] != want.data[i]) {
                // Three bytes per pixel: at width 12, byte 40 is in pixel 13, reported as 1,1
                // channel 1.
                std::size_t pixel = i / 3;
                s << "pixel " << pixel % got.width << "," << pixel / got.width << " channel "
                  << i % 3 << ": " << int(got.data[i]) << " against " << int(want.data[i]);
                break;
            }
    return s.str();
}

struct NamedPng {
    std::string name;
    std::string bytes;
};

// The direct decoder takes the file and gives the library's picture; so does the loader.
void expectSamePicture(const NamedPng& png, int width, int height) {
    // The library's result is the reference for both ways of treating alpha. A failed ASSERT
    // leaves only this function, so a test that loops over several files goes on with the next.
    for (AlphaHandling alpha : {AlphaHandling::drop, AlphaHandling::overWhite}) {
        std::string name =
            png.name + (alpha == AlphaHandling::drop ? ", alpha dropped" : ", over white");
        const auto* bytes = reinterpret_cast<const unsigned char*>(png.bytes.data());
        LoadResult library = readImageBytesWithLibrary(bytes, png.bytes.size(), alpha);
        ASSERT_EQ(library.failure, LoadFailure::none) << name;
        RgbImage direct;
        // The decoder is told the size it should find; this call also proves that it took the file
        // itself, which the loader's result below could not show.
        ASSERT_TRUE(readPngPixels(bytes, png.bytes.size(), width, height, alpha, direct)) << name;
        EXPECT_TRUE(direct.width == library.image.width && direct.data == library.image.data)
            << name << ": " << firstDifference(direct, library.image);
        LoadResult loaded = readImageBytes(bytes, png.bytes.size(), {}, alpha);
        EXPECT_EQ(loaded.failure, LoadFailure::none) << name;
        EXPECT_TRUE(loaded.image.data == library.image.data)
            << name << ": " << firstDifference(loaded.image, library.image);
    }
}

// The loader ends as the library alone ends: the same failure, or the same picture.
void expectSameOutcome(const NamedPng& png) {
    // Success is not required, only agreement. The pictures are compared after a failure too, so
    // the loader may not leave pixels behind that the library alone would not.
    for (AlphaHandling alpha : {AlphaHandling::drop, AlphaHandling::overWhite}) {
        LoadResult library = readImageBytesWithLibrary(png.bytes.data(), png.bytes.size(), alpha);
        LoadResult loaded = readImageBytes(png.bytes.data(), png.bytes.size(), {}, alpha);
        EXPECT_EQ(loaded.failure, library.failure) << png.name;
        EXPECT_TRUE(loaded.image.width == library.image.width &&
                    loaded.image.data == library.image.data)
            << png.name << ": " << firstDifference(loaded.image, library.image);
    }
}

// Reads the big-endian length at a chunk's start; it counts the data only. Without the cast to
// unsigned char a byte from 0x80 up could turn negative and set all the higher bits.
uint32_t chunkLength(const std::string& png, std::size_t at) {
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length = length << 8 | static_cast<unsigned char>(png[at + i]);
    return length;
}

// The byte offset of the first chunk of a type, or npos.
std::size_t findChunk(const std::string& png, const char* type) {
    // Starts after the 8-byte signature and steps over length, type, data and CRC. IHDR at 8 holds
    // 13 bytes, so the next chunk is at 8 + 12 + 13 = 33. The condition keeps the length and type
    // within the string.
    for (std::size_t at = 8; at + 8 <= png.size(); at += 12 + chunkLength(png, at))
        if (png.compare(at + 4, 4, type) == 0) return at;
    return std::string::npos;
}

// Builds a whole chunk: length, type, data, CRC. The length counts the data alone, while the CRC
// covers type and data but not the length.
std::string chunk(const char* type, const std::string& data) {
    std::string c;
    for (int i = 3; i >= 0; --i) c += static_cast<char>(data.size() >> (8 * i));
    std::string body = type + data;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size());
    c += body;
    for (int i = 3; i >= 0; --i) c += static_cast<char>(crc >> (8 * i));
    return c;
}

// Changes a byte of a chunk's data (counted from its end if negative) and, if asked,
// the chunk's CRC to match.
std::string withByteChanged(std::string png, const char* type, long offset, bool fixCrc) {
    // The chunk must exist and the offset must lie within its data. With several chunks of the
    // type, the first is changed.
    std::size_t at = findChunk(png, type);
    uint32_t length = chunkLength(png, at);
    if (offset < 0) offset += length;
    // The data starts 8 bytes in, after length and type. XOR with a non-zero value is certain to
    // change the byte, whatever it was.
    png[at + 8 + offset] = static_cast<char>(png[at + 8 + offset] ^ 0x5a);
    // The rebuilt chunk is as long as the old one, so nothing after it moves. Without this step
    // the old CRC stays and no longer matches.
    if (fixCrc) png.replace(at, 12 + length, chunk(type, png.substr(at + 8, length)));
    return png;
}

// The new chunk lands directly in front of the first one of the given type, which must be present.
std::string withChunkBefore(std::string png, const char* before, const std::string& chunkBytes) {
    return png.insert(findChunk(png, before), chunkBytes);
}

}  // namespace

TEST(ReadPng, EveryColourTypeAndDepthGivesTheLibrarysPixels) {
    struct Case {
        const char* name;
        int colourType, depth;
        Clear clear;
    };
    const int grey = PNG_COLOR_TYPE_GRAY, greyAlpha = PNG_COLOR_TYPE_GRAY_ALPHA,
              rgb = PNG_COLOR_TYPE_RGB, rgba = PNG_COLOR_TYPE_RGB_ALPHA,
              palette = PNG_COLOR_TYPE_PALETTE;
    const Case cases[] = {
        {"grey 1", grey, 1, Clear::none},
        {"grey 2", grey, 2, Clear::none},
        {"grey 4", grey, 4, Clear::none},
        {"grey 8", grey, 8, Clear::none},
        {"grey 16", grey, 16, Clear::none},
        {"grey 1 tRNS", grey, 1, Clear::someSamples},
        {"grey 2 tRNS", grey, 2, Clear::someSamples},
        {"grey 4 tRNS", grey, 4, Clear::someSamples},
        {"grey 8 tRNS", grey, 8, Clear::someSamples},
        {"grey 16 tRNS", grey, 16, Clear::someSamples},
        {"grey+alpha 8", greyAlpha, 8, Clear::none},
        {"grey+alpha 16", greyAlpha, 16, Clear::none},
        {"RGB 8", rgb, 8, Clear::none},
        {"RGB 16", rgb, 16, Clear::none},
        {"RGB 8 tRNS", rgb, 8, Clear::someSamples},
        {"RGB 8 tRNS black", rgb, 8, Clear::black},
        {"RGB 16 tRNS", rgb, 16, Clear::someSamples},
        {"RGB 16 tRNS black", rgb, 16, Clear::black},
        {"RGBA 8", rgba, 8, Clear::none},
        {"RGBA 16", rgba, 16, Clear::none},
        {"palette 1", palette, 1, Clear::none},
        {"palette 2", palette, 2, Clear::none},
        {"palette 4", palette, 4, Clear::none},
        {"palette 8", palette, 8, Clear::none},
        {"palette 1 tRNS", palette, 1, Clear::palette},
        {"palette 2 tRNS", palette, 2, Clear::palette},
        {"palette 4 tRNS", palette, 4, Clear::palette},
        {"palette 8 tRNS", palette, 8, Clear::palette},
        {"palette 8 tRNS all opaque", palette, 8, Clear::paletteAllOpaque},
    };
    // Each case gets its own seed, so its samples differ from the others' yet repeat on every run.
    unsigned seed = 1;
    for (const Case& c : cases) {
        PngPicture picture = randomPicture(c.colourType, c.depth, c.clear, seed++);
        expectSamePicture({c.name, writePng(picture)}, picture.width, picture.height);
        picture.ancillary = true;  // chunks the library keeps aside, never applies
        expectSamePicture({std::string(c.name) + " with ancillary chunks", writePng(picture)},
                          picture.width, picture.height);
    }
}

TEST(ReadPng, EverySixteenBitValueGivesTheLibrarysPixels) {
    PngPicture greyValues = everySixteenBitValue(PNG_COLOR_TYPE_GRAY);
    expectSamePicture({"every grey", writePng(greyValues)}, 256, 256);
    PngPicture alphaValues = everySixteenBitValue(PNG_COLOR_TYPE_GRAY_ALPHA);
    expectSamePicture({"every grey and alpha", writePng(alphaValues)}, 256, 256);
    // All opaque, stored with an alpha channel: still composited from 16 bits.
    for (std::size_t i = 1; i < alphaValues.samples.size(); i += 2) alphaValues.samples[i] = 65535;
    expectSamePicture({"every grey, opaque alpha", writePng(alphaValues)}, 256, 256);
}

TEST(ReadPng, UnusualFilesAreLeftToTheLibrary) {
    PngPicture picture = randomPicture(PNG_COLOR_TYPE_RGB_ALPHA, 8, Clear::none, 99);
    // Written before interlacing is switched on below; the other declined files are this one with
    // a single chunk added.
    const std::string plain = writePng(picture);
    picture.interlace = PNG_INTERLACE_ADAM7;
    // The explicit length is needed because the data begins with zero bytes, where a plain literal
    // would end. The value is 0xb18f = 45455, a gamma of 0.45455 in PNG's units of 1/100000.
    std::string badCrc = chunk("gAMA", std::string("\0\0\xb1\x8f", 4));
    // The last byte belongs to the CRC, so the data stays valid and only the check fails.
    badCrc.back() = static_cast<char>(badCrc.back() ^ 1);
    const NamedPng declined[] = {
        {"interlaced", writePng(picture)},
        {"unknown chunk", withChunkBefore(plain, "IDAT", chunk("prVt", "private"))},
        {"bad CRC on an ancillary chunk", withChunkBefore(plain, "IDAT", badCrc)},
        {"tRNS with an alpha channel",
         withChunkBefore(plain, "IDAT", chunk("tRNS", std::string(6, '\0')))},
        {"orientation chunk the library reads",
         withChunkBefore(plain, "IDAT", chunk("orNT", "\1"))},
    };
    for (const NamedPng& png : declined) {
        RgbImage direct;
        // The size passed is the true one, so the refusal must come from what is unusual in the
        // file.
        EXPECT_FALSE(readPngPixels(reinterpret_cast<const unsigned char*>(png.bytes.data()),
                                   png.bytes.size(), 12, 5, AlphaHandling::drop, direct))
            << png.name;
        // Declining leaves the output empty, and the loader must then end where the library does.
        EXPECT_TRUE(direct.data.empty()) << png.name;
        expectSameOutcome(png);
    }
    // A size the header check did not see.
    RgbImage direct;
    EXPECT_FALSE(readPngPixels(reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                               16, 5, AlphaHandling::drop, direct));
}

TEST(ReadPng, BrokenFilesFailAsWithTheLibraryAlone) {
    // Noise, so that most of the file is pixel data.
    const std::string png =
        writePng(randomPicture(PNG_COLOR_TYPE_GRAY_ALPHA, 16, Clear::none, 7, 64, 48));
    // Its 5 rows of 13 bytes, filter byte included, fit in one IDAT chunk, so the last byte there
    // is part of the closing zlib checksum. In the larger picture the data may be spread over
    // several chunks.
    const std::string small = writePng(randomPicture(PNG_COLOR_TYPE_GRAY, 8, Clear::none, 4));
    std::size_t idat = findChunk(png, "IDAT");
    PngPicture beyond = randomPicture(PNG_COLOR_TYPE_PALETTE, 8, Clear::none, 5);
    // Valid indexes end at 199. The file can be written only because encode turns libpng's index
    // check off.
    beyond.samples[17] = 250;  // the palette has 200 entries
    // The first cut keeps 192 bytes of pixel data, as 8 of the 200 are the chunk's length and
    // type. The second removes exactly the end chunk, which has no data and so takes 12 bytes.
    const NamedPng broken[] = {
        {"cut in the pixel data", png.substr(0, idat + 200)},
        {"cut before the end chunk", png.substr(0, png.size() - 12)},
        {"pixel data changed, CRC kept", withByteChanged(png, "IDAT", 100, false)},
        {"pixel data changed, CRC fixed", withByteChanged(png, "IDAT", 100, true)},
        {"zlib checksum wrong, CRC fixed", withByteChanged(small, "IDAT", -1, true)},
        {"palette index beyond the palette", writePng(beyond)},
    };
    for (const NamedPng& c : broken) {
        expectSameOutcome(c);
        // Agreement alone would also hold if both readers accepted the file, so the failure itself
        // is checked too.
        EXPECT_EQ(readImageBytes(c.bytes.data(), c.bytes.size()).failure, LoadFailure::cannotDecode)
            << c.name;
    }
}
