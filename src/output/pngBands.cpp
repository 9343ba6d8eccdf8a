// The PNG drawn a band of rows at a time with cairo, each band with the stones that
// reach into it, found among the stones sorted once by height: at a million stones or a large
// --scale the whole image is never in memory. The bands are shared out over the threads; each is
// packed and deflated by the thread that drew it and written in its turn, while the others draw
// the next ones. A band
// cairo has no memory for ends the file as memory that ran out (std::bad_alloc), not as a failure
// to write.
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "output/drawPavement.h"
#include "output/pavementFormats.h"
#include "output/pngFile.h"
#include "output/stoneLookCairo.h"
#include "output/writePavement.h"
#include "threads/workers.h"

namespace {

// About this many bytes a band: a few bands under way hold a couple of megabytes.
constexpr std::size_t pngBandBytes = 1 << 19;
// Bands drawn at once, whatever the number of cores: each holds a band's pixels
// until its turn to be encoded comes.
constexpr int bandsAtOnce = 4;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// The ground written straight into the band's pixels: cairo's paint, when an
// allocation of its fails, may leave the band unpainted (black) and report success.
// The grey is rounded as cairo rounds a colour, to 16 bits and then the top 8 of them.
void paintGround(cairo_surface_t* band, double grey) {
    unsigned char* data = cairo_image_surface_get_data(band);
    if (data == nullptr) return;  // a surface in error, which the band's status reports
    cairo_surface_flush(band);
    const auto wide = static_cast<uint32_t>(grey * 65535.0 + 0.5);
    const uint32_t pixel = (wide >> 8) * 0x010101u;
    const int width = cairo_image_surface_get_width(band);
    const int stride = cairo_image_surface_get_stride(band);
    for (int row = 0; row < cairo_image_surface_get_height(band); ++row) {
        auto* words = reinterpret_cast<uint32_t*>(data + static_cast<std::size_t>(row) * stride);
        std::fill(words, words + width, pixel);
    }
    cairo_surface_mark_dirty(band);
}

// Fills a cairo context in picture pixels: the ground painted first, then the
// pavement's y turned down as the file's runs. With a stone look, its sand and each
// stone as one rounded fill in its tone.
struct CairoSink {
    cairo_t* cr;
    double scaleX, scaleY, pictureHeight;
    const StoneLook* look;
    std::vector<RoundCorner> rounded;

    void ground(double grey) {
        if (look)
            paintLookGround(cr, *look);
        else
            paintGround(cairo_get_target(cr), grey);
        cairo_scale(cr, scaleX, -scaleY);
        cairo_translate(cr, 0.0, -pictureHeight);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
    void stone(std::span<const Point2> corners, const StoneColour& colour, int32_t index) {
        if (look) return drawLookStone(cr, *look, corners, index, scaleY, rounded);
        for (Point2 point : corners) cairo_line_to(cr, point.x, point.y);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
        cairo_fill(cr);
    }
};

struct PngBands {
    const Pavement& pavement;
    PixelSize size;
    const StoneLook* look;  // none: the flat look
    int rowsPerBand = 1;
    int bandCount = 0;
    int margin = 0;  // rows drawn beyond the band's own either side, for the look's rims
    double scaleX = 1.0, scaleY = 1.0;
    // The stones with a polygon by the height of their first corner, lowest first,
    // and those heights: the stones that may reach into a band are one run of them.
    std::vector<int32_t> byHeight;
    std::vector<float> heights;

    PngBands(const Pavement& p, PixelSize s, const StoneLook* l) : pavement(p), size(s), look(l) {
        if (look) margin = lookMargin(*look, static_cast<double>(s.height) / p.height);
        std::size_t rowBytes = 4 * static_cast<std::size_t>(s.width);
        rowsPerBand = static_cast<int>(std::clamp<std::size_t>(pngBandBytes / rowBytes, 1, 4096));
        bandCount = static_cast<int>((size.height + rowsPerBand - 1) / rowsPerBand);
        scaleX = static_cast<double>(size.width) / pavement.width;
        scaleY = static_cast<double>(size.height) / pavement.height;
        sortByHeight();
    }

    int rowsOfBand(int band) const {
        return std::min<int>(rowsPerBand, static_cast<int>(size.height) - band * rowsPerBand);
    }

    // The picture's rows band b shows, in its own y (up), with the look's margin and a
    // row more either side: a stone that only touches the band still colours it. The
    // PNG's row 0 is the picture's top.
    RowSpan pictureRows(int band) const {
        const int y = band * rowsPerBand, rows = rowsOfBand(band);
        const double h = pavement.height;
        return RowSpan{h - (y + rows + margin + 1) / scaleY, h - (y - margin - 1) / scaleY};
    }

    void sortByHeight() {
        // Ties by index: the order is the same on every run.
        std::vector<std::pair<float, int32_t>> sorted;
        for (int32_t i = 0; i < stoneCount(pavement); ++i) {
            std::span<const Point2> points = stonePolygon(pavement, i);
            if (points.size() >= 3) sorted.push_back({points[0].y, i});
        }
        std::sort(sorted.begin(), sorted.end());
        byHeight.reserve(sorted.size());
        heights.reserve(sorted.size());
        for (const auto& [y, i] : sorted) {
            heights.push_back(y);
            byHeight.push_back(i);
        }
    }

    // The stones drawPavement would draw for the band's rows, in index order: those
    // whose first corner lies near enough, tested as it tests them.
    void listStones(int band, std::vector<int32_t>& listed) const {
        const RowSpan rows = pictureRows(band), nearby = aroundRows(pavement, rows);
        // The heights compared as the test compares them, in double.
        const auto from = std::partition_point(heights.begin(), heights.end(), [&](float y) {
            return static_cast<double>(y) < nearby.low;
        });
        const auto to = std::partition_point(
            from, heights.end(), [&](float y) { return static_cast<double>(y) <= nearby.high; });
        listed.clear();
        for (auto k = from - heights.begin(); k < to - heights.begin(); ++k)
            if (reachesRows(stonePolygon(pavement, byHeight[k]), rows, nearby))
                listed.push_back(byHeight[k]);
        std::sort(listed.begin(), listed.end());
    }

    // Band b, its own cairo surface, so that its pixels depend neither on who draws
    // it nor on where the bands begin; null when cairo fails, with its status.
    Surface draw(int band, cairo_status_t& status, std::vector<int32_t>& listed) const {
        const int y = band * rowsPerBand, rows = rowsOfBand(band);
        Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(size.width),
                                                   rows + 2 * margin));
        cairo_t* cr = cairo_create(surface.get());
        cairo_translate(cr, 0.0, -static_cast<double>(y - margin));
        CairoSink sink{cr, scaleX, scaleY, static_cast<double>(pavement.height), look, {}};
        listStones(band, listed);
        drawListedStones(pavement, sink, listed);
        status = cairo_status(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface.get());
        if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface.get());
        if (status != CAIRO_STATUS_SUCCESS) return nullptr;
        if (look) shadeLookBand(surface.get(), margin, *look, scaleY);
        return surface;
    }
};

// Hands the encoder from band to band in order: a thread that has drawn band b
// waits until every band before it is encoded.
struct Turns {
    std::mutex mutex;
    std::condition_variable changed;
    int64_t next = 0;  // the band whose turn it is

    void waitFor(int64_t band) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return next == band; });
    }
    void pass() {
        {
            std::lock_guard lock(mutex);
            ++next;
        }
        changed.notify_all();
    }
};

// cairo keeps a pixel as one native 32-bit word, 0x00RRGGBB. The band's own rows
// start after its margin; they are packed and deflated here, on the drawing thread.
void packBand(cairo_surface_t* surface, int margin, int rows, int64_t width, PngPacking packing,
              PngChannels channels, bool last, PngBand& band) {
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data =
        cairo_image_surface_get_data(surface) + static_cast<std::size_t>(margin) * stride;
    band.rows.clear();
    const std::size_t channelCount = channels == PngChannels::grey ? 1 : 3;
    band.rows.reserve(static_cast<std::size_t>(rows) * (1 + channelCount * width));
    for (int r = 0; r < rows; ++r)
        packPngRow(reinterpret_cast<const uint32_t*>(data + static_cast<std::size_t>(r) * stride),
                   width, packing, channels, band);
    deflatePngBand(band, packing, last);
}

}  // namespace

bool writePng(std::FILE* file, const Pavement& pavement, double scale, const PavementLook& look) {
    const PixelSize size = scaledSize(pavement.width, pavement.height, scale);
    if (!pngSizeAllowed(size)) return false;
    std::optional<StoneLook> stone;
    if (look.kind == LookKind::stone) stone = makeStoneLook(pavement, look.seed);
    const PngPacking packing = stone ? PngPacking::manyTones : PngPacking::flat;
    // The stone look's tones are warmer or cooler than their colour: never grey.
    const bool grey = !stone && std::all_of(pavement.palette.begin(), pavement.palette.end(),
                                            [](const StoneColour& c) {
                                                return c.red == c.green && c.green == c.blue;
                                            });
    const PngChannels channels = grey ? PngChannels::grey : PngChannels::rgb;
    PngWriter png(file, static_cast<int>(size.width), static_cast<int>(size.height), channels);
    const PngBands bands(pavement, size, stone ? &*stone : nullptr);
    Turns turns;
    std::atomic<bool> whole = true;  // once a band fails, the others are not drawn
    std::atomic<bool> outOfMemory = false;
    shareWork(
        bands.bandCount, 1,
        [&](ChunkCounter& counter) {
            PngBand packed;
            std::vector<int32_t> listed;
            int64_t band = 0, end = 0;
            while (counter.take(band, end)) {
                // Every band taken passes its turn, drawn or not, memory or none: the
                // threads after it wait for that.
                const int b = static_cast<int>(band);
                bool packedWhole = false;
                if (whole) {
                    try {
                        cairo_status_t status = CAIRO_STATUS_SUCCESS;
                        Surface surface = bands.draw(b, status, listed);
                        if (status == CAIRO_STATUS_NO_MEMORY) outOfMemory = true;
                        if (surface != nullptr) {
                            packBand(surface.get(), bands.margin, bands.rowsOfBand(b), size.width,
                                     packing, channels, b + 1 == bands.bandCount, packed);
                            packedWhole = packed.ok;
                            if (packed.outOfMemory) outOfMemory = true;
                        }
                    } catch (const std::bad_alloc&) {
                        outOfMemory = true;
                    }
                }
                turns.waitFor(band);
                if (whole) whole = packedWhole && png.band(packed, bands.rowsOfBand(b));
                turns.pass();
            }
        },
        bandsAtOnce);
    if (outOfMemory) throw std::bad_alloc();
    return whole && png.finish();
}
