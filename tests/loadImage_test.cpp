// Reading pictures: every format and pixel type we accept gives the same 8-bit RGB
// Image, rows bottom-up; every kind of bad file gets its failure class. Fixtures are
// drawn here and encoded to memory, or written to a temporary folder.
#include "image/loadImage.h"

#include <Magick++.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Rgb {
    uint8_t r, g, b;
};

Rgb pixelAt(const RgbImage& image, int col, int row) {
    const uint8_t* p = &image.data[3 * pixelIndex(image.width, col, row)];
    return {p[0], p[1], p[2]};
}

// What the figure must read as: file row 0 (its top) becomes row height - 1. A 4 x 4
// black block at the top left, red at the top right, blue at the bottom left: a
// flipped, mirrored or channel-swapped read shows at once.
Rgb expectedAt(int col, int row);

Magick::Image figure() {
    Magick::InitializeMagick(nullptr);
    Magick::Image image(Magick::Geometry(16, 11), Magick::Color("white"));
    for (int row = 0; row < 11; ++row)
        for (int col = 0; col < 16; ++col) {
            Rgb c = expectedAt(col, row);
            image.pixelColor(col, 10 - row,
                             Magick::ColorRGB(c.r / 255.0, c.g / 255.0, c.b / 255.0));
        }
    return image;
}

// Noise compresses badly, so that most of the file is pixel data and a cut lands in it.
Magick::Image noise(int width, int height) {
    Magick::InitializeMagick(nullptr);
    Magick::Image image(Magick::Geometry(width, height), Magick::Color("white"));
    unsigned state = 12345;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            state = state * 1103515245u + 12345u;
            image.pixelColor(col, row, Magick::ColorGray((state >> 16 & 255) / 255.0));
        }
    return image;
}

Rgb expectedAt(int col, int row) {
    int top = 10 - row;
    if (col < 4 && top < 4) return {0, 0, 0};
    if (col >= 12 && top < 4) return {255, 0, 0};
    if (col < 4 && top >= 7) return {0, 0, 255};
    return {255, 255, 255};
}

void expectFigure(const LoadResult& result, int tolerance, const std::string& name) {
    ASSERT_EQ(result.failure, LoadFailure::none) << name;
    ASSERT_EQ(result.image.width, 16) << name;
    ASSERT_EQ(result.image.height, 11) << name;
    ASSERT_EQ(result.image.data.size(), 16u * 11u * 3u) << name;
    for (int row = 0; row < 11; ++row)
        for (int col = 0; col < 16; ++col) {
            Rgb got = pixelAt(result.image, col, row), want = expectedAt(col, row);
            ASSERT_NEAR(got.r, want.r, tolerance) << name << " at " << col << "," << row;
            ASSERT_NEAR(got.g, want.g, tolerance) << name << " at " << col << "," << row;
            ASSERT_NEAR(got.b, want.b, tolerance) << name << " at " << col << "," << row;
        }
}

// Lossy formats at their most faithful, so that the blocks' colours survive: JPEG at
// full quality with no chroma subsampling, WebP lossless.
Magick::Blob encode(Magick::Image image, const std::string& format) {
    Magick::Blob blob;
    image.quality(100);
    image.defineValue("jpeg", "sampling-factor", "1x1");
    image.defineValue("webp", "lossless", "true");
    image.magick(format);
    image.write(&blob);
    return blob;
}

LoadResult readBlob(const Magick::Blob& blob) {
    return readImageBytes(blob.data(), blob.length());
}

std::string asString(const Magick::Blob& blob) {
    return {static_cast<const char*>(blob.data()), blob.length()};
}

// A little-endian 24-bit BMP of the figure's colours; a negative height stores the top
// row first, a positive one the bottom row first.
std::string handMadeBmp(bool topDown) {
    const int width = 16, height = 11, rowBytes = width * 3;
    std::string file(54 + rowBytes * height, '\0');
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<char>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, static_cast<uint32_t>(topDown ? -height : height));
    file[26] = 1;
    file[28] = 24;
    for (int stored = 0; stored < height; ++stored) {
        int row = topDown ? height - 1 - stored : stored;  // our rows: 0 at the bottom
        for (int col = 0; col < width; ++col) {
            Rgb c = expectedAt(col, row);
            char* p = &file[54 + stored * rowBytes + col * 3];
            p[0] = static_cast<char>(c.b), p[1] = static_cast<char>(c.g),
            p[2] = static_cast<char>(c.r);
        }
    }
    return file;
}

LoadResult readString(const std::string& bytes) {
    return readImageBytes(bytes.data(), bytes.size());
}

// A private folder for files that must exist on disk, removed afterwards.
class ReadImageFile : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tesselmar-load-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string write(const std::string& name, const std::string& bytes) {
        std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string dir;
};

}  // namespace

TEST(ReadImage, EveryFormatGivesTheSamePicture) {
    struct Case {
        const char* format;
        int tolerance;
    };
    const Case cases[] = {{"PNG", 0}, {"TIFF", 0}, {"BMP", 0}, {"GIF", 0},
                          {"PPM", 0}, {"JPEG", 8}, {"WEBP", 0}};
    for (const Case& c : cases)
        expectFigure(readBlob(encode(figure(), c.format)), c.tolerance, c.format);
}

TEST(ReadImage, PixelTypesBecomeEightBitRgb) {
    struct Case {
        const char* name;
        Magick::ImageType type;
        unsigned depth;
        const char* format;
    };
    // Grey, palette and one-bit versions of a black-and-white picture. The library's
    // PNG writer stores such a picture as one-bit grey whatever type and depth it is
    // given, so wider grey goes in TIFF and PGM, a palette PNG is asked for by name
    // (PNG8), and each PNG's header is checked to hold the kind its case names.
    // Grey PNGs of every depth are read in readPng_test.cpp.
    const Case greys[] = {{"8-bit grey TIFF", Magick::GrayscaleType, 8, "TIFF"},
                          {"16-bit grey TIFF", Magick::GrayscaleType, 16, "TIFF"},
                          {"palette PNG", Magick::PaletteType, 8, "PNG8"},
                          {"palette TIFF", Magick::PaletteType, 8, "TIFF"},
                          {"one-bit PNG", Magick::BilevelType, 1, "PNG"},
                          {"one-bit TIFF", Magick::BilevelType, 1, "TIFF"},
                          {"PGM", Magick::GrayscaleType, 8, "PGM"},
                          {"16-bit PGM", Magick::GrayscaleType, 16, "PGM"},
                          {"PBM", Magick::BilevelType, 1, "PBM"}};
    for (const Case& c : greys) {
        Magick::Image image = figure();
        image.type(Magick::GrayscaleType);
        image.threshold(MaxRGB / 2);
        image.type(c.type);
        image.depth(c.depth);
        const Magick::Blob blob = encode(image, c.format);
        if (std::string(c.format).starts_with("PNG")) {
            // The header's bit depth and colour type: 3 for a palette, 0 for grey.
            const std::string png = asString(blob);
            ASSERT_GT(png.size(), 25u) << c.name;
            EXPECT_EQ(png[24], static_cast<char>(c.depth)) << c.name;
            EXPECT_EQ(png[25], c.type == Magick::PaletteType ? 3 : 0) << c.name;
        }
        LoadResult result = readBlob(blob);
        ASSERT_EQ(result.failure, LoadFailure::none) << c.name;
        for (int row = 0; row < 11; ++row)
            for (int col = 0; col < 16; ++col) {
                Rgb got = pixelAt(result.image, col, row);
                Rgb want = expectedAt(col, row);
                uint8_t grey = want.r == 255 && want.g == 255 ? 255 : 0;
                ASSERT_TRUE(got.r == grey && got.g == grey && got.b == grey)
                    << c.name << " at " << col << "," << row << ": " << int(got.r) << " "
                    << int(got.g) << " " << int(got.b);
            }
    }
}

// Samples whose two bytes differ, so that keeping the low byte shows: the figure's
// own 0 and 65535 would read right either way. The library's exact rounding is held
// to in readPng_test.cpp; here a sample v must read within 1 of v / 257.
TEST(ReadImage, SixteenBitColourIsScaledToEightBits) {
    const uint16_t samples[] = {0x0000, 0x00ff, 0x1234, 0x7f80, 0x80ff, 0xff00, 0xfedc, 0xffff};
    auto sampleAt = [&](int col, int row, int channel) {
        return samples[(col + 3 * row + 5 * channel) % 8];
    };
    static_assert(QuantumDepth == 16, "the samples are set as 16-bit quanta");
    Magick::InitializeMagick(nullptr);
    Magick::Image image(Magick::Geometry(16, 11), Magick::Color("white"));
    image.depth(16);
    for (int row = 0; row < 11; ++row)
        for (int col = 0; col < 16; ++col)
            image.pixelColor(
                col, 10 - row,
                Magick::Color(sampleAt(col, row, 0), sampleAt(col, row, 1), sampleAt(col, row, 2)));
    for (const char* format : {"PNG", "TIFF"}) {
        const Magick::Blob blob = encode(image, format);
        if (std::string(format) == "PNG") {
            ASSERT_EQ(asString(blob)[24], 16) << "a 16-bit PNG";
        }
        LoadResult result = readBlob(blob);
        ASSERT_EQ(result.failure, LoadFailure::none) << format;
        for (int row = 0; row < 11; ++row)
            for (int col = 0; col < 16; ++col) {
                Rgb got = pixelAt(result.image, col, row);
                const uint8_t channels[3] = {got.r, got.g, got.b};
                for (int c = 0; c < 3; ++c)
                    ASSERT_NEAR(channels[c], sampleAt(col, row, c) / 257.0, 1.0)
                        << format << " at " << col << "," << row << " channel " << c;
            }
    }
}

TEST(ReadImage, AlphaIsDroppedNotComposited) {
    // Fully transparent pixels keep the colour they store.
    Magick::Image image = figure();
    image.matte(true);
    image.opacity(MaxRGB);
    expectFigure(readBlob(encode(image, "PNG")), 0, "transparent RGBA PNG");
    expectFigure(readBlob(encode(image, "TIFF")), 0, "transparent RGBA TIFF");
}

TEST(ReadImage, AlphaIsCompositedOverWhiteWhenAsked) {
    // Columns 0-5 opaque, 6-10 half transparent, 11-15 fully transparent.
    Magick::Image image = figure();
    image.matte(true);
    for (int row = 0; row < 11; ++row)
        for (int col = 0; col < 16; ++col) {
            Magick::Color c = image.pixelColor(col, row);
            c.alphaQuantum(col < 6 ? OpaqueOpacity : col < 11 ? MaxRGB / 2 : TransparentOpacity);
            image.pixelColor(col, row, c);
        }
    for (const char* format : {"PNG", "TIFF"}) {
        const Magick::Blob blob = encode(image, format);
        LoadResult result =
            readImageBytes(blob.data(), blob.length(), {}, AlphaHandling::overWhite);
        ASSERT_EQ(result.failure, LoadFailure::none) << format;
        for (int row = 0; row < 11; ++row)
            for (int col = 0; col < 16; ++col) {
                Rgb got = pixelAt(result.image, col, row), stored = expectedAt(col, row);
                auto over = [&](uint8_t v) { return col < 6 ? v : col < 11 ? (v + 255) / 2 : 255; };
                ASSERT_NEAR(got.r, over(stored.r), 1) << format << " at " << col << "," << row;
                ASSERT_NEAR(got.g, over(stored.g), 1) << format << " at " << col << "," << row;
                ASSERT_NEAR(got.b, over(stored.b), 1) << format << " at " << col << "," << row;
            }
    }
    // Without alpha there is nothing to composite.
    const Magick::Blob opaque = encode(figure(), "PNG");
    expectFigure(readImageBytes(opaque.data(), opaque.length(), {}, AlphaHandling::overWhite), 0,
                 "opaque PNG over white");
}

TEST(ReadImage, CmykBecomesRgb) {
    for (const char* format : {"JPEG", "TIFF"}) {
        Magick::Image image = figure();
        image.colorSpace(Magick::CMYKColorspace);
        expectFigure(readBlob(encode(image, format)), 100, std::string("CMYK ") + format);
    }
}

TEST(ReadImage, FirstFrameOfAMultiFrameFile) {
    Magick::Image second = figure();
    second.negate();
    for (const char* format : {"GIF", "TIFF"}) {
        std::vector<Magick::Image> frames = {figure(), second};
        frames[0].magick(format);
        Magick::Blob blob;
        Magick::writeImages(frames.begin(), frames.end(), &blob, true);
        expectFigure(readBlob(blob), 0, std::string("two-frame ") + format);
    }
}

TEST(ReadImage, TopDownAndBottomUpFilesGiveTheSameImage) {
    expectFigure(readString(handMadeBmp(true)), 0, "top-down BMP");
    expectFigure(readString(handMadeBmp(false)), 0, "bottom-up BMP");
}

TEST(ReadImage, WidthMustBeAMultipleOfFourAnyHeightWillDo) {
    struct Case {
        int width, height;
        LoadFailure failure;
    };
    const Case cases[] = {{640, 3, LoadFailure::none},
                          {4, 1, LoadFailure::none},
                          {642, 4, LoadFailure::badWidth},
                          {5, 9, LoadFailure::badWidth},
                          {1, 1, LoadFailure::badWidth}};
    for (const Case& c : cases) {
        LoadResult result = readBlob(encode(noise(c.width, c.height), "PNG"));
        EXPECT_EQ(result.failure, c.failure) << c.width << "x" << c.height;
        if (c.failure == LoadFailure::none) {
            EXPECT_EQ(result.image.height, c.height);
        }
    }
}

TEST(ReadImage, BadContentsGetTheirFailureClass) {
    std::string png = asString(encode(noise(64, 48), "PNG"));
    std::string jpeg = asString(encode(noise(64, 48), "JPEG"));
    struct Case {
        const char* name;
        std::string bytes;
        LoadFailure failure;
    };
    const Case cases[] = {
        {"empty", "", LoadFailure::cannotOpen},
        {"text", "just some words, not a picture\n", LoadFailure::cannotOpen},
        {"PostScript", "%!PS-Adobe-3.0\n", LoadFailure::cannotOpen},
        // A drawing is read, but one without any size has no header to read.
        {"SVG without a size", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>",
         LoadFailure::cannotReadInfo},
        {"PNG signature only", png.substr(0, 8), LoadFailure::cannotReadInfo},
        {"BMP magic and junk", "BM" + std::string(60, 'x'), LoadFailure::cannotReadInfo},
        {"PNM with no sizes", "P6\nno sizes here\n", LoadFailure::cannotReadInfo},
        {"truncated PNG", png.substr(0, png.size() / 2), LoadFailure::cannotDecode},
        {"truncated JPEG", jpeg.substr(0, jpeg.size() / 2), LoadFailure::cannotDecode},
        {"enormous PNM", "P6\n100000 100000\n255\n" + std::string(100, '\0'),
         LoadFailure::tooLarge},
        {"side too long", "P5\n16388 4\n255\n" + std::string(100, '\0'), LoadFailure::tooLarge},
        {"too many pixels", "P5\n16384 4097\n255\n" + std::string(100, '\0'),
         LoadFailure::tooLarge},
        {"legal size, data missing", "P6\n16384 4096\n255\n" + std::string(100, '\0'),
         LoadFailure::cannotDecode},
    };
    for (const Case& c : cases) EXPECT_EQ(readString(c.bytes).failure, c.failure) << c.name;
}

TEST(ReadImage, EnormousPngHeaderIsRefusedForItsSize) {
    LoadResult result = readImageFile(TESSELMAR_TEST_DATA "/corpus/huge.png");
    EXPECT_EQ(result.failure, LoadFailure::tooLarge);
}

TEST_F(ReadImageFile, FilesThatAreNoPictures) {
    ASSERT_EQ(mkfifo((dir + "/fifo.png").c_str(), 0600), 0);
    mkdir((dir + "/folder.png").c_str(), 0700);
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {{"missing", dir + "/missing.png"},
                          {"directory", dir + "/folder.png"},
                          {"FIFO with no writer", dir + "/fifo.png"},
                          {"zero bytes", write("zero.png", "")},
                          {"text named .png", write("text.png", "hello\n")}};
    for (const Case& c : cases)
        EXPECT_EQ(readImageFile(c.path).failure, LoadFailure::cannotOpen) << c.name;
}

TEST_F(ReadImageFile, FileNamesAreNeverInterpreted) {
    // Prefixes and frame suffixes mean something to the imaging library's own reader;
    // here they are plain names, and the contents alone decide the format.
    std::string png = asString(encode(figure(), "PNG"));
    for (const char* name : {"ppm:figure", "figure.png[1]", "|figure", "figure.gif"})
        expectFigure(readImageFile(write(name, png)), 0, name);
}

TEST(ReadImage, ExifOrientationIsIgnored) {
    LoadResult plain = readBlob(encode(figure(), "JPEG"));
    LoadResult tagged = readImageFile(TESSELMAR_TEST_DATA "/corpus/exif-orientation.jpg");
    ASSERT_EQ(tagged.failure, LoadFailure::none);
    ASSERT_EQ(plain.failure, LoadFailure::none);
    // Read as stored: a file that asks to be turned keeps its stored width and height.
    // The library opens no file of its own: it is handed the bytes.
    std::ifstream file(TESSELMAR_TEST_DATA "/corpus/exif-orientation.jpg", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Magick::Image stored;
    stored.magick("JPEG");
    stored.ping(Magick::Blob(bytes.data(), bytes.size()));
    EXPECT_EQ(tagged.image.width, static_cast<int32_t>(stored.columns()));
    EXPECT_EQ(tagged.image.height, static_cast<int32_t>(stored.rows()));
}
