// Drawings in: SVG and PDF told by their content, sized from their own units, drawn
// crisp on white at the size the header check asks, rows bottom-up.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "image/loadImage.h"
#include "image/readDrawing.h"
#include "image/sniffDrawing.h"

namespace fs = std::filesystem;

namespace {

// The length goes along with the pointer, so bytes after an embedded NUL still reach the reader;
// the gzip test depends on this.
LoadResult readText(const std::string& text, const HeaderCheck& check = {}) {
    return readImageBytes(text.data(), text.size(), check);
}

// The header as the check saw it, and what came of it.
struct Seen {
    // The drawing's own header, copied before any resizing, so it can differ from the size of the
    // image in result.
    PictureHeader header;
    LoadResult result;
};
// A drawnWidth of 0 leaves the drawing at the size the reader chose; a positive one asks for that
// width through sizeDrawing.
Seen readAndSee(const std::string& text, double drawnWidth = 0.0) {
    Seen seen;
    seen.result = readText(text, [&](PictureHeader& header) {
        // Copied before sizeDrawing changes the header, so the tests see the size the drawing
        // itself declares.
        seen.header = header;
        if (drawnWidth > 0.0) sizeDrawing(header, drawnWidth);
        return true;
    });
    return seen;
}

// Packs each pixel's three bytes into one number, so 0x33, 0x66, 0xcc becomes 0x3366cc. The data
// is walked as one run of triples, with no padding between rows.
std::set<uint32_t> coloursOf(const RgbImage& image) {
    std::set<uint32_t> colours;
    for (std::size_t i = 0; i + 2 < image.data.size(); i += 3)
        colours.insert(uint32_t{image.data[i]} << 16 | uint32_t{image.data[i + 1]} << 8 |
                       image.data[i + 2]);
    return colours;
}

// The slanted line is a hairline: with anti-aliasing it would leave greys along its whole length,
// which the crispness test would catch.
const std::string disc =
    "<circle cx=\"30\" cy=\"30\" r=\"20\" fill=\"#3366cc\"/>"
    "<path d=\"M0 0 L100 37\" stroke=\"black\" stroke-width=\"0.6\"/>";

// size is pasted in as raw attributes, so a case can give width and height, a viewBox alone, or
// nothing.
std::string svg(const std::string& size, const std::string& body = disc) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + size + ">" + body + "</svg>";
}

// A one-page PDF of w x h points whose content stream is content.
std::string pdf(double w, double h, const std::string& content) {
    // Object numbers are positions in this list plus one, and the references inside the strings (2
    // 0 R, 3 0 R, 4 0 R) rely on that order.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(w) + " " +
            std::to_string(h) + "] /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"};
    std::string out = "%PDF-1.4\n";
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it is the byte where "N 0 obj" starts. The first
        // is 9, the length of the "%PDF-1.4" line with its newline.
        at.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    // The 5 counts the four objects and the free entry 0. An added object changes it here and in
    // the trailer's /Size.
    out += "xref\n0 5\n0000000000 65535 f \n";
    for (std::size_t offset : at) {
        char line[32];
        // A cross-reference entry has to be exactly 20 bytes: ten digits, a space, five digits, a
        // space, the letter n, a space and the newline.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    return out + "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) +
           "\n%%EOF\n";
}

// The root element decides: an svg behind a byte order mark, prologue, comment or doctype counts,
// one nested in html does not. A PDF's mark counts only at the very first byte, so one leading
// space is enough to lose it.
TEST(ReadDrawing, IsToldByItsContent) {
    struct Case {
        const char* name;
        std::string bytes;
        DrawingFormat format;
    } cases[] = {
        {"plain", svg("width=\"10\" height=\"10\""), DrawingFormat::svg},
        {"prologue",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- a > comment -->\n<!DOCTYPE svg PUBLIC "
         "\"-//W3C//DTD SVG 1.1//EN\" \"x\" [ <!ENTITY a \"<b>\"> ]>\n" +
             svg("width=\"10\" height=\"10\""),
         DrawingFormat::svg},
        {"prefixed", "<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>",
         DrawingFormat::svg},
        {"pdf", pdf(72, 36, ""), DrawingFormat::pdf},
        {"other root", "<?xml version=\"1.0\"?><html><svg/></html>", DrawingFormat::none},
        {"svg in a comment only", "<!-- <svg> -->", DrawingFormat::none},
        {"text", "svg width=10", DrawingFormat::none},
        {"pdf mark late", " %PDF-1.4", DrawingFormat::none},
    };
    for (const Case& c : cases) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
        EXPECT_EQ(sniffDrawing(bytes, c.bytes.size()), c.format) << c.name;
        if (c.format == DrawingFormat::none) {
            EXPECT_EQ(readText(c.bytes).failure, LoadFailure::cannotOpen) << c.name;
        }
    }
    // Whatever the name says.
    const fs::path named =
        fs::temp_directory_path() / ("tesselmar-drawing-" + std::to_string(getpid()) + ".png");
    // The unnamed stream closes at the end of this statement, so the file is complete before it is
    // read. The process number in its name keeps parallel runs apart.
    std::ofstream(named) << svg("width=\"40\" height=\"20\"");
    LoadResult read = readImageFile(named.string());
    fs::remove(named);
    EXPECT_EQ(read.failure, LoadFailure::none);
    EXPECT_EQ(read.image.width, 40);
}

TEST(ReadDrawing, TakesItsOwnSizeInCssPixelsAndItsRealWidth) {
    struct Case {
        const char* name;
        std::string bytes;
        double width, height;  // CSS pixels
        std::optional<double> metres;
        // The expected width is the nearest multiple of 4 and the height follows in proportion: 98
        // x 50 gives 100 and 50 * 100 / 98 = 51.02, so 51; 50 mm is 188.98 pixels, so 188.
        int32_t pixelsWide, pixelsHigh;  // as drawn with no other size asked
    } cases[] = {
        {"pixels", svg("width=\"98\" height=\"50\""), 98, 50, std::nullopt, 100, 51},
        {"millimetres", svg("width=\"50mm\" height=\"25mm\""), 50 / 25.4 * 96, 25 / 25.4 * 96, 0.05,
         188, 94},
        {"centimetres", svg("width=\"2cm\" height=\"1cm\""), 2 / 2.54 * 96, 1 / 2.54 * 96, 0.02, 76,
         38},
        {"inches", svg("width=\"1in\" height=\"0.5in\""), 96, 48, 0.0254, 96, 48},
        {"points", svg("width=\"72pt\" height=\"36pt\""), 96, 48, 0.0254, 96, 48},
        {"view box only", svg("viewBox=\"0 0 120 60\""), 120, 60, std::nullopt, 120, 60},
        {"pdf", pdf(72, 36, ""), 96, 48, 0.0254, 96, 48},
    };
    for (const Case& c : cases) {
        Seen seen = readAndSee(c.bytes);
        ASSERT_EQ(seen.result.failure, LoadFailure::none) << c.name;
        EXPECT_TRUE(seen.header.scalable) << c.name;
        EXPECT_NEAR(seen.header.drawnWidth, c.width, 1e-6) << c.name;
        EXPECT_NEAR(seen.header.drawnHeight, c.height, 1e-6) << c.name;
        // An ASSERT, because the dereference below needs both optionals to hold a value.
        ASSERT_EQ(seen.header.widthMetres.has_value(), c.metres.has_value()) << c.name;
        if (c.metres) {
            EXPECT_NEAR(*seen.header.widthMetres, *c.metres, 1e-9) << c.name;
        }
        EXPECT_EQ(seen.result.image.width, c.pixelsWide) << c.name;
        EXPECT_EQ(seen.result.image.height, c.pixelsHigh) << c.name;
    }
    // A size that is no size at all.
    for (const std::string& bad :
         {svg("width=\"0\" height=\"10\""), svg(""), svg("width=\"50%\" height=\"50%\"")})
        EXPECT_EQ(readText(bad).failure, LoadFailure::cannotReadInfo) << bad;
}

// Drawn at the size asked, without anti-aliasing: the fill's own colour, black and
// white, and nothing in between, even along a hairline; the page's ground is white.
TEST(ReadDrawing, IsDrawnCrispOnWhiteAtTheSizeAsked) {
    // Two spellings of like drawings: 75 x 45 points are 100 x 60 CSS pixels, and 0.2 0.4 0.8
    // times 255 is 51, 102, 204, the same 0x3366cc. At 400 wide both come out 240 high.
    const std::string drawings[] = {
        svg("width=\"100\" height=\"60\" viewBox=\"0 0 100 60\""),
        pdf(75, 45,
            "0.2 0.4 0.8 rg 22.5 22.5 m 22.5 40 l 40 22.5 l h f 0 G 0.45 w 0 45 m 75 17 l S"),
    };
    for (const std::string& drawing : drawings) {
        Seen seen = readAndSee(drawing, 400.0);
        ASSERT_EQ(seen.result.failure, LoadFailure::none);
        EXPECT_EQ(seen.result.image.width, 400);
        EXPECT_EQ(seen.result.image.height, 240);
        EXPECT_EQ(coloursOf(seen.result.image), (std::set<uint32_t>{0x000000, 0x3366cc, 0xffffff}));
    }
}

// Rows bottom-up, the picture's top row last: a bar across the drawing's top.
TEST(ReadDrawing, PutsTheDrawingsTopInItsLastRow) {
    // The bar fills the top 2 of 8 rows, so it must appear at row 7 and leave row 0 white.
    LoadResult read = readText(
        svg("width=\"8\" height=\"8\"", "<rect width=\"8\" height=\"2\" fill=\"black\"/>"));
    ASSERT_EQ(read.failure, LoadFailure::none);
    EXPECT_FALSE(isWhite(read.image, 3, 7));
    EXPECT_TRUE(isWhite(read.image, 3, 0));
}

// A design drawn crisp is the same picture as the same shapes drawn crisp by cairo
// itself, pixel for pixel, so every figure made from it is the same too.
TEST(ReadDrawing, GivesTheSamePixelsAsACrispRenderOfTheSameShapes) {
    // 160 is already a multiple of 4, so the drawing keeps its own size and its pixels line up one
    // to one with cairo's.
    const int w = 160, h = 96;
    // The rectangle names no fill: SVG's default is black, matching the source colour set below.
    LoadResult read = readText(svg("width=\"160\" height=\"96\"",
                                   "<circle cx=\"50\" cy=\"45\" r=\"31.3\" fill=\"black\"/>"
                                   "<rect x=\"97.5\" y=\"10.25\" width=\"41\" height=\"70\"/>"));
    ASSERT_EQ(read.failure, LoadFailure::none);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // Must precede the fills: with cairo's default smoothing, the edge pixels would be grey and
    // the comparison would depend on the threshold.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_arc(cr, 50, 45, 31.3, 0, 2 * 3.14159265358979);
    cairo_fill(cr);
    cairo_rectangle(cr, 97.5, 10.25, 41, 70);
    cairo_fill(cr);
    // Cairo requires a flush before the surface's memory is read directly.
    cairo_surface_flush(surface);
    int differ = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* row =
                cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
            // RGB24 takes four bytes a pixel. Only black and white were painted, so one colour
            // byte tells them apart.
            const bool black = (row[4 * x] < 128);
            // Cairo's rows run top-down and the image's bottom-up, so cairo's row 0 is compared
            // with row 95.
            differ += black != !isWhite(read.image, x, h - 1 - y);
        }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    EXPECT_EQ(differ, 0);
}

TEST(ReadDrawing, ReadsAGzippedSvgWithinItsBound) {
    const std::string text = svg("width=\"40\" height=\"20\"");
    // A stored (uncompressed) deflate block inside a gzip wrapper, written by hand.
    std::string gz = std::string("\x1f\x8b\x08\0\0\0\0\0\0\xff", 10);
    // Marks the last block, of the stored type. Its length follows, low byte first, then the
    // length's complement; being 16 bits, it allows at most 65535 bytes of text.
    gz += '\x01';
    const auto n = static_cast<uint16_t>(text.size());
    gz += static_cast<char>(n & 0xff);
    gz += static_cast<char>(n >> 8);
    gz += static_cast<char>(~n & 0xff);
    gz += static_cast<char>((~n >> 8) & 0xff);
    gz += text;
    // The gzip trailer: the CRC-32 of the uncompressed text, then its length, each four bytes, low
    // byte first.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(text.data()), n);
    for (int k = 0; k < 4; ++k) gz += static_cast<char>((crc >> (8 * k)) & 0xff);
    for (int k = 0; k < 4; ++k) gz += static_cast<char>((text.size() >> (8 * k)) & 0xff);
    LoadResult read = readText(gz);
    ASSERT_EQ(read.failure, LoadFailure::none);
    EXPECT_EQ(read.image.width, 40);
    // Cutting 30 bytes takes the 8-byte trailer and the last 22 bytes of the text, so the stream
    // ends inside its block.
    EXPECT_EQ(readText(gz.substr(0, gz.size() - 30)).failure, LoadFailure::cannotReadInfo);
    LoadResult bomb = readImageFile(TESSELMAR_TEST_DATA "/corpus/svgz-bomb.svgz");
    // Expecting tooLarge rather than cannotReadInfo tells a stream stopped by the size bound from
    // a broken one.
    EXPECT_EQ(bomb.failure, LoadFailure::tooLarge);
}

}  // namespace
