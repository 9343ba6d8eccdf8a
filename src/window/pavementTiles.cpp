// Drawing tiles of the pavement with cairo, through the one drawing routine: the
// rows a row of tiles spans are handed to it, and the sink gives each stone to the
// tiles of that row it reaches, each with cairo's matrix made from the level's
// scale and the tile's place.
#include "window/pavementTiles.h"

#include <cairo.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>
#include <span>

#include "output/drawPavement.h"

namespace {

// One tile being drawn: its surface over the pixels, and the colour last set.
struct TileCanvas {
    TilePixels pixels;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    const StoneColour* colour = nullptr;

    TileCanvas(TileKey key, double grey)
        : pixels(static_cast<std::size_t>(drawnTileSide) * drawnTileSide) {
        const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, drawnTileSide);
        surface = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_RGB24, drawnTileSide,
            drawnTileSide, stride);
        cr = cairo_create(surface);
        cairo_set_source_rgb(cr, grey, grey, grey);
        cairo_paint(cr);
        // The picture's y turned down and the level's scale applied, the tile's
        // top-left corner at (margin, margin).
        const double scale = std::ldexp(1.0, key.level);
        cairo_translate(cr, tileMargin - static_cast<double>(key.column) * tileSide,
                        tileMargin + static_cast<double>(key.row + 1) * tileSide);
        cairo_scale(cr, scale, -scale);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
    TileCanvas(const TileCanvas&) = delete;
    TileCanvas& operator=(const TileCanvas&) = delete;

    void fill(std::span<const Point2> corners, const StoneColour& stoneColour) {
        for (Point2 point : corners) cairo_line_to(cr, point.x, point.y);
        cairo_close_path(cr);
        // Most stones share a colour with the one before: a new source only for a change.
        if (colour == nullptr || !sameColour(*colour, stoneColour)) {
            cairo_set_source_rgb(cr, stoneColour.red / 255.0, stoneColour.green / 255.0,
                                 stoneColour.blue / 255.0);
            colour = &stoneColour;
        }
        cairo_fill(cr);
    }

    // The pixels, or nothing when cairo failed.
    TilePixels finish() {
        const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        const bool whole = ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(surface);
        return whole ? std::move(pixels) : TilePixels{};
    }
};

// Hands each stone to the tiles of the row whose columns it reaches, with a pixel's
// room either side.
struct TileRowSink {
    std::vector<std::unique_ptr<TileCanvas>>& canvases;  // by column, from firstColumn
    int firstColumn;
    double span, room;

    void ground(double) {}  // each canvas painted its own
    void stone(std::span<const Point2> corners, const StoneColour& colour) {
        auto [low, high] = std::minmax_element(corners.begin(), corners.end(),
                                               [](Point2 a, Point2 b) { return a.x < b.x; });
        const auto last = static_cast<int>(canvases.size()) - 1;
        const int from =
            std::max(0, static_cast<int>(std::floor((low->x - room) / span)) - firstColumn);
        const int to =
            std::min(last, static_cast<int>(std::floor((high->x + room) / span)) - firstColumn);
        for (int c = from; c <= to; ++c) {
            if (canvases[c]) canvases[c]->fill(corners, colour);
        }
    }
};

}  // namespace

double tileSpan(int level) {
    return std::ldexp(static_cast<double>(tileSide), -level);
}

int tileColumns(PixelSize picture, int level) {
    return std::max(1, static_cast<int>(std::ceil(picture.width / tileSpan(level))));
}

int tileRows(PixelSize picture, int level) {
    return std::max(1, static_cast<int>(std::ceil(picture.height / tileSpan(level))));
}

Box2d tileRect(TileKey key) {
    const double span = tileSpan(key.level);
    return {key.column * span, key.row * span, (key.column + 1) * span, (key.row + 1) * span};
}

std::vector<TilePixels> drawTileRow(const Pavement& pavement, int level, int row,
                                    const std::vector<int>& columns) {
    if (columns.empty()) return {};
    const auto [lowest, highest] = std::minmax_element(columns.begin(), columns.end());
    std::vector<std::unique_ptr<TileCanvas>> canvases(*highest - *lowest + 1);
    for (int column : columns) {
        assert(!canvases[column - *lowest] && "each column once");
        canvases[column - *lowest] =
            std::make_unique<TileCanvas>(TileKey{level, column, row}, groundGrey);
    }
    // A picture pixel's room and the margin's either side: a stone that only touches
    // a tile still colours its edge.
    const double room = 1.0 + (tileMargin + 1) * std::ldexp(1.0, -level);
    const Box2d rect = tileRect({level, *lowest, row});
    TileRowSink sink{canvases, *lowest, tileSpan(level), room};
    drawPavement(pavement, sink, RowSpan{rect.y0 - room, rect.y1 + room});
    std::vector<TilePixels> drawn;
    for (int column : columns) drawn.push_back(canvases[column - *lowest]->finish());
    return drawn;
}

TilePixels drawTile(const Pavement& pavement, TileKey key) {
    return std::move(drawTileRow(pavement, key.level, key.row, {key.column}).front());
}
