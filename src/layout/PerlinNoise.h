// Orientation noise: 2-D gradient noise over 1024-entry tables drawn from rand()
// after srand(seed), and its fractal sum of octaves.
#pragma once

#include <cstdint>

#include "geometry/Point2.h"

class PerlinNoise {
public:
    // Builds the tables: reseeds the C library's generator with seed and draws
    // from it, so whatever draws from rand() before must be done by then.
    PerlinNoise(int32_t octaves, float frequency, float amplitude, int32_t seed);

    float gradientNoise2(Point2 point) const;
    // The sum of the octaves at point, scaled by the frequency and doubled per octave.
    float fractalNoise2(Point2 point) const;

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

private:
    void initNoiseTables();
};

// The noise that turns stones in open areas: 4 octaves, frequency 4, amplitude 1,
// seed 143. Making it reseeds the C library's generator.
PerlinNoise makeOrientationNoise();
