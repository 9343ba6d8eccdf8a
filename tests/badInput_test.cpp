// Bad input through the real program: for every file of the corpus, the message
// a user sees, the exit status, and a bound on the peak memory the run took.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "childProcess.h"

namespace fs = std::filesystem;

namespace {

struct BadInputCase {
    const char* name;
    std::string path;
    const char* expected;  // part of the output; "" for a picture that is read
    int status;
};

std::string corpus(const char* file) {
    return std::string(TESSELMAR_TEST_DATA) + "/corpus/" + file;
}

const char* const cannotOpen = "Erro no abertura do arquivo\n\n";
const char* const cannotReadInfo = "Erro na leitura do arquivo\n\n";
const char* const cannotDecode = "Erro na leitura da imagem\n\n";
const char* const tooLarge = "Imagem grande demais para ser lida";

std::vector<BadInputCase> badInputCases() {
    return {
        {"ZeroBytes", corpus("zero-bytes.png"), cannotOpen, 1},
        {"Directory", TESSELMAR_TEST_DATA, cannotOpen, 1},
        {"MissingPath", corpus("no-such-file.png"), cannotOpen, 1},
        {"TextNamedPng", corpus("text.png"), cannotOpen, 1},
        {"TruncatedPng", corpus("truncated.png"), cannotDecode, 1},
        {"TruncatedJpeg", corpus("truncated.jpg"), cannotDecode, 1},
        {"PaletteIndexBeyondPalette", corpus("palette-index-beyond.gif"), cannotDecode, 1},
        {"HugePngHeader", corpus("huge.png"), tooLarge, 1},
        // A text chunk that claims 2 GB of a file of 132 bytes, before and after the
        // pixels: libpng would take the claim as the size of its buffer.
        {"PngTextClaimsGigabytes", corpus("text-claims-2gb.png"), cannotReadInfo, 1},
        {"PngTextClaimsGigabytesAfterPixels", corpus("text-claims-2gb-after-pixels.png"),
         cannotDecode, 1},
        // 64 megapixels claimed, four rows of data given: deflate cannot expand that far,
        // so no decoder takes the picture's memory for it.
        {"PngPixelsBeyondItsData", corpus("pixels-claimed-beyond-data.png"), cannotDecode, 1},
        // What follows the end chunk is no part of the picture, whatever it claims.
        {"PngJunkAfterEnd", corpus("junk-after-end.png"), "", 0},
        {"HugeGifHeader", corpus("huge.gif"), tooLarge, 1},
        {"HugeBmpHeader", corpus("huge.bmp"), tooLarge, 1},
        {"HugeJpegHeader", corpus("huge.jpg"), tooLarge, 1},
        // PNG's signature with IFF's "ILBM" behind it: a format the library would hand
        // to an outside program, were it left to guess.
        {"DelegateFormatInsidePng", corpus("delegate-ilbm.png"), tooLarge, 1},
        {"PostScriptBehindPng", corpus("postscript-behind-png.png"), cannotReadInfo, 1},
        {"SvgBehindBmp", corpus("svg-behind-bmp.bmp"), cannotReadInfo, 1},
        {"DrawingBehindGif", corpus("mvg-behind-gif.gif"), tooLarge, 1},
        {"CmykJpeg", corpus("cmyk.jpg"), "", 0},
        {"Grey16Png", corpus("grey16.png"), "", 0},
        {"OneBitPng", corpus("one-bit.png"), "", 0},
        {"TwoPageTiff", corpus("two-pages.tiff"), "", 0},
        {"TopDownBmp", corpus("top-down.bmp"), "", 0},
        {"ExifOrientedJpeg", corpus("exif-orientation.jpg"), "", 0},
        // Drawings: references to files, URLs and fonts are left out and the rest is
        // drawn; what would expand, nest or grow without end is refused.
        {"SvgExternalReferences", corpus("svg-external-references.svg"), "", 0},
        {"SvgExternalEntity", corpus("svg-external-entity.svg"), cannotReadInfo, 1},
        {"SvgBillionLaughs", corpus("svg-billion-laughs.svg"), cannotReadInfo, 1},
        {"SvgUseBomb", corpus("svg-use-bomb.svg"), cannotDecode, 1},
        {"SvgDeepNesting", corpus("svg-deep-nesting.svg"), cannotReadInfo, 1},
        {"SvgHuge", corpus("svg-huge.svg"), tooLarge, 1},
        {"SvgzBomb", corpus("svgz-bomb.svgz"), tooLarge, 1},
        {"SvgTruncated", corpus("svg-truncated.svg"), cannotReadInfo, 1},
        // Pictures inside a drawing are left out: this one's header claims 4.8 gigapixels.
        {"SvgEmbeddedPictures", corpus("svg-embedded-pictures.svg"), "", 0},
        {"PdfExternalReferences", corpus("pdf-external-references.pdf"), "", 0},
        {"PdfHugePage", corpus("pdf-huge-page.pdf"), tooLarge, 1},
        {"PdfDeepNesting", corpus("pdf-deep-nesting.pdf"), "", 0},
        // poppler draws what it can decode of a page and tells no one: here nothing.
        {"PdfBrokenStream", corpus("pdf-broken-stream.pdf"), "", 0},
        {"PdfNoPages", corpus("pdf-no-pages.pdf"), cannotReadInfo, 1},
        // poppler draws an image no finer than the page needs.
        {"PdfHugeImage", corpus("pdf-huge-image.pdf"), "", 0},
        {"PdfTruncated", corpus("pdf-truncated.pdf"), cannotReadInfo, 1},
    };
}

class BadInput : public testing::TestWithParam<BadInputCase> {};

TEST_P(BadInput, AnswersWithItsMessageStatusAndLittleMemory) {
    const BadInputCase& c = GetParam();
    fs::path svg =
        fs::temp_directory_path() / ("tesselmar-bad-input-" + std::to_string(getpid()) + ".svg");
    // Files that read well go on to a pavement written to a file: no window is needed.
    // The address sanitizer keeps freed memory aside (256 MB by default), which would
    // count as the peak of a renderer that allocates and frees much: it is kept small.
    std::vector<std::string> set;
    if (const char* sanitizer = std::getenv("ASAN_OPTIONS"))
        set.push_back("ASAN_OPTIONS=" + std::string(sanitizer) + ":quarantine_size_mb=16");
    ChildProcess child;
    ProgramRun run;
    if (startChild(child, TESSELMAR_PROGRAM, {c.path, "-o", svg.string(), "--backend", "cpu"}, {},
                   set))
        run.status = waitForExit(child, 120.0);
    run.out = child.out;
    run.err = child.err;
    run.peakKilobytes = child.peakKilobytes;
    fs::remove(svg);

    ASSERT_TRUE(run.status.has_value()) << "killed or crashed; output:\n" << run.output();
    EXPECT_EQ(*run.status, c.status) << run.output();
    if (*c.expected != '\0') {
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.output();
    } else {
        EXPECT_NE(run.out.find("Mosaico digital criado!"), std::string::npos) << run.output();
    }
    EXPECT_LT(run.peakKilobytes, 200 * 1024) << "peak memory " << run.peakKilobytes << " KB";
}

INSTANTIATE_TEST_SUITE_P(Corpus, BadInput, testing::ValuesIn(badInputCases()),
                         [](const testing::TestParamInfo<BadInputCase>& info) {
                             return std::string(info.param.name);
                         });

// The run is planned from the header: what the options refuse for this picture's
// size is told before its pixels are decoded, whatever the pixels hold.
TEST(BadInput, TheOptionsRefusalComesBeforeThePixels) {
    // 64 x 48 pixels and data cut short: a 1 m pavement of stones 12.5 cm apart.
    ProgramRun run = runProgram({"--pavement-width", "1m", "--joint-width", "7cm", "-o",
                                 "never-written.svg", corpus("truncated.png")},
                                60.0);
    ASSERT_TRUE(run.status.has_value()) << run.output();
    EXPECT_EQ(*run.status, 2) << run.output();
    EXPECT_NE(run.err.find("Valor invalido para --joint-width: \"7cm\""), std::string::npos)
        << run.output();
    EXPECT_FALSE(fs::exists("never-written.svg"));
}

}  // namespace
