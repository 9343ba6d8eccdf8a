// Fuzz target: arbitrary bytes become a small picture (width a multiple of 4, up to
// 64 x 64) and a seed, black and white or cut into colour regions; the seed's bits
// also choose a fill and, for half the inputs, real units with a joint. The
// program's pipeline runs on the CPU renderer, what must always hold of the finished
// pavement is checked after it, and a pavement in real units goes on to the building
// site: its zones, the order, the DXF and, now and then, the templates.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <unistd.h>

#include <string>

#include "app/makePavement.h"
#include "image/reduceColours.h"
#include "image/stoneColours.h"
#include "layout/Region.h"
#include "layout/scatterStones.h"
#include "layout/stoneSizing.h"
#include "output/dxfFile.h"
#include "output/templateFile.h"
#include "site/stoneOrder.h"

namespace {

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// Size from the first two bytes (the top bits of the second choose the colours: none,
// --colors, a palette with a count, a palette), seed from the next four, pixels from
// the rest: one bit each for black and white, three bytes each in colour, repeated
// when the input runs short.
bool pictureFromBytes(const uint8_t* data, size_t size, RgbImage& picture, unsigned& seed,
                      int& colourMode) {
    if (size < 7) return false;
    picture.width = 4 * (1 + data[0] % 16);
    picture.height = 1 + data[1] % 64;
    colourMode = data[1] >> 6;
    seed = data[2] | data[3] << 8 | data[4] << 16 | static_cast<unsigned>(data[5]) << 24;
    const uint8_t* bytes = data + 6;
    size_t byteCount = size - 6, bitCount = byteCount * 8;
    size_t pixels = pixelIndex(picture.width, 0, picture.height);
    picture.data.resize(3 * pixels);
    for (size_t i = 0; i < pixels; ++i) {
        size_t bit = i % bitCount;
        uint8_t value = (bytes[bit / 8] >> (bit % 8)) & 1 ? 255 : 0;
        for (int c = 0; c < 3; ++c)
            picture.data[3 * i + c] = colourMode == 0 ? value : bytes[(3 * i + c) % byteCount];
    }
    return stoneCountFor(picture.width, picture.height, defaultStoneSize) >= 1;
}

ColourRequest requestFor(int colourMode, unsigned seed) {
    int count = minColourCount + static_cast<int>(seed % (maxColourCount - minColourCount + 1));
    if (colourMode == 1) return {count, {}};
    return {colourMode == 2 ? count : 0, stoneTable()};
}

void checkColours(const Pavement& pavement) {
    require(!pavement.palette.empty(), "no colour");
    for (size_t a = 0; a < pavement.palette.size(); ++a)
        for (size_t b = a + 1; b < pavement.palette.size(); ++b)
            require(!sameColour(pavement.palette[a], pavement.palette[b]), "colour twice");
    for (const PavementStone& stone : pavement.stones)
        require(stone.colour < pavement.palette.size(), "stone colour not in the palette");
}

void checkPolygons(const Pavement& pavement) {
    // Shrinking toward the centre moves points inward; the joint width is the
    // most any point may stand outside the picture.
    const int64_t area = static_cast<int64_t>(pavement.width) * pavement.height;
    const float spacing = std::sqrt(static_cast<float>(area / stoneCount(pavement)));
    const float margin = spacing * 0.25f;
    for (int32_t i = 0; i < stoneCount(pavement); ++i) {
        const PavementStone& stone = pavement.stones[i];
        require(stone.pointCount >= 0 && stone.pointCount <= regionRoom, "point room");
        require(stone.firstPoint >= 0 && stone.firstPoint + stone.pointCount <=
                                             static_cast<int64_t>(pavement.points.size()),
                "polygon outside the point pool");
        for (Point2 p : stonePolygon(pavement, i)) {
            require(std::isfinite(p.x) && std::isfinite(p.y), "point not finite");
            require(p.x >= -margin && p.x <= pavement.width + margin && p.y >= -margin &&
                        p.y <= pavement.height + margin,
                    "point outside the picture");
        }
    }
}

// Real units from the seed's upper bits: a pavement 1 to 40 m wide, with a joint of
// up to 40% of the spacing the default stone size gives, or none.
void realUnitsFor(unsigned seed, int32_t pictureWidth, Options& options) {
    options.pavementWidth = 1.0 + (seed >> 9) % 40;
    const double spacing =
        *options.pavementWidth / pictureWidth * spacingPerStoneSize * defaultStoneSize;
    if ((seed >> 15) & 1) options.jointWidth = spacing * ((seed >> 16) % 40) / 100.0 + 1e-4;
}

void checkOrder(const Pavement& pavement, const Options& options) {
    const StoneOrder order =
        stoneOrder(pavement, {options.jointWidth, options.stoneDepth, options.waste});
    require(order.lines.size() == pavement.palette.size(), "an order line a colour");
    int64_t stones = 0;
    for (const OrderLine& line : order.lines) {
        require(line.stones >= 0 && line.faces >= 0 && line.tonnes >= 0, "a negative order");
        require(std::isfinite(line.areaToPave) && std::isfinite(line.tonnes), "order not finite");
        stones += line.stones;
    }
    require(stones == order.total.stones, "the total is not the sum");
}

void checkDxf(const Pavement& pavement) {
    char* text = nullptr;
    size_t length = 0;
    std::FILE* file = open_memstream(&text, &length);
    require(file != nullptr, "no memory stream");
    const bool written = writeDxf(file, pavement);
    std::fclose(file);
    const std::string drawing(text, length);
    std::free(text);
    require(written, "the DXF was not written");
    const std::string end = "  0\nEOF\n";
    require(drawing.find("  0\nSECTION\n") != std::string::npos && drawing.size() > end.size() &&
                drawing.compare(drawing.size() - end.size(), end.size(), end) == 0,
            "the DXF is not whole");
}

// The templates are slow to draw (a PDF with text): one input in four that fits.
void checkTemplates(const Pavement& pavement, unsigned seed) {
    if ((seed >> 22) % 4 != 0) return;
    const TemplateJob job =
        planTemplates(pavement.zones, pavement.realScale->metresPerPixel, Paper::a4);
    if (!sheetCountProblem(job, Paper::a4).empty()) return;
    static const std::string path =
        "/tmp/tesselmar-fuzz-templates-" + std::to_string(getpid()) + ".pdf";
    TemplateRequest request;
    request.pictureName = "fuzz.png";
    request.seed = seed;
    require(writeTemplates(pavement, request, job, path), "the templates were not written");
    unlink(path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RgbImage picture;
    unsigned seed = 0;
    int colourMode = 0;
    if (!pictureFromBytes(data, size, picture, seed, colourMode)) return 0;
    // The program's own pipeline, as a run with --seed and --backend cpu makes it.
    Options options;
    options.seed = seed;
    options.backend = BackendChoice::cpu;
    if (colourMode != 0) options.colours = requestFor(colourMode, seed);
    options.fill = static_cast<FillKind>((seed >> 20) % 4);
    const bool realUnits = (seed >> 8) & 1;
    if (realUnits) realUnitsFor(seed, picture.width, options);
    const Pavement pavement = makePavement(picture, options);
    checkPolygons(pavement);
    checkColours(pavement);
    require(pavement.blackAndWhite == (colourMode == 0), "colour mode lost");
    if (!realUnits) return 0;
    require(pavement.realScale.has_value(), "real units lost");
    checkOrder(pavement, options);
    checkDxf(pavement);
    checkTemplates(pavement, seed);
    return 0;
}
