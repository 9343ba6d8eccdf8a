// Drawing one tile of the pavement with cairo, through the one drawing routine:
// the rows the tile spans are handed to it, the sink passes over the stones of
// other columns, and the level's scale and the tile's place make cairo's matrix.
#include "display/pavementTiles.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "display/drawPavement.h"

namespace {

// Fills the tile in picture pixels: the ground painted first, then the picture's y
// turned down and the level's scale applied, the tile's corner at the origin.
struct TileSink {
    cairo_t* cr;
    double scale;
    double originX, originY;  // device pixels of the picture's origin
    double left, right;       // picture columns the tile reaches, with a pixel's room

    void ground(double grey) {
        cairo_set_source_rgb(cr, grey, grey, grey);
        cairo_paint(cr);
        cairo_translate(cr, originX, originY);
        cairo_scale(cr, scale, -scale);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
    void stone(std::span<const Point2> corners, const StoneColour& colour) {
        auto [low, high] = std::minmax_element(corners.begin(), corners.end(),
                                               [](Point2 a, Point2 b) { return a.x < b.x; });
        if (high->x < left || low->x > right) return;
        for (Point2 point : corners) cairo_line_to(cr, point.x, point.y);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
        cairo_fill(cr);
    }
};

}  // namespace

double tileSpan(int level) {
    return std::ldexp(static_cast<double>(tileSide), -level);
}

int tileColumns(Extent picture, int level) {
    return std::max(1, static_cast<int>(std::ceil(picture.width / tileSpan(level))));
}

int tileRows(Extent picture, int level) {
    return std::max(1, static_cast<int>(std::ceil(picture.height / tileSpan(level))));
}

PictureRect tileRect(TileKey key) {
    const double span = tileSpan(key.level);
    return {key.column * span, key.row * span, (key.column + 1) * span, (key.row + 1) * span};
}

std::vector<uint32_t> drawTile(const Pavement& pavement, TileKey key) {
    std::vector<uint32_t> pixels(static_cast<std::size_t>(tileSide) * tileSide);
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, tileSide);
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                            CAIRO_FORMAT_RGB24, tileSide, tileSide, stride);
    cairo_t* cr = cairo_create(surface);
    const double scale = std::ldexp(1.0, key.level);
    const PictureRect rect = tileRect(key);
    // A picture pixel's room either side, and a device pixel's: a stone that only
    // touches the tile still colours its edge.
    const double room = 1.0 + 1.0 / scale;
    TileSink sink{cr,
                  scale,
                  -static_cast<double>(key.column) * tileSide,
                  static_cast<double>(key.row + 1) * tileSide,
                  rect.left - room,
                  rect.right + room};
    drawPavement(pavement, sink, RowSpan{rect.bottom - room, rect.top + room});
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const bool whole = ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!whole) return {};
    return pixels;
}
