// The orientation noise: its fixed draw sequence, its tables, and the values
// the field must take at whole points, across its period and over octaves.
#include "layout/PerlinNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <set>

namespace {

std::unique_ptr<PerlinNoise> freshNoise() {
    return std::make_unique<PerlinNoise>(4, 4.0f, 1.0f, 143);
}

TEST(PerlinNoise, BuildsItsTablesFromExactly7167DrawsAfterItsSeed) {
    auto noise = freshNoise();
    std::srand(99);
    noise->gradientNoise2(Point2{0.3f, 0.6f});
    int afterBuild = std::rand();

    std::srand(143);
    for (int i = 0; i < 7167; ++i) std::rand();
    EXPECT_EQ(afterBuild, std::rand());

    // Later calls neither reseed nor draw.
    std::srand(7);
    int expected = std::rand();
    std::srand(7);
    noise->gradientNoise2(Point2{0.3f, 0.6f});
    EXPECT_EQ(expected, std::rand());
}

TEST(PerlinNoise, TablesHoldAPermutationAndUnitGradientsDuplicatedPastTheEnd) {
    auto noise = freshNoise();
    noise->gradientNoise2(Point2{});
    std::set<int> entries(noise->permutation, noise->permutation + 1024);
    ASSERT_EQ(entries.size(), 1024u);
    EXPECT_EQ(*entries.begin(), 0);
    EXPECT_EQ(*entries.rbegin(), 1023);
    for (int k = 0; k < 1026; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(noise->permutation[1024 + k], noise->permutation[k]);
        EXPECT_EQ(noise->gradients1[1024 + k], noise->gradients1[k]);
        EXPECT_EQ(noise->gradients2[1024 + k][1], noise->gradients2[k][1]);
        EXPECT_EQ(noise->gradients3[1024 + k][2], noise->gradients3[k][2]);
    }
    for (int k = 0; k < 1024; ++k) {
        const float* g = noise->gradients2[k];
        const float* h = noise->gradients3[k];
        EXPECT_NEAR(std::hypot(g[0], g[1]), 1.0, 1e-6) << k;
        EXPECT_NEAR(std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]), 1.0, 1e-6) << k;
        EXPECT_EQ(noise->gradients1[k] * 1024.0f, std::floor(noise->gradients1[k] * 1024.0f));
    }
}

TEST(PerlinNoise, VanishesAtWholePointsAndNowhereElseInGeneral) {
    auto noise = freshNoise();
    for (Point2 p : {Point2{0, 0}, Point2{5, 7}, Point2{1023, 1}, Point2{300, 900}})
        EXPECT_EQ(noise->gradientNoise2(p), 0.0f) << p.x << "," << p.y;
    int nonZero = 0;
    for (int i = 0; i < 100; ++i) {
        float value = noise->gradientNoise2(Point2{i * 0.37f + 0.1f, i * 0.23f + 0.2f});
        EXPECT_LE(std::fabs(value), 1.0f);
        nonZero += value != 0.0f;
    }
    EXPECT_GT(nonZero, 90);
}

TEST(PerlinNoise, RepeatsEvery1024UnitsAlongEachAxis) {
    auto noise = freshNoise();
    std::mt19937 random(5);
    std::uniform_int_distribution<int> steps(0, 1024 * 2048 - 1);
    for (int i = 0; i < 200; ++i) {
        // Multiples of 1/2048: the resolution of x + 4096 in float.
        Point2 p{steps(random) / 2048.0f, steps(random) / 2048.0f};
        float value = noise->gradientNoise2(p);
        EXPECT_EQ(noise->gradientNoise2(Point2{p.x + 1024.0f, p.y}), value) << p.x << "," << p.y;
        EXPECT_EQ(noise->gradientNoise2(Point2{p.x, p.y + 1024.0f}), value) << p.x << "," << p.y;
        EXPECT_EQ(noise->gradientNoise2(p), value);
    }
}

TEST(PerlinNoise, FractalSumScalesThePointAndWeighsTheOctaves) {
    auto noise = freshNoise();
    Point2 origin{0, 0};
    EXPECT_EQ(noise->fractalNoise2(origin), 0.0f);
    EXPECT_EQ(origin, (Point2{0, 0}));

    Point2 quarter{0.25f, 0.5f};
    noise->fractalNoise2(quarter);
    EXPECT_EQ(quarter, (Point2{16, 32}));

    Point2 p{0.3f, 0.7f};
    Point2 scratch = p;
    float expected = 0.0f, weight = 1.0f, scale = 4.0f;
    for (int octave = 0; octave < 4; ++octave, weight *= 0.5f, scale *= 2.0f)
        expected += weight * noise->gradientNoise2(Point2{p.x * scale, p.y * scale});
    EXPECT_EQ(noise->fractalNoise2(scratch), expected);
    EXPECT_NE(expected, 0.0f);

    PerlinNoise silent(0, 3.0f, 1.0f, 143);
    Point2 q{0.5f, 2.0f};
    EXPECT_EQ(silent.fractalNoise2(q), 0.0f);
    EXPECT_EQ(q, (Point2{1.5f, 6.0f}));
}

TEST(PerlinNoise, OrientationNoiseIsOneObjectWithTheProgramsParameters) {
    PerlinNoise& noise = orientationNoise();
    EXPECT_EQ(&noise, &orientationNoise());
    EXPECT_EQ(noise.octaves, 4);
    EXPECT_EQ(noise.frequency, 4.0f);
    EXPECT_EQ(noise.amplitude, 1.0f);
    EXPECT_EQ(noise.seed, 143);
}

}  // namespace
