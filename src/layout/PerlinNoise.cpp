// Orientation noise: Perlin's classic 2-D gradient noise over 1024-entry tables,
// filled from rand() right after srand(seed) when the object is made, and the
// fractal sum of octaves that turns stones in open areas.
#include "layout/PerlinNoise.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int indexMask = PerlinNoise::tableSize - 1;
// Keeps x + offset positive for every x the field is defined for.
constexpr float latticeOffset = 4096.0f;

// One draw of the sequence: -1.0 to 0.9990234375 in steps of 1/1024.
float drawComponent() {
    return static_cast<float>(std::rand() % 2048 - 1024) / 1024.0f;
}

// Scales to unit length through a float reciprocal, as the tables always were.
// A vector drawn as all zeros has no direction; it stays zero, which is finite
// and spends no extra draw.
template <int N>
void scaleToUnit(float (&v)[N]) {
    float sum = 0.0f;
    for (float c : v) sum += c * c;
    float length = std::sqrt(sum);
    if (length == 0.0f) return;
    float s = 1.0f / length;
    for (float& c : v) c *= s;
}

float sCurve(float t) {
    return (3.0f - 2.0f * t) * (t * t);
}

float lerp(float s, float first, float second) {
    return first + s * (second - first);
}

float dot2(const float (&g)[2], float rx, float ry) {
    return rx * g[0] + ry * g[1];
}

struct LatticeAxis {
    int b0, b1;
    float r0, r1;
};

LatticeAxis splitCoordinate(float x) {
    float t = x + latticeOffset;
    int n = static_cast<int>(t);
    LatticeAxis axis;
    axis.b0 = n & indexMask;
    axis.b1 = (axis.b0 + 1) & indexMask;
    axis.r0 = t - static_cast<float>(n);
    axis.r1 = axis.r0 - 1.0f;
    return axis;
}

}  // namespace

PerlinNoise::PerlinNoise(int32_t octaves, float frequency, float amplitude, int32_t seed)
    : octaves(octaves), frequency(frequency), amplitude(amplitude), seed(seed) {
    std::srand(static_cast<unsigned>(seed));
    initNoiseTables();
}

void PerlinNoise::initNoiseTables() {
    // The draw order decides the field: six draws per entry, then the shuffle.
    for (int i = 0; i < tableSize; ++i) {
        permutation[i] = i;
        gradients1[i] = drawComponent();
        for (float& c : gradients2[i]) c = drawComponent();
        scaleToUnit(gradients2[i]);
        for (float& c : gradients3[i]) c = drawComponent();
        scaleToUnit(gradients3[i]);
    }
    for (int i = tableSize - 1; i > 0; --i) {
        int j = std::rand() % tableSize;
        int kept = permutation[i];
        permutation[i] = permutation[j];
        permutation[j] = kept;
    }
    // Copies past the end let lookups add two indices without wrapping.
    for (int k = 0; k < tableSize + 2; ++k) {
        permutation[tableSize + k] = permutation[k];
        gradients1[tableSize + k] = gradients1[k];
        for (int c = 0; c < 2; ++c) gradients2[tableSize + k][c] = gradients2[k][c];
        for (int c = 0; c < 3; ++c) gradients3[tableSize + k][c] = gradients3[k][c];
    }
}

float PerlinNoise::gradientNoise2(Point2 point) const {
    LatticeAxis x = splitCoordinate(point.x);
    LatticeAxis y = splitCoordinate(point.y);

    int i = permutation[x.b0];
    int j = permutation[x.b1];
    int b00 = permutation[i + y.b0];
    int b10 = permutation[j + y.b0];
    int b01 = permutation[i + y.b1];
    int b11 = permutation[j + y.b1];

    float sx = sCurve(x.r0);
    float sy = sCurve(y.r0);
    float a = lerp(sx, dot2(gradients2[b00], x.r0, y.r0), dot2(gradients2[b10], x.r1, y.r0));
    float b = lerp(sx, dot2(gradients2[b01], x.r0, y.r1), dot2(gradients2[b11], x.r1, y.r1));
    return lerp(sy, a, b);
}

float PerlinNoise::fractalNoise2(Point2 point) const {
    point.x = point.x * frequency;
    point.y = point.y * frequency;
    float sum = 0.0f;
    float weight = amplitude;
    for (int octave = 0; octave < octaves; ++octave) {
        sum = sum + weight * gradientNoise2(point);
        point.x = point.x * 2.0f;
        point.y = point.y * 2.0f;
        weight = weight * 0.5f;
    }
    return sum;
}

PerlinNoise makeOrientationNoise() {
    return PerlinNoise(4, 4.0f, 1.0f, 143);
}
