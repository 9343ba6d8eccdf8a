// A ridge pixel is one that no neighbour of its own region exceeds, and that has two
// neighbours of the region at its own level, the ridge running on. A stroke an odd
// number of pixels wide has a ridge one pixel wide, at distance (width / 2); an even
// one has a ridge two pixels wide, each at (width - 1) / 2, which the plateau test
// below recognises by one equal neighbour across the ridge. Ridge pixels that touch
// make up one stroke, as wide as the middle of its ridge's widths; a short one is a
// speck or the tip of a tapering shape. The hairline test comes after the ridge is
// traced: small text drawn with soft edges and then cut into black and white keeps
// strokes whose width wavers between one pixel and two, and cutting their ridges at
// every one-pixel spot would leave only pieces too short to count.
#include "image/strokeWidth.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

struct Neighbour {
    bool sameRegion;
    float value;
};

// One equal neighbour of the region on one side, and a lower one or another region
// on the other: the ridge is two pixels wide across this pair.
bool plateauAcross(const Neighbour& a, const Neighbour& b, float value) {
    auto equal = [&](const Neighbour& n) { return n.sameRegion && n.value == value; };
    auto lower = [&](const Neighbour& n) { return !n.sameRegion || n.value < value; };
    return (equal(a) && lower(b)) || (equal(b) && lower(a));
}

struct RidgeReader {
    const FloatImage& distance;
    const RgbImage& source;
    const ColourRegions* regions;
    float far;

    int region(int col, int row) const { return colourIndex(source, regions, col, row); }
    float value(int col, int row) const {
        return distance.data[pixelIndex(distance.width, col, row)];
    }
    Neighbour at(int col, int row, int here) const {
        return Neighbour{region(col, row) == here, value(col, row)};
    }

    // The stroke width at an interior pixel when it lies on a ridge, else 0.
    float widthAt(int col, int row) const {
        const float v = value(col, row);
        if (v >= far) return 0.0f;
        const int here = region(col, row);
        int level = 0;  // neighbours of the region as far from an outline as this pixel
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                if (dr == 0 && dc == 0) continue;
                Neighbour n = at(col + dc, row + dr, here);
                if (n.sameRegion && n.value > v) return 0.0f;
                level += n.sameRegion && n.value == v;
            }
        if (level < 2) return 0.0f;
        bool plateau = plateauAcross(at(col, row - 1, here), at(col, row + 1, here), v) ||
                       plateauAcross(at(col - 1, row, here), at(col + 1, row, here), v);
        return 2.0f * v + (plateau ? 1.0f : 0.0f);
    }
};

}  // namespace

std::optional<float> narrowestStroke(const FloatImage& distance, const RgbImage& source,
                                     const ColourRegions* regions, int factor) {
    const auto ridgeLength = static_cast<std::size_t>(minStrokeRidge * factor);
    const float hairline = minStrokeWidth * static_cast<float>(factor);
    const int32_t w = distance.width, h = distance.height;
    const RidgeReader reader{
        distance, source, regions,
        static_cast<float>(static_cast<uint32_t>(w) * static_cast<uint32_t>(h))};
    std::vector<uint8_t> ridge(pixelIndex(w, 0, h), 0);
    for (int row = 1; row < h - 1; ++row)
        for (int col = 1; col < w - 1; ++col)
            ridge[pixelIndex(w, col, row)] = reader.widthAt(col, row) > 0.0f;

    // Each stroke's ridge, walked through touching ridge pixels of one region; the
    // widths of the strokes long enough and wide enough to matter are kept.
    std::optional<float> narrowest;
    std::vector<float> stroke;
    std::vector<std::pair<int, int>> pending;
    for (int row = 1; row < h - 1; ++row)
        for (int col = 1; col < w - 1; ++col) {
            if (!ridge[pixelIndex(w, col, row)]) continue;
            const int here = reader.region(col, row);
            stroke.clear();
            ridge[pixelIndex(w, col, row)] = 0;
            pending.assign(1, {col, row});
            while (!pending.empty()) {
                auto [c, r] = pending.back();
                pending.pop_back();
                stroke.push_back(reader.widthAt(c, r));
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) {
                        const int nc = c + dc, nr = r + dr;
                        uint8_t& next = ridge[pixelIndex(w, nc, nr)];
                        if (!next || reader.region(nc, nr) != here) continue;
                        next = 0;
                        pending.push_back({nc, nr});
                    }
            }
            if (stroke.size() < ridgeLength) continue;
            // A stroke's width is the middle of its ridge's: where a curve meets a line
            // the ridge narrows for a pixel or two, which is not the stroke's width.
            auto middle = stroke.begin() + static_cast<std::ptrdiff_t>(stroke.size() / 2);
            std::nth_element(stroke.begin(), middle, stroke.end());
            if (*middle < hairline) continue;
            narrowest = narrowest ? std::min(*narrowest, *middle) : *middle;
        }
    return narrowest;
}
