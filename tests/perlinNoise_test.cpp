// The orientation noise: the generator it reseeds, its tables, and the values
// the field takes with its seed, at whole points, across its period and over octaves.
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

TEST(PerlinNoise, MakingItReseedsTheGeneratorAndEvaluatingDrawsNothing) {
    // Whatever the generator's state before, the same number comes after the
    // tables: they are drawn right after srand(143), as many draws each time.
    for (unsigned before : {1u, 99u}) {
        std::srand(before);
        std::rand();
        auto noise = freshNoise();
        EXPECT_EQ(std::rand(), 1536464573) << "generator seeded with " << before << " before";
    }
    auto noise = freshNoise();
    std::srand(7);
    int expected = std::rand();
    std::srand(7);
    noise->gradientNoise2(Point2{0.3f, 0.6f});
    noise->fractalNoise2(Point2{0.3f, 0.6f});
    EXPECT_EQ(std::rand(), expected);
}

// Values of the field with seed 143: a change to the draws, the tables or the
// interpolation turns every stone in open areas differently.
TEST(PerlinNoise, TakesItsValuesFromTheSeed) {
    auto noise = freshNoise();
    EXPECT_EQ(noise->permutation[0], 473);
    EXPECT_EQ(noise->permutation[3], 362);
    EXPECT_EQ(noise->gradients1[0], 0.1171875f);
    EXPECT_EQ(noise->gradients2[0][0], 0.905142128f);
    EXPECT_EQ(noise->gradients2[0][1], -0.425109208f);
    EXPECT_EQ(noise->gradientNoise2(Point2{0.3f, 0.6f}), -0.167626888f);
    EXPECT_EQ(noise->gradientNoise2(Point2{10.25f, 3.75f}), 0.139766902f);
    EXPECT_EQ(noise->gradientNoise2(Point2{700.125f, 2.5f}), -0.0337328315f);
}

TEST(PerlinNoise, TablesHoldAPermutationAndUnitGradientsDuplicatedPastTheEnd) {
    auto noise = freshNoise();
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

TEST(PerlinNoise, FractalSumOfScaledOctaves) {
    auto noise = freshNoise();
    // The first octave alone at four times the point, then three more at half the weight each.
    EXPECT_EQ(noise->gradientNoise2(Point2{1.2f, 2.8f}), -0.13440901f);
    EXPECT_EQ(PerlinNoise(1, 4.0f, 0.5f, 143).fractalNoise2(Point2{0.3f, 0.7f}), -0.0672045052f);
    EXPECT_EQ(PerlinNoise(2, 4.0f, 1.0f, 143).fractalNoise2(Point2{0.3f, 0.7f}), -0.232780337f);
    EXPECT_EQ(noise->fractalNoise2(Point2{0.3f, 0.7f}), -0.246604115f);
    EXPECT_EQ(noise->fractalNoise2(Point2{0.1f, 0.35f}), 0.209532663f);
    EXPECT_EQ(noise->fractalNoise2(Point2{0.7f, 0.05f}), 0.271889687f);
    // Whole points after the frequency vanish in every octave.
    EXPECT_EQ(noise->fractalNoise2(Point2{0.5f, 0.25f}), 0.0f);
    EXPECT_EQ(PerlinNoise(0, 3.0f, 1.0f, 143).fractalNoise2(Point2{0.3f, 0.7f}), 0.0f);
}

// The noise that turns the stones in open areas is the field pinned above: four
// octaves from frequency 4 at full amplitude, from seed 143.
TEST(PerlinNoise, OrientationNoiseIsTheFieldOfSeed143) {
    std::srand(1);
    PerlinNoise noise = makeOrientationNoise();
    EXPECT_EQ(std::rand(), 1536464573) << "the tables drawn right after srand(143)";
    EXPECT_EQ(noise.fractalNoise2(Point2{0.3f, 0.7f}), -0.246604115f);
    EXPECT_EQ(noise.fractalNoise2(Point2{0.1f, 0.35f}), 0.209532663f);
    EXPECT_EQ(noise.fractalNoise2(Point2{0.7f, 0.05f}), 0.271889687f);
    EXPECT_EQ(noise.fractalNoise2(Point2{0.5f, 0.25f}), 0.0f);
}

}  // namespace
