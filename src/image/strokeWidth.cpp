// A ridge pixel is one that no neighbour of its own region exceeds. A stroke an odd
// number of pixels wide has a ridge one pixel wide, at distance (width / 2); an even
// one has a ridge two pixels wide, each at (width - 1) / 2, which the plateau test
// below recognises by one equal neighbour across the ridge.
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

}  // namespace

std::optional<float> narrowestStroke(const FloatImage& distance, const RgbImage& source,
                                     const ColourRegions* regions) {
    const float far = static_cast<float>(static_cast<uint32_t>(distance.width) *
                                         static_cast<uint32_t>(distance.height));
    std::vector<float> widths;
    std::size_t ridgePixels = 0;
    for (int row = 1; row < distance.height - 1; ++row) {
        for (int col = 1; col < distance.width - 1; ++col) {
            const float value = distance.data[pixelIndex(distance.width, col, row)];
            if (value >= far) continue;
            const int here = colourIndex(source, regions, col, row);
            auto at = [&](int dc, int dr) {
                return Neighbour{colourIndex(source, regions, col + dc, row + dr) == here,
                                 distance.data[pixelIndex(distance.width, col + dc, row + dr)]};
            };
            bool ridge = true;
            for (int dr = -1; dr <= 1 && ridge; ++dr)
                for (int dc = -1; dc <= 1 && ridge; ++dc) {
                    Neighbour n = at(dc, dr);
                    ridge = !(n.sameRegion && n.value > value);
                }
            if (!ridge) continue;
            ++ridgePixels;
            bool plateau = plateauAcross(at(0, -1), at(0, 1), value) ||
                           plateauAcross(at(-1, 0), at(1, 0), value);
            float width = 2.0f * value + (plateau ? 1.0f : 0.0f);
            if (width >= minStrokeWidth) widths.push_back(width);
        }
    }
    const std::size_t needed = std::max<std::size_t>(
        minStrokeRidge, ridgePixels / static_cast<std::size_t>(minStrokeShare));
    if (widths.size() < needed) return std::nullopt;
    std::nth_element(widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(needed - 1),
                     widths.end());
    return widths[needed - 1];
}
