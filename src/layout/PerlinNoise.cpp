// Placeholder until this stage is built.
#include "layout/PerlinNoise.h"
PerlinNoise::PerlinNoise(int32_t o, float f, float a, int32_t s) : octaves(o), frequency(f), amplitude(a), seed(s) {}
float PerlinNoise::gradientNoise2(const Point2&) { return 0; }
float PerlinNoise::fractalNoise2(Point2&) { return 0; }
void PerlinNoise::initNoiseTables() {}
PerlinNoise& orientationNoise() { static PerlinNoise noise(4, 4.0f, 1.0f, 143); return noise; }
