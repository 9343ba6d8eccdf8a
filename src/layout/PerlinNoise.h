// Orientation noise: 2-D gradient noise over 1024-entry tables drawn from rand()
// after srand(seed), and its fractal sum of octaves.
#pragma once

#include <cstdint>

#include "image/Point2.h"

class PerlinNoise {
public:
    PerlinNoise(int32_t octaves, float frequency, float amplitude, int32_t seed);

    // Builds the tables on first use (reseeding the C library's generator).
    float gradientNoise2(const Point2& point);
    // Sums the octaves; point is overwritten, so pass a scratch copy.
    float fractalNoise2(Point2& point);

    static constexpr int tableSize = 1024;
    static constexpr int tableEntries = 2 * tableSize + 2;

    int32_t octaves;
    float frequency;
    float amplitude;
    int32_t seed;
    int32_t permutation[tableEntries];
    float gradients3[tableEntries][3];
    float gradients2[tableEntries][2];
    float gradients1[tableEntries];
    bool tablesPending = true;

private:
    void initNoiseTables();
};

// The program's one noise object (4 octaves, frequency 4, amplitude 1, seed 143),
// constructed the first time it is asked for.
PerlinNoise& orientationNoise();
