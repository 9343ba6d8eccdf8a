// The PNG pavement as a strict reader takes it: every chunk's CRC, one zlib stream over
// the bands (its Adler-32 checked by zlib), each row with its filter byte, and the same
// bytes at every thread count.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/stoneColours.h"
#include "inProcessPavement.h"
#include "output/pavementFormats.h"

namespace {

RgbImage discPicture(int width, int height) {
    RgbImage picture{width, height, std::vector<uint8_t>(3 * pixelIndex(width, 0, height), 255)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (std::hypot(x - width / 2.0, y - height / 2.0) < height / 3.0)
                for (int c = 0; c < 3; ++c) picture.data[3 * pixelIndex(width, x, y) + c] = 0;
    return picture;
}

std::string writtenPng(const Pavement& pavement, double scale, const PavementLook& look) {
    std::FILE* file = std::tmpfile();
    EXPECT_TRUE(writePng(file, pavement, scale, look));
    std::string bytes(static_cast<std::size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    return bytes;
}

uint32_t bigEndian(const std::string& bytes, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

struct ReadPng {
    uint32_t width = 0, height = 0;
    int colourType = -1;
    int idatChunks = 0;
    std::string rows;  // the inflated stream: each row's filter byte and RGB bytes
};

ReadPng readStrictly(const std::string& bytes) {
    ReadPng png;
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    std::string stream, last;
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const uint32_t length = bigEndian(bytes, at);
        const std::string type = bytes.substr(at + 4, 4);
        const std::string data = bytes.substr(at + 8, length);
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(bytes.data() + at + 4),
                                static_cast<uInt>(4 + length));
        EXPECT_EQ(crc, bigEndian(bytes, at + 8 + length)) << type;
        if (type == "IHDR") {
            png.width = bigEndian(data, 0);
            png.height = bigEndian(data, 4);
            png.colourType = static_cast<unsigned char>(data[9]);
            EXPECT_EQ(data[8], 8);  // bits a channel
            EXPECT_EQ(data.substr(10), std::string(3, '\0'));
        }
        if (type == "IDAT") {
            stream += data;
            ++png.idatChunks;
        }
        last = type;
        at += 12 + length;
    }
    EXPECT_EQ(last, "IEND");
    const uint32_t channels = png.colourType == 0 ? 1 : 3;
    png.rows.resize(static_cast<std::size_t>(png.height) * (1 + channels * png.width));
    uLongf size = static_cast<uLongf>(png.rows.size());
    // uncompress checks the stream's header and checksum, and fails on bytes left over.
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(png.rows.data()), &size,
                         reinterpret_cast<const Bytef*>(stream.data()),
                         static_cast<uLong>(stream.size())),
              Z_OK);
    EXPECT_EQ(size, png.rows.size());
    return png;
}

}  // namespace

// A black-and-white pavement is written in grey, one byte a pixel; one of colours, and
// the stone look's tones, in RGB.
TEST(PngFile, BandsMakeOneStrictStreamWithTheSameBytesAtEveryThreadCount) {
    const RgbImage picture = discPicture(240, 160);
    const Pavement blackAndWhite = cpuPavement(picture, 1);
    const Pavement coloured = cpuPavement(picture, 1, defaultStoneSize,
                                          ColourRequest{0, readPalette("preto,vermelho").colours});
    constexpr double scale = 6.0;  // 1440 x 960 pixels: dozens of bands
    const struct Case {
        const char* name;
        const Pavement& pavement;
        LookKind look;
        int colourType;
        char filter;  // flat rows unfiltered, the stone look's by the Sub filter
    } cases[] = {{"black and white", blackAndWhite, LookKind::flat, 0, 0},
                 {"colours", coloured, LookKind::flat, 2, 0},
                 {"stone look", blackAndWhite, LookKind::stone, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> files;
        for (const char* threads : {"1", "3"}) {
            setenv("TESSELMAR_THREADS", threads, 1);
            files.push_back(writtenPng(c.pavement, scale, PavementLook{c.look, 1}));
        }
        unsetenv("TESSELMAR_THREADS");
        EXPECT_EQ(files[0], files[1]);
        const ReadPng png = readStrictly(files[0]);
        EXPECT_EQ(png.width, 1440u);
        EXPECT_EQ(png.height, 960u);
        EXPECT_EQ(png.colourType, c.colourType);
        EXPECT_GT(png.idatChunks, 10);
        const std::size_t rowBytes = png.rows.size() / png.height;
        for (uint32_t row = 0; row < png.height; ++row)
            ASSERT_EQ(png.rows[row * rowBytes], c.filter) << row;
    }
}
