// Pavements as files: PNG drawn with cairo, SVG and PDF written out directly, all
// from the regions and colours the pavement window uses; whole files or none.
#include "display/writePavement.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <future>
#include <memory>
#include <span>

#include "display/groundColour.h"
#include "display/outputFile.h"
#include "display/pdfFile.h"
#include "display/pngFile.h"
#include "image/stoneColours.h"

namespace {

// Rows of the picture, in its own y (up): the part of it that one band of a PNG shows.
struct RowSpan {
    double low, high;
};

// The rows a stone's corners span; it has at least one corner.
RowSpan rowsOf(std::span<const Point2> points) {
    auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                           [](Point2 a, Point2 b) { return a.y < b.y; });
    return {low->y, high->y};
}

bool reaches(std::span<const Point2> points, RowSpan rows) {
    const RowSpan stone = rowsOf(points);
    return stone.high >= rows.low && stone.low <= rows.high;
}

// The greatest height of any stone: no corner of a stone lies farther than this above
// or below its first one, so a band passes over the stones far from it at one glance.
double tallestStone(const Mosaic& mosaic) {
    double tallest = 0.0;
    for (int32_t i = 0; i < mosaic.stoneCount; ++i) {
        std::span<const Point2> points = regionPoints(mosaic, i);
        if (points.empty()) continue;
        const RowSpan stone = rowsOf(points);
        tallest = std::max(tallest, stone.high - stone.low);
    }
    return tallest;
}

// Draws the pavement in picture pixels: the grey ground, then every stone that
// reaches into the rows given, in index order, so that later stones cover earlier
// ones exactly as in the window.
void drawPavement(cairo_t* cr, const Mosaic& mosaic, double scaleX, double scaleY, RowSpan rows,
                  double tallest) {
    cairo_set_source_rgb(cr, groundGrey, groundGrey, groundGrey);
    cairo_paint(cr);
    // The pavement's y runs up, the files' down.
    cairo_scale(cr, scaleX, -scaleY);
    cairo_translate(cr, 0.0, -static_cast<double>(mosaic.height));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // A pixel's room either side keeps rounding out of the test.
    const RowSpan nearby{rows.low - tallest - 1.0, rows.high + tallest + 1.0};
    for (int32_t i = 0; i < mosaic.stoneCount; ++i) {
        std::span<const Point2> points = regionPoints(mosaic, i);
        if (points.size() < 3) continue;  // not a polygon: the window draws nothing either
        if (points[0].y < nearby.low || points[0].y > nearby.high) continue;
        if (!reaches(points, rows)) continue;
        for (Point2 point : points) cairo_line_to(cr, point.x, point.y);
        cairo_close_path(cr);
        const StoneColour& colour = stoneColour(mosaic, i);
        cairo_set_source_rgb(cr, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
        cairo_fill(cr);
    }
}

// Coordinates to a thousandth of a pixel, trailing zeros dropped: exact enough to
// redraw the stones, short enough to keep the file small.
std::string svgNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string number = text;
    number.erase(number.find_last_not_of('0') + 1);
    if (number.back() == '.') number.pop_back();
    return number == "-0" ? "0" : number;
}

// Written directly rather than through cairo's SVG surface, whose element ids count
// every surface the process made (so the bytes would depend on the other outputs)
// and whose fills hide in style attributes: here each stone is one path with its
// own fill, the form vector editors show as one object per stone.
bool writeSvg(std::FILE* file, const Mosaic& mosaic) {
    int w = mosaic.width, h = mosaic.height;
    std::fprintf(file,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                 "viewBox=\"0 0 %d %d\">\n"
                 "<rect x=\"0\" y=\"0\" width=\"%d\" height=\"%d\" fill=\"#%02x%02x%02x\"/>\n",
                 w, h, w, h, w, h, groundGreyByte, groundGreyByte, groundGreyByte);
    for (int32_t i = 0; i < mosaic.stoneCount; ++i) {
        std::span<const Point2> points = regionPoints(mosaic, i);
        if (points.size() < 3) continue;
        std::fputs("<path d=\"", file);
        for (std::size_t k = 0; k < points.size(); ++k) {
            // The pavement's y runs up, SVG's down.
            std::string x = svgNumber(points[k].x);
            std::string y = svgNumber(h - static_cast<double>(points[k].y));
            std::fprintf(file, "%s%s %s", k == 0 ? "M" : "L", x.c_str(), y.c_str());
        }
        std::fprintf(file, "Z\" fill=\"%s\"/>\n", hexText(stoneColour(mosaic, i)).c_str());
    }
    std::fputs("</svg>\n", file);
    return !std::ferror(file);
}

// Written as it is drawn: cairo's PDF surface records every operation of a page and
// replays it at the end, about a kilobyte a stone held until the file is done.
bool writePdf(std::FILE* file, const Mosaic& mosaic, double scale) {
    PdfPage page;
    page.width = mosaic.width * scale;
    page.height = mosaic.height * scale;
    page.scaleX = page.scaleY = scale;
    page.pictureHeight = mosaic.height;
    page.ground = {groundGrey, groundGrey, groundGrey};
    PdfPageWriter writer(file, page);
    for (int32_t i = 0; i < mosaic.stoneCount; ++i) {
        std::span<const Point2> points = regionPoints(mosaic, i);
        if (points.size() < 3) continue;  // not a polygon: the window draws nothing either
        const StoneColour& c = stoneColour(mosaic, i);
        writer.fill(points, {c.red / 255.0, c.green / 255.0, c.blue / 255.0});
    }
    return writer.finish();
}

// A PNG is drawn a band of rows at a time, each band with the stones that reach
// into it: at a million stones or a large --scale, the whole image is never in
// memory, only four bands of about this many bytes (2 MB in all).
constexpr std::size_t pngBandBytes = 1 << 19;
// The next bands are drawn on other threads while this one encodes the current one:
// drawing takes longer than encoding. Each band is a cairo surface of its own, so its
// pixels do not depend on who draws it or when, nor on where the bands begin.
constexpr int bandsAhead = 3;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct PngBands {
    const Mosaic& mosaic;
    PixelSize size;
    int rowsPerBand = 1;
    int bandCount = 0;
    std::deque<std::future<Surface>> ahead;  // the bands from `next` on, being drawn
    int next = 0;
    Surface current;  // the band the rows are read from, null if it failed
    int top = 0;
    double tallest = tallestStone(mosaic);

    PngBands(const Mosaic& m, PixelSize s) : mosaic(m), size(s) {
        std::size_t rowBytes = 4 * static_cast<std::size_t>(s.width);
        rowsPerBand = static_cast<int>(std::clamp<std::size_t>(pngBandBytes / rowBytes, 1, 4096));
        bandCount = static_cast<int>((size.height + rowsPerBand - 1) / rowsPerBand);
    }

    // Draws the band of rows from y down; the PNG's row 0 is the picture's top.
    // Null when cairo fails.
    Surface draw(int y) const {
        int rows = std::min<int>(rowsPerBand, static_cast<int>(size.height) - y);
        Surface surface(
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(size.width), rows));
        cairo_t* cr = cairo_create(surface.get());
        cairo_translate(cr, 0.0, -static_cast<double>(y));
        double scaleX = static_cast<double>(size.width) / mosaic.width;
        double scaleY = static_cast<double>(size.height) / mosaic.height;
        // A row of margin either side: a stone that only touches the band still colours it.
        double h = mosaic.height;
        RowSpan shown{h - (y + rows + 1) / scaleY, h - (y - 1) / scaleY};
        drawPavement(cr, mosaic, scaleX, scaleY, shown, tallest);
        bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
        cairo_surface_flush(surface.get());
        if (!ok || cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
        return surface;
    }

    // Starts drawing the band after the last one under way; false past the last band.
    bool drawAhead() {
        const int band = next + static_cast<int>(ahead.size());
        if (band >= bandCount) return false;
        ahead.push_back(
            std::async(std::launch::async, [this, band] { return draw(band * rowsPerBand); }));
        return true;
    }

    bool row(int y, unsigned char* rgb) {
        if (y == 0 || y >= top + rowsPerBand) {
            if (ahead.empty()) drawAhead();
            current = ahead.front().get();
            ahead.pop_front();
            top = next++ * rowsPerBand;
            while (static_cast<int>(ahead.size()) < bandsAhead)
                if (!drawAhead()) break;
        }
        if (current == nullptr) return false;
        // cairo keeps a pixel as one native 32-bit word, 0x00RRGGBB.
        const unsigned char* bytes =
            cairo_image_surface_get_data(current.get()) +
            static_cast<std::size_t>(y - top) * cairo_image_surface_get_stride(current.get());
        const auto* words = reinterpret_cast<const uint32_t*>(bytes);
        for (int64_t x = 0; x < size.width; ++x) {
            rgb[3 * x] = static_cast<unsigned char>(words[x] >> 16);
            rgb[3 * x + 1] = static_cast<unsigned char>(words[x] >> 8);
            rgb[3 * x + 2] = static_cast<unsigned char>(words[x]);
        }
        return true;
    }
};

bool writePng(std::FILE* file, const Mosaic& mosaic, double scale) {
    PixelSize size = scaledSize(mosaic.width, mosaic.height, scale);
    if (!pngSizeAllowed(size)) return false;
    // The bands still being drawn are waited for when `bands` goes, before the
    // mosaic they read can.
    PngBands bands(mosaic, size);
    return writePngRows(file, static_cast<int>(size.width), static_cast<int>(size.height),
                        [&bands](int y, unsigned char* rgb) { return bands.row(y, rgb); });
}

}  // namespace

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
    return PavementFormat::unknown;
}

bool writePavement(const Mosaic& mosaic, const std::string& path, double scale) {
    PavementFormat format = formatForPath(path);
    if (format == PavementFormat::unknown) return false;
    return writeFileAtomically(path, [&](std::FILE* file) {
        switch (format) {
            case PavementFormat::svg:
                return writeSvg(file, mosaic);
            case PavementFormat::png:
                return writePng(file, mosaic, scale);
            case PavementFormat::pdf:
                return writePdf(file, mosaic, scale);
            case PavementFormat::unknown:
                break;
        }
        return false;
    });
}

std::string outputPathProblem(const std::string& path) {
    if (formatForPath(path) == PavementFormat::unknown)
        return "Formato de saida desconhecido: " + path +
               " (o pavimento e gravado em .svg, .png ou .pdf).";
    return folderProblem(path);
}
