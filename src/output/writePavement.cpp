// Pavements as files, each format a sink of the drawing routine the window uses;
// whole files or none. The PDF's sink is here; the SVG and the PNG have files of
// their own.
#include "output/writePavement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>

#include "output/drawPavement.h"
#include "output/dxfFile.h"
#include "output/outputFile.h"
#include "output/pavementFormats.h"
#include "output/pdfFile.h"

namespace {

// Polygons go to the PDF as they are drawn: the writer streams the page's content,
// where cairo's PDF surface would hold about a kilobyte a stone until the file is done.
// With a stone look, each stone as its layers.
struct PdfSink {
    PdfPageWriter& pdf;
    const StoneLook* look;
    StoneLayers layers;

    void ground(double) {}  // painted by the writer as it opens the page
    void stone(std::span<const Point2> corners, const StoneColour& colour, int32_t index) {
        if (!look) {
            pdf.fill(corners, {colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0});
            return;
        }
        if (!stoneLayers(*look, corners, index, layers)) return;
        for (const LookLayer& layer : layers)
            pdf.fillRounded(layer.corners,
                            {layer.colour.red, layer.colour.green, layer.colour.blue});
    }
};

}  // namespace

bool writePdf(std::FILE* file, const Pavement& pavement, double scale, const PavementLook& look) {
    std::optional<StoneLook> stone;
    if (look.kind == LookKind::stone) stone = makeStoneLook(pavement, look.seed);
    PdfPage page;
    page.width = pavement.width * scale;
    page.height = pavement.height * scale;
    page.scaleX = page.scaleY = scale;
    page.pictureHeight = pavement.height;
    page.ground = {groundGrey, groundGrey, groundGrey};
    if (stone) page.ground = {stone->sand.red, stone->sand.green, stone->sand.blue};
    PdfPageWriter pdf(file, page);
    PdfSink sink{pdf, stone ? &*stone : nullptr, {}};
    drawPavement(pavement, sink);
    return pdf.finish();
}

PixelSize scaledSize(int32_t width, int32_t height, double scale) {
    auto side = [scale](int32_t length) {
        return static_cast<int64_t>(std::max(1.0, std::round(length * scale)));
    };
    return {side(width), side(height)};
}

bool pngSizeAllowed(PixelSize size) {
    return size.width <= maxPngSide && size.height <= maxPngSide &&
           size.width * size.height <= maxPngPixels;
}

PavementFormat formatForPath(const std::string& path) {
    std::string extension = lowercaseExtension(path);
    if (extension == ".svg") return PavementFormat::svg;
    if (extension == ".png") return PavementFormat::png;
    if (extension == ".pdf") return PavementFormat::pdf;
    if (extension == ".dxf") return PavementFormat::dxf;
    return PavementFormat::unknown;
}

bool writePavement(const Pavement& pavement, const std::string& path, double scale,
                   const PavementLook& look) {
    PavementFormat format = formatForPath(path);
    if (format == PavementFormat::unknown) return false;
    return writeFileAtomically(path, [&](std::FILE* file) {
        switch (format) {
            case PavementFormat::svg:
                return writeSvg(file, pavement);
            case PavementFormat::png:
                return writePng(file, pavement, scale, look);
            case PavementFormat::pdf:
                return writePdf(file, pavement, scale, look);
            case PavementFormat::dxf:
                return writeDxf(file, pavement);
            case PavementFormat::unknown:
                break;
        }
        return false;
    });
}

std::string outputPathProblem(const std::string& path) {
    if (formatForPath(path) == PavementFormat::unknown)
        return "Formato de saida desconhecido: " + path +
               " (o pavimento e gravado em .svg, .png, .pdf ou .dxf).";
    return folderProblem(path);
}
