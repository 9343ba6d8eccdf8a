// Choosing palette colours: greedy, then exchanges, on weighted perceptual values.
#include "image/choosePalette.h"

#include <algorithm>
#include <limits>

namespace {

// Each pixel pays its weight times the squared distance to its nearest chosen colour. With weights
// 3 and 1 on pixels 100 apart in squared distance, choosing only the first pixel's colour costs
// 100, only the second's 300. The weights run parallel to the pixels.
double totalError(const std::vector<Perceptual>& pixels, const std::vector<double>& weights,
                  const std::vector<Perceptual>& palette, const std::vector<int>& chosen) {
    double total = 0.0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        double best = std::numeric_limits<double>::infinity();
        for (int k : chosen) best = std::min(best, squaredDistance(pixels[i], palette[k]));
        total += weights[i] * best;
    }
    return total;
}

}  // namespace

std::vector<int> choosePaletteColours(const std::vector<Perceptual>& pixels,
                                      const std::vector<double>& weights,
                                      const std::vector<Perceptual>& palette, int count) {
    int size = static_cast<int>(palette.size());
    // A count above the palette's size yields every index, and a negative one yields none.
    count = std::clamp(count, 0, size);
    std::vector<int> chosen;
    auto isChosen = [&](int k) {
        return std::find(chosen.begin(), chosen.end(), k) != chosen.end();
    };
    // Greedy: each turn adds the colour that lowers the error most.
    while (static_cast<int>(chosen.size()) < count) {
        int best = -1;
        double bestError = 0.0;
        for (int k = 0; k < size; ++k) {
            if (isChosen(k)) continue;
            chosen.push_back(k);
            double error = totalError(pixels, weights, palette, chosen);
            chosen.pop_back();
            // The test on best takes the first free colour whatever its error; after that the
            // strict comparison leaves ties to the lower index.
            if (best < 0 || error < bestError) best = k, bestError = error;
        }
        chosen.push_back(best);
    }
    // Then one colour exchanged for another while that lowers it; the error falls
    // strictly at every exchange, so this ends.
    double current = totalError(pixels, weights, palette, chosen);
    // An accepted colour stays in its slot while k runs on, so later candidates are measured
    // against the lowered error. A colour put out becomes free again and may return through
    // another slot, hence the further passes until one changes nothing.
    for (bool improved = true; improved;) {
        improved = false;
        for (std::size_t slot = 0; slot < chosen.size(); ++slot)
            for (int k = 0; k < size; ++k) {
                if (isChosen(k)) continue;
                int previous = chosen[slot];
                chosen[slot] = k;
                double error = totalError(pixels, weights, palette, chosen);
                if (error < current) {
                    current = error;
                    improved = true;
                } else {
                    chosen[slot] = previous;
                }
            }
    }
    // Slots hold the order of choosing, but callers are promised ascending indices.
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}
