// Drawings in: the document is parsed from memory with no base location, so that
// neither renderer can resolve a reference to a file or a URL (librsvg would load only
// data: URLs without one, and is kept from pictures; poppler reads no stream outside
// the document), and within
// the renderers' own limits on entities, elements and references (librsvg without
// RSVG_HANDLE_FLAG_UNLIMITED). It is drawn on a white cairo surface without
// anti-aliasing.
#include "image/readDrawing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "image/drawingLibraries.h"
#include "image/leakSanitizer.h"

namespace {

// poppler's cairo output keeps the cairo pattern of an image it draws downscaled, and
// cairo's frames end the sanitizer's unwinding short of any name a suppression could
// hold: what is allocated while poppler draws a page is not counted as leaked. Nothing
// of ours is allocated meanwhile. Does nothing in other builds.
void countLeaks(bool counted) {
#ifdef TESSELMAR_LEAK_CHECK
    if (counted)
        __lsan_enable();
    else
        __lsan_disable();
#else
    (void)counted;
#endif
}
struct PopplerLeaksIgnored {
    PopplerLeaksIgnored() { countLeaks(false); }
    ~PopplerLeaksIgnored() { countLeaks(true); }
    PopplerLeaksIgnored(const PopplerLeaksIgnored&) = delete;
    PopplerLeaksIgnored& operator=(const PopplerLeaksIgnored&) = delete;
};

// Every shape and glyph drawn crisp: librsvg sets each shape's anti-aliasing from its
// shape-rendering, so the context's own setting alone would not hold. A user style
// sheet's !important wins over the document's own. Pictures inside the drawing
// (image elements, data: URLs among them, and filters, feImage's pictures among them)
// are left out: gdk-pixbuf would decode them with no bound on their size (a 30 byte
// PNG header claiming 60000 x 80000 pixels took 14 GB), and a pavement is laid from the
// drawing's own flat fills.
constexpr const char crispStyle[] =
    "* { shape-rendering: crispEdges !important; text-rendering: optimizeSpeed !important; "
    "filter: none !important; } image { display: none !important; }";

// Metres per unit of an SVG length that is a real one.
std::optional<double> metresPerUnit(RsvgUnit unit) {
    switch (unit) {
        case RSVG_UNIT_MM:
            return 0.001;
        case RSVG_UNIT_CM:
            return 0.01;
        case RSVG_UNIT_IN:
            return 0.0254;
        case RSVG_UNIT_PT:
            return 0.0254 / 72.0;
        case RSVG_UNIT_PC:
            return 0.0254 / 6.0;
        default:
            return std::nullopt;
    }
}

constexpr double cssPixelsPerInch = 96.0;
constexpr double pointsPerInch = 72.0;
// A gzip'd SVG unpacks to at most this: a design is far smaller, a gzip bomb far larger.
constexpr std::size_t maxUnpackedSvgBytes = 32u << 20;

// What librsvg's tree of an SVG holds beside the text, measured as the peak of whole
// runs on documents of 100,000 small elements and more: about 1.7 KB an element and
// 0.3 KB an attribute. poppler reads a PDF's objects as it needs them: a few times
// the file.
constexpr int64_t svgBytesPerElement = 1800;
constexpr int64_t svgBytesPerAttribute = 300;
constexpr int64_t pdfBytesPerFileByte = 4;
// librsvg or poppler and what they load (GLib, Pango, HarfBuzz, fontconfig's tables),
// resident once loaded: measured as the peak of small drawings' runs against a raster's.
constexpr int64_t drawingLibrariesBytes = 10 << 20;

// Counted from the text before it is parsed: every start tag an element, every '='
// an attribute (an over-count only where text or comments hold one).
int64_t svgTreeBytes(const char* text, std::size_t size) {
    int64_t elements = 0, attributes = 0;
    for (std::size_t i = 0; i + 1 < size; ++i) {
        if (text[i] == '<' && text[i + 1] != '/' && text[i + 1] != '!' && text[i + 1] != '?')
            ++elements;
        attributes += text[i] == '=';
    }
    return static_cast<int64_t>(size) + svgBytesPerElement * elements +
           svgBytesPerAttribute * attributes;
}

// The tree is asked for before the library builds it: librsvg ends the process when an
// allocation of its own fails. Asked for, not touched, and given back at once.
bool roomFor(int64_t bytes) {
    void* room = std::malloc(static_cast<std::size_t>(bytes));
    std::free(room);
    return room != nullptr;
}

struct GObjectDeleter {
    void operator()(void* object) const { glibCalls().objectUnref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

// One opened document of either kind.
struct Document {
    GObjectPtr<RsvgHandle> svg;
    GObjectPtr<PopplerDocument> pdf;
    GObjectPtr<PopplerPage> page;
    std::string unpacked;  // a gzip'd SVG's text, which svg reads
};

void clearError(GError*& error) {
    if (error != nullptr) glibCalls().errorFree(error);
    error = nullptr;
}

// An SVG's own size: its width and height attributes in CSS pixels, or without them
// its viewBox, as a browser or an export sizes it.
bool svgSize(const SvgLibrary& rsvg, RsvgHandle* svg, PictureHeader& header) {
    rsvg.setDpi(svg, cssPixelsPerInch);
    gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
    RsvgLength width{}, height{};
    RsvgRectangle viewBox{};
    rsvg.intrinsicDimensions(svg, &hasWidth, &width, &hasHeight, &height, &hasViewBox, &viewBox);
    double w = 0.0, h = 0.0;
    if (!rsvg.intrinsicSizeInPixels(svg, &w, &h)) {
        if (!hasViewBox) return false;
        w = viewBox.width;
        h = viewBox.height;
    }
    header.drawnWidth = w;
    header.drawnHeight = h;
    if (hasWidth && width.unit != RSVG_UNIT_PERCENT)
        if (std::optional<double> metres = metresPerUnit(width.unit))
            header.widthMetres = width.length * *metres;
    return true;
}

// A PDF's first page, in points, is a real size always.
bool pdfSize(const PdfLibrary& poppler, PopplerPage* page, PictureHeader& header) {
    double w = 0.0, h = 0.0;
    poppler.pageSize(page, &w, &h);
    header.drawnWidth = w * cssPixelsPerInch / pointsPerInch;
    header.drawnHeight = h * cssPixelsPerInch / pointsPerInch;
    header.widthMetres = w * 0.0254 / pointsPerInch;
    return true;
}

LoadFailure openPdf(const unsigned char* bytes, std::size_t size, Document& document,
                    PictureHeader& header) {
    const PdfLibrary* poppler = pdfLibrary();
    if (poppler == nullptr) return LoadFailure::noDrawingLibrary;
    GError* error = nullptr;
    GBytes* data = poppler->bytesNewStatic(bytes, size);
    document.pdf.reset(poppler->newFromBytes(data, nullptr, &error));
    poppler->bytesUnref(data);
    clearError(error);
    if (!document.pdf || poppler->pageCount(document.pdf.get()) < 1)
        return LoadFailure::cannotReadInfo;
    document.page.reset(poppler->page(document.pdf.get(), 0));
    if (!document.page) return LoadFailure::cannotReadInfo;
    header.documentBytes = pdfBytesPerFileByte * static_cast<int64_t>(size);
    return pdfSize(*poppler, document.page.get(), header) ? LoadFailure::none
                                                          : LoadFailure::cannotReadInfo;
}

LoadFailure openSvg(const unsigned char* bytes, std::size_t size, DrawingFormat format,
                    Document& document, PictureHeader& header) {
    const SvgLibrary* rsvg = svgLibrary();
    if (rsvg == nullptr) return LoadFailure::noDrawingLibrary;
    const char* text = reinterpret_cast<const char*>(bytes);
    if (format == DrawingFormat::svgz) {
        bool tooLong = false;
        if (!unpackSvgz(bytes, size, maxUnpackedSvgBytes, document.unpacked, tooLong))
            return tooLong ? LoadFailure::tooLarge : LoadFailure::cannotReadInfo;
        text = document.unpacked.data();
        size = document.unpacked.size();
    }
    header.documentBytes = svgTreeBytes(text, size);
    if (!roomFor(header.documentBytes)) return LoadFailure::outOfMemory;
    GError* error = nullptr;
    GObjectPtr<GInputStream> stream(
        rsvg->memoryInputStream(text, static_cast<gssize>(size), nullptr));
    document.svg.reset(
        rsvg->newFromStream(stream.get(), nullptr, RSVG_HANDLE_FLAGS_NONE, nullptr, &error));
    clearError(error);
    if (!document.svg) return LoadFailure::cannotReadInfo;
    if (!rsvg->setStylesheet(document.svg.get(), reinterpret_cast<const guint8*>(crispStyle),
                             std::strlen(crispStyle), &error)) {
        clearError(error);
        return LoadFailure::cannotReadInfo;
    }
    return svgSize(*rsvg, document.svg.get(), header) ? LoadFailure::none
                                                      : LoadFailure::cannotReadInfo;
}

LoadFailure openDocument(const unsigned char* bytes, std::size_t size, DrawingFormat format,
                         Document& document, PictureHeader& header) {
    return format == DrawingFormat::pdf ? openPdf(bytes, size, document, header)
                                        : openSvg(bytes, size, format, document, header);
}

// The own size must be a size at all before anything is made of it.
bool sizeIsSound(const PictureHeader& header) {
    return std::isfinite(header.drawnWidth) && std::isfinite(header.drawnHeight) &&
           header.drawnWidth > 0.0 && header.drawnHeight > 0.0;
}

LoadFailure drawDocument(const Document& document, int32_t width, int32_t height, cairo_t* cr) {
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_paint(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    if (document.svg) {
        const RsvgRectangle viewport{0.0, 0.0, static_cast<double>(width),
                                     static_cast<double>(height)};
        GError* error = nullptr;
        const bool drawn = svgLibrary()->renderDocument(document.svg.get(), cr, &viewport, &error);
        clearError(error);
        if (!drawn) return LoadFailure::cannotDecode;
    } else {
        double w = 0.0, h = 0.0;
        pdfLibrary()->pageSize(document.page.get(), &w, &h);
        cairo_scale(cr, width / w, height / h);
        const PopplerLeaksIgnored ignored;
        pdfLibrary()->render(document.page.get(), cr);
    }
    return cairo_status(cr) == CAIRO_STATUS_NO_MEMORY ? LoadFailure::outOfMemory
           : cairo_status(cr) != CAIRO_STATUS_SUCCESS ? LoadFailure::cannotDecode
                                                      : LoadFailure::none;
}

// The surface's rows, top first, into the picture's, bottom first.
void copyRows(cairo_surface_t* surface, RgbImage& image) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int32_t y = 0; y < image.height; ++y) {
        const auto* in =
            reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        uint8_t* out = image.data.data() + 3 * pixelIndex(image.width, 0, image.height - 1 - y);
        for (int32_t x = 0; x < image.width; ++x) {
            out[3 * x] = static_cast<uint8_t>(in[x] >> 16);
            out[3 * x + 1] = static_cast<uint8_t>(in[x] >> 8);
            out[3 * x + 2] = static_cast<uint8_t>(in[x]);
        }
    }
}

LoadFailure render(const Document& document, int32_t width, int32_t height, RgbImage& image) {
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return LoadFailure::outOfMemory;
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
    if (LoadFailure f = drawDocument(document, width, height, cr.get()); f != LoadFailure::none)
        return f;
    image.width = width;
    image.height = height;
    image.data.resize(3 * pixelIndex(width, 0, height));
    copyRows(surface.get(), image);
    return LoadFailure::none;
}

}  // namespace

void sizeDrawing(PictureHeader& header, double width) {
    const double fourWide = std::max(1.0, std::round(width / 4.0));
    const double w = std::min(fourWide * 4.0, 1e9);
    const double h = std::clamp(std::round(w * header.drawnHeight / header.drawnWidth), 1.0, 1e9);
    header.width = static_cast<int32_t>(w);
    header.height = static_cast<int32_t>(h);
    // The libraries themselves, the parsed document, cairo's surface of 4 bytes a pixel
    // and the picture of 3.
    header.readingBytes = drawingLibrariesBytes + header.documentBytes +
                          7 * static_cast<int64_t>(w) * static_cast<int64_t>(h);
}

LoadResult readDrawingBytes(const unsigned char* bytes, std::size_t size, DrawingFormat format,
                            const HeaderCheck& check) {
    Document document;
    PictureHeader header;
    header.scalable = true;
    LoadResult result;
    if (LoadFailure f = openDocument(bytes, size, format, document, header); f != LoadFailure::none)
        return {{}, f};
    if (!sizeIsSound(header)) return {{}, LoadFailure::cannotReadInfo};
    sizeDrawing(header, header.drawnWidth);
    if (check && !check(header)) return {{}, LoadFailure::refused};
    if (LoadFailure f = pictureSizeProblem(header.width, header.height); f != LoadFailure::none)
        return {{}, f};
    result.failure = render(document, header.width, header.height, result.image);
    return result;
}
