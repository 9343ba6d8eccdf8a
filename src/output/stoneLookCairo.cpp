// The stone look in the PNG's bands: the sand, one rounded fill a stone, and the rims
// shaded from a map of how much of each pixel is stone rather than sand.
#include "output/stoneLookCairo.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

namespace {

// Rounded as cairo rounds a colour, to 16 bits and then the top 8 of them.
uint32_t byteOf(double level) {
    return static_cast<uint32_t>(level * 65535.0 + 0.5) >> 8;
}

// How strongly the rims shade, in 256ths: the light rim a share of the way to white,
// the shadow rim and the edge a share of the pixel's own levels; as the PDF's layers do.
constexpr int highlight = static_cast<int>(256 * lookHighlightShare);
constexpr int shadow = static_cast<int>(256 * (1.0 - lookShadowShare));
constexpr int edge = 20;

// The pixel with its rims: relief from -255 (sand away from the light) to 255 (sand
// toward it), nearEdge and stone from 0 to 255. Each effect is a weight in 256ths.
uint32_t shaded(uint32_t word, int relief, int nearEdge, int stone) {
    constexpr int full = 255 * 255;
    const int lighter = relief > 0 ? highlight * relief * stone / full : 0;
    const int darker = ((relief < 0 ? shadow * -relief : 0) + edge * nearEdge) * stone / full;
    uint32_t out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        int c = static_cast<int>((word >> shift) & 0xff);
        c += ((255 - c) * lighter - c * darker) >> 8;
        out |= static_cast<uint32_t>(std::clamp(c, 0, 255)) << shift;
    }
    return out;
}

}  // namespace

void paintLookGround(cairo_t* cr, const StoneLook& look) {
    cairo_surface_t* band = cairo_get_target(cr);
    unsigned char* data = cairo_image_surface_get_data(band);
    if (data == nullptr) return;  // a surface in error, which the band's status reports
    cairo_surface_flush(band);
    const uint32_t pixel =
        byteOf(look.sand.red) << 16 | byteOf(look.sand.green) << 8 | byteOf(look.sand.blue);
    const int width = cairo_image_surface_get_width(band);
    const int stride = cairo_image_surface_get_stride(band);
    for (int row = 0; row < cairo_image_surface_get_height(band); ++row) {
        auto* words = reinterpret_cast<uint32_t*>(data + static_cast<std::size_t>(row) * stride);
        std::fill(words, words + width, pixel);
    }
    cairo_surface_mark_dirty(band);
}

void drawLookStone(cairo_t* cr, const StoneLook& look, std::span<const Point2> corners,
                   int32_t index, double scale, std::vector<RoundCorner>& rounded) {
    if (!roundedOutline(corners, rounded)) return;
    // A corner drawn as finely as its size in the PNG asks, as cairo's cost grows with
    // the pieces of a path: under two pixels across, one straight cut; under eight, two
    // pieces through the curve's middle; beyond, the curve.
    const auto squared = static_cast<float>(scale * scale);
    for (const RoundCorner& c : rounded) {
        cairo_line_to(cr, c.from.x, c.from.y);
        const Point2 chord = c.to - c.from;
        const float across = squared * (chord.x * chord.x + chord.y * chord.y);
        if (across >= 64.0f) {
            cairo_curve_to(cr, c.control1.x, c.control1.y, c.control2.x, c.control2.y, c.to.x,
                           c.to.y);
            continue;
        }
        if (across >= 4.0f) {
            const Point2 middle = 0.125f * (c.from + c.to) + 0.375f * (c.control1 + c.control2);
            cairo_line_to(cr, middle.x, middle.y);
        }
        cairo_line_to(cr, c.to.x, c.to.y);
    }
    cairo_close_path(cr);
    const LookColour tone = stoneTone(look, index);
    cairo_set_source_rgb(cr, tone.red, tone.green, tone.blue);
    cairo_fill(cr);
}

int lookMargin(const StoneLook& look, double scale) {
    return std::max(1, static_cast<int>(std::lround(lookRimShare * look.side * scale)));
}

void shadeLookBand(cairo_surface_t* band, int margin, const StoneLook& look, double scale) {
    unsigned char* data = cairo_image_surface_get_data(band);
    if (data == nullptr) return;
    cairo_surface_flush(band);
    const int width = cairo_image_surface_get_width(band);
    const int height = cairo_image_surface_get_height(band);
    const int stride = cairo_image_surface_get_stride(band);
    const auto row = [&](int r) {
        return reinterpret_cast<uint32_t*>(data + static_cast<std::size_t>(r) * stride);
    };
    // How much of each pixel is stone, 0 (sand) to 255, from how far its channels lie
    // from the sand's: every stone tone lies at least sandGap from it, less the tint.
    const uint32_t sand =
        byteOf(look.sand.red) << 16 | byteOf(look.sand.green) << 8 | byteOf(look.sand.blue);
    const int gap = std::max(3, static_cast<int>((look.sandGap * 255.0 - 2.0 * tintLevels) * 0.9));
    // A multiplication by the gap's reciprocal, in 65536ths: no division a pixel.
    const int perLevel = (255 << 16) / gap;
    std::vector<uint8_t> stone(static_cast<std::size_t>(width) * height);
    for (int r = 0; r < height; ++r) {
        const uint32_t* words = row(r);
        uint8_t* out = stone.data() + static_cast<std::size_t>(r) * width;
        for (int x = 0; x < width; ++x) {
            const uint32_t w = words[x];
            const int distance =
                std::abs(static_cast<int>((w >> 16) & 0xff) -
                         static_cast<int>((sand >> 16) & 0xff)) +
                std::abs(static_cast<int>((w >> 8) & 0xff) - static_cast<int>((sand >> 8) & 0xff)) +
                std::abs(static_cast<int>(w & 0xff) - static_cast<int>(sand & 0xff));
            out[x] = static_cast<uint8_t>(
                std::min<int64_t>(255, (static_cast<int64_t>(distance) * perLevel) >> 16));
        }
    }
    // The light comes from the top left: the band's rows run down the picture. A pixel
    // whose four diagonal neighbours a rim away are all stone is left as it is; a rim of
    // two pixels or more is read at half its width too, so that it fades into the face.
    const int d = margin, half = margin / 2;
    // Rims narrower than a pixel shade as much less as they are narrower.
    const int strength = static_cast<int>(
        std::lround(256.0 * std::clamp(lookRimShare * look.side * scale, 0.0, 1.0)));
    const auto diagonals = [&](const uint8_t* here, int x, int reach, int& relief, int& least) {
        const uint8_t* above = here - static_cast<std::ptrdiff_t>(reach) * width;
        const uint8_t* below = here + static_cast<std::ptrdiff_t>(reach) * width;
        const int left = std::max(0, x - reach), right = std::min(width - 1, x + reach);
        relief = below[right] - above[left];
        least =
            std::min({int{above[left]}, int{below[right]}, int{above[right]}, int{below[left]}});
    };
    for (int r = margin; r < height - margin; ++r) {
        uint32_t* words = row(r);
        const uint8_t* here = stone.data() + static_cast<std::size_t>(r) * width;
        for (int x = 0; x < width; ++x) {
            if (here[x] == 0) continue;
            int relief = 0, least = 0;
            diagonals(here, x, d, relief, least);
            if (least == 255) continue;
            if (half > 0) {
                int nearRelief = 0, nearLeast = 0;
                diagonals(here, x, half, nearRelief, nearLeast);
                relief = (relief + nearRelief) / 2;
                least = (least + nearLeast) / 2;
            }
            words[x] = shaded(words[x], relief, 255 - least, here[x] * strength >> 8);
        }
    }
    cairo_surface_mark_dirty(band);
}
