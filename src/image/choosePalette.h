// Which of a palette's colours serve a picture best when only some may be laid: the
// count of them that leave the least squared distance from the pixels to their
// nearest chosen colour.
#pragma once

#include <array>
#include <vector>

// A colour in the perceptual space: three numbers, compared by squared distance.
using Perceptual = std::array<double, 3>;

inline double squaredDistance(const Perceptual& a, const Perceptual& b) {
    double d0 = a[0] - b[0], d1 = a[1] - b[1], d2 = a[2] - b[2];
    return d0 * d0 + d1 * d1 + d2 * d2;
}

// pixels and palette as perceptual values, weights the pixels each value stands for;
// returns the indices chosen, ascending. Greedy choice, then single exchanges while
// they lower the error.
std::vector<int> choosePaletteColours(const std::vector<Perceptual>& pixels,
                                      const std::vector<double>& weights,
                                      const std::vector<Perceptual>& palette, int count);
