// The edge distance field against two independent computations (the original sweep
// order, and a brute-force minimum over seeds), the worked 9 x 9 case, and the small
// operations on the field.
#include "image/edgeDistance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// The grey fills all three channels of each pixel; pixelIndex at column 0 of row height gives the
// pixel count, so the buffer holds 3 x width x height bytes.
RgbImage blankPicture(int width, int height, uint8_t grey = 255) {
    return {width, height, std::vector<uint8_t>(3 * pixelIndex(width, 0, height), grey)};
}

void setGrey(RgbImage& picture, int col, int row, uint8_t grey) {
    std::size_t at = 3 * pixelIndex(picture.width, col, row);
    picture.data[at] = picture.data[at + 1] = picture.data[at + 2] = grey;
}

// Discs rather than pure noise, so that long paths and open areas both occur; the red
// byte spans the whole range to exercise the 128/129 threshold.
RgbImage randomPicture(std::mt19937& random, int width, int height) {
    RgbImage picture = blankPicture(width, height);
    struct Disc {
        int col, row, radius;
    };
    // Zero to three discs: with none, only the stray pixels below can make an edge, so nearly
    // empty pictures occur too.
    std::vector<Disc> discs(random() % 4);
    for (Disc& d : discs)
        d = {int(random() % width), int(random() % height), 1 + int(random() % 4)};
    std::uniform_int_distribution<int> byte(0, 255), stray(0, 9);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            bool black = false;
            for (const Disc& d : discs)
                black |= (col - d.col) * (col - d.col) + (row - d.row) * (row - d.row) <=
                         d.radius * d.radius;
            // A disc pixel falls in 0..128 and a background pixel in 129..255, so the two sides
            // meet exactly at the threshold.
            int grey = black ? byte(random) % 129 : 129 + byte(random) % 127;
            // One pixel in ten is drawn again from the whole range, whichever side it was on;
            // about half of these land on the other side and become lone specks.
            if (stray(random) == 0) grey = byte(random);
            setGrey(picture, col, row, static_cast<uint8_t>(grey));
        }
    return picture;
}

// The seed value of an interior pixel by its definition, or 0 when it is no seed.
float seedOf(const RgbImage& source, int c, int r) {
    // Reads a neighbour without a bounds check, so seedOf may be asked only about pixels that have
    // all eight neighbours.
    auto differs = [&](int dc, int dr) {
        return isWhite(source, c, r) != isWhite(source, c + dc, r + dr);
    };
    // Side neighbours are tested before diagonal ones: a pixel that differs from both kinds gets
    // the smaller value, 0.5.
    if (differs(0, -1) || differs(0, 1) || differs(-1, 0) || differs(1, 0)) return 0.5f;
    if (differs(-1, -1) || differs(1, 1) || differs(-1, 1) || differs(1, -1)) return 0.707f;
    return 0.0f;
}

// The original computation, sweep order and masks as first written; returns the number
// of sweep pairs it ran.
int referenceField(const RgbImage& source, FloatImage& field) {
    int w = source.width, h = source.height;
    // The far value is the pixel count, 81 for a 9 x 9 picture. It stands for "no seed reached"
    // and is the upper limit of every value in the field.
    float far = static_cast<float>(static_cast<uint32_t>(w) * static_cast<uint32_t>(h));
    field = {w, h, std::vector<float>(pixelIndex(w, 0, h), far)};
    auto at = [&](int c, int r) -> float& { return field.data[pixelIndex(w, c, r)]; };
    // The outermost rows and columns are neither seeded here nor visited by the sweeps, so they
    // keep the far value. A picture less than 3 pixels wide or high has no interior and stays far
    // throughout.
    for (int r = 1; r < h - 1; ++r)
        for (int c = 1; c < w - 1; ++c)
            if (float seed = seedOf(source, c, r); seed != 0.0f) at(c, r) = seed;
    struct Step {
        int dc, dr;
        double weight;
    };
    // Together the two masks cover the eight neighbours. The last step of the forward mask looks
    // at the lower left, which a sweep from the top has not reached yet, so it reads the value of
    // the sweep before; the upper right in the backward mask is the same case mirrored.
    // Bit-for-bit results rest on keeping this order.
    const Step forward[] = {{0, -1, 1}, {-1, 0, 1}, {-1, -1, 1.414}, {-1, 1, 1.414}};
    const Step backward[] = {{0, 1, 1}, {1, 0, 1}, {1, -1, 1.414}, {1, 1, 1.414}};
    auto visit = [&](int c, int r, const Step* steps) {
        float old = at(c, r);
        for (int i = 0; i < 4; ++i) {
            // Values are read in place, so an improvement travels on within the same sweep. A
            // border neighbour offers far plus the weight, which can never beat a value that is at
            // most far.
            double candidate = at(c + steps[i].dc, r + steps[i].dr) + steps[i].weight;
            // The comparison is made in double and the result stored as float. Each step compares
            // with the value the step before may have lowered, so rounding happens once per store,
            // not once per pixel.
            if (candidate < at(c, r)) at(c, r) = static_cast<float>(candidate);
        }
        // Compares the stored floats: a candidate that is smaller in double but rounds back to the
        // old float is no change, and counting it could keep the sweeps from ending.
        return at(c, r) != old ? 1 : 0;
    };
    // The count includes the closing pair that finds nothing left to change, so a field that is
    // settled from the start still takes one.
    int pairs = 0, changes;
    do {
        ++pairs;
        changes = 0;
        for (int r = 1; r < h - 1; ++r)
            for (int c = 1; c < w - 1; ++c) changes += visit(c, r, forward);
        for (int r = h - 2; r >= 1; --r)
            for (int c = w - 2; c >= 1; --c) changes += visit(c, r, backward);
    } while (changes != 0);
    return pairs;
}

}  // namespace

// Small pictures, and larger ones whose rounding takes several sweep pairs to settle,
// over which the sweeps pass only the rows that can still change.
TEST(EdgeDistance, MatchesTheOriginalSweepOrderBitForBit) {
    std::mt19937 random(20260101);
    int mostPairs = 0;
    for (int trial = 0; trial < 70; ++trial) {
        // Sixty small pictures with sides of 1 to 24, where those without an interior turn up too,
        // then ten with sides of up to 200.
        const int side = trial < 60 ? 24 : 200;
        int width = 1 + random() % side, height = 1 + random() % side;
        RgbImage picture = randomPicture(random, width, height);
        FloatImage expected;
        mostPairs = std::max(mostPairs, referenceField(picture, expected));
        FloatImage field = makeEdgeDistance(picture);
        // The sizes come first and stop the test on a mismatch, since the loop below indexes both
        // fields by the expected one's length.
        ASSERT_EQ(field.width, width);
        ASSERT_EQ(field.height, height);
        for (std::size_t i = 0; i < expected.data.size(); ++i)
            ASSERT_EQ(field.data[i], expected.data[i])
                << width << "x" << height << " trial " << trial << " pixel " << i;
    }
    // Guards the test's own data: at least one picture must have needed a second pair that still
    // changed something before the closing one, or the repeated sweeps would go untested.
    EXPECT_GE(mostPairs, 3);
}

// Tall enough for bands of rows on several threads: a band's rows settle against
// copies of its neighbours' until no border row changes, which must end in the same
// bits. Few discs, so that long paths cross the bands' borders.
TEST(EdgeDistance, BandsOnThreadsGiveTheOneThreadField) {
    std::mt19937 random(20270101);
    struct Case {
        int width, height;
        const char* threads;
    };
    for (const Case& c :
         {Case{40, 700, "4"}, Case{150, 400, "3"}, Case{7, 1100, "8"}, Case{90, 520, "2"}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        RgbImage picture = randomPicture(random, c.width, c.height);
        FloatImage expected;
        referenceField(picture, expected);
        // The variable has to be set before the field is made, and is removed right after so that
        // later tests in this process do not inherit it.
        setenv("TESSELMAR_THREADS", c.threads, 1);
        FloatImage field = makeEdgeDistance(picture);
        unsetenv("TESSELMAR_THREADS");
        EXPECT_EQ(field.data, expected.data);
    }
}

// The closed form holds because a cheapest path takes min(dr, dc) diagonal steps and the rest
// straight, and stays in the rectangle between two interior pixels. Three columns and one row from
// a seed of 0.5 it costs 0.5 + 1.414 + 2 = 3.914.
TEST(EdgeDistance, IsTheCheapestPathToASeed) {
    std::mt19937 random(7);
    for (int trial = 0; trial < 40; ++trial) {
        int width = 3 + random() % 20, height = 3 + random() % 20;
        RgbImage picture = randomPicture(random, width, height);
        FloatImage field = makeEdgeDistance(picture);
        float far = static_cast<float>(width * height);
        for (int row = 1; row < height - 1; ++row)
            for (int col = 1; col < width - 1; ++col) {
                // Starting from far gives the expected value for a picture without seeds, and caps
                // the others as the sweeps do.
                double best = far;
                for (int sr = 1; sr < height - 1; ++sr)
                    for (int sc = 1; sc < width - 1; ++sc) {
                        float seed = seedOf(picture, sc, sr);
                        if (seed == 0.0f) continue;
                        int dr = std::abs(row - sr), dc = std::abs(col - sc);
                        int diagonal = std::min(dr, dc), straight = std::max(dr, dc) - diagonal;
                        best = std::min(best, seed + 1.414 * diagonal + straight);
                    }
                // A tolerance is needed here: the field rounds to float at each step of a path,
                // while best is summed once in double.
                EXPECT_NEAR(field.data[pixelIndex(width, col, row)], best, 1e-4)
                    << "trial " << trial << " at " << col << "," << row;
            }
    }
}

// Maps of one to four colours in blocks with stray pixels; any two different colours
// meeting make a border.
ColourRegions randomRegions(std::mt19937& random, int width, int height) {
    // The colour numbers are filled in below and the palette last, once the number of colours is
    // drawn.
    ColourRegions regions{width, height, std::vector<uint8_t>(pixelIndex(width, 0, height)), {}};
    int colours = 1 + random() % 4, blockWidth = 2 + random() % 6, blockHeight = 2 + random() % 6;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            // Each row of blocks is shifted by two colours: with four, the block at (1, 1) gets (1
            // + 2) % 4 = 3. With two colours the shift cancels out and leaves vertical stripes;
            // with one there is no border at all.
            int colour = (col / blockWidth + 2 * (row / blockHeight)) % colours;
            if (random() % 12 == 0) colour = random() % colours;
            regions.index[pixelIndex(width, col, row)] = static_cast<uint8_t>(colour);
        }
    regions.colours.resize(colours);
    return regions;
}

TEST(EdgeDistance, ColourRegionsSeedAtEveryBorderBetweenTwoColours) {
    std::mt19937 random(11);
    for (int trial = 0; trial < 40; ++trial) {
        int width = 3 + random() % 18, height = 3 + random() % 18;
        ColourRegions regions = randomRegions(random, width, height);
        FloatImage field = makeEdgeDistance(regions);
        auto colour = [&](int c, int r) { return regions.index[pixelIndex(width, c, r)]; };
        // The same definition as seedOf, but on colour numbers instead of black and white, so a
        // pixel between two of four colours seeds as well.
        auto seedAt = [&](int c, int r) {
            auto differs = [&](int dc, int dr) { return colour(c, r) != colour(c + dc, r + dr); };
            if (differs(0, -1) || differs(0, 1) || differs(-1, 0) || differs(1, 0)) return 0.5;
            if (differs(-1, -1) || differs(1, 1) || differs(-1, 1) || differs(1, -1)) return 0.707;
            return 0.0;
        };
        for (int row = 1; row < height - 1; ++row)
            for (int col = 1; col < width - 1; ++col) {
                // With a single colour nothing seeds, and the far value is what the field must
                // hold.
                double best = width * height;
                for (int sr = 1; sr < height - 1; ++sr)
                    for (int sc = 1; sc < width - 1; ++sc) {
                        double seed = seedAt(sc, sr);
                        if (seed == 0.0) continue;
                        int dr = std::abs(row - sr), dc = std::abs(col - sc);
                        int diagonal = std::min(dr, dc), straight = std::max(dr, dc) - diagonal;
                        best = std::min(best, seed + 1.414 * diagonal + straight);
                    }
                EXPECT_NEAR(field.data[pixelIndex(width, col, row)], best, 1e-4)
                    << "trial " << trial << " at " << col << "," << row;
            }
    }
}

TEST(EdgeDistance, BlackAndWhiteRegionsGiveThePlainFieldBitForBit) {
    std::mt19937 random(5);
    for (int trial = 0; trial < 30; ++trial) {
        int width = 1 + random() % 24, height = 1 + random() % 24;
        RgbImage picture = randomPicture(random, width, height);
        // The palette stays empty, and the numbers are appended row by row to match the order of
        // pixelIndex: 1 for white, 0 for black.
        ColourRegions regions{width, height, {}, {}};
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col)
                regions.index.push_back(isWhite(picture, col, row));
        EXPECT_EQ(makeEdgeDistance(regions).data, makeEdgeDistance(picture).data) << trial;
    }
}

TEST(EdgeDistance, OneBlackPixelInNineByNine) {
    RgbImage picture = blankPicture(9, 9);
    setGrey(picture, 4, 4, 0);
    FloatImage field = makeEdgeDistance(picture);
    FloatImage reference;
    // Two pairs that change something and the closing one.
    EXPECT_EQ(referenceField(picture, reference), 3);
    auto at = [&](int dc, int dr) { return field.data[pixelIndex(9, 4 + dc, 4 + dr)]; };
    struct Case {
        int dc, dr;
        float value;
    };
    // The seeds are the black pixel, its four side neighbours at 0.5 and its four diagonal ones at
    // 0.707. From there (2, 1) costs 0.707 + 1 = 1.707, less than 0.5 + 1.414 = 1.914 by way of
    // (1, 0), and (3, 3) costs 0.707 + 2 x 1.414 = 3.535.
    const Case cases[] = {{0, 0, 0.5f},     {1, 0, 0.5f},   {0, -1, 0.5f},    {-1, 1, 0.707f},
                          {1, -1, 0.707f},  {2, 0, 1.5f},   {0, -2, 1.5f},    {2, 1, 1.707f},
                          {-1, -2, 1.707f}, {2, 2, 2.121f}, {-2, -2, 2.121f}, {3, 3, 3.535f},
                          {-3, -3, 3.535f}, {3, -3, 3.535f}};
    for (const Case& c : cases)
        EXPECT_NEAR(at(c.dc, c.dr), c.value, 1e-5) << "offset " << c.dc << "," << c.dr;
    // A seed is stored as it is, not summed up, so it must match exactly where the loop above
    // allows a tolerance.
    EXPECT_EQ(at(-1, 1), 0.707f);
    // The frame keeps the far value, 9 x 9 = 81, although its inner neighbours have been reached.
    for (int i = 0; i < 9; ++i)
        for (int edge : {0, 8}) {
            EXPECT_EQ(field.data[pixelIndex(9, i, edge)], 81.0f);
            EXPECT_EQ(field.data[pixelIndex(9, edge, i)], 81.0f);
        }
}

TEST(EdgeDistance, NoSeedLeavesTheFarValueEverywhere) {
    struct Case {
        const char* name;
        int width, height;
        bool withBlack;
    };
    // The last two do have a black pixel beside white ones, but no pixel has neighbours on all
    // sides, so nothing may seed.
    const Case cases[] = {
        {"one colour", 12, 7, false}, {"two rows", 8, 2, true}, {"two columns", 2, 9, true}};
    for (const Case& c : cases) {
        RgbImage picture = blankPicture(c.width, c.height);
        if (c.withBlack) setGrey(picture, 1, 1, 0);
        FloatImage field = makeEdgeDistance(picture);
        for (float value : field.data)
            ASSERT_EQ(value, static_cast<float>(c.width * c.height)) << c.name;
    }
}

// The border pixel itself stays at 6 x 6 = 36, yet it is read as a neighbour: (1, 3) touches it by
// a side and (1, 2) by a corner, and (2, 3) lies one straight step further at 0.5 + 1.
TEST(EdgeDistance, BlackBorderPixelSeedsItsInteriorNeighbour) {
    RgbImage picture = blankPicture(6, 6);
    setGrey(picture, 0, 3, 0);
    FloatImage field = makeEdgeDistance(picture);
    EXPECT_EQ(field.data[pixelIndex(6, 0, 3)], 36.0f);
    EXPECT_EQ(field.data[pixelIndex(6, 1, 3)], 0.5f);
    EXPECT_EQ(field.data[pixelIndex(6, 1, 2)], 0.707f);
    EXPECT_EQ(field.data[pixelIndex(6, 2, 3)], 1.5f);
}

TEST(EdgeDistance, ThresholdIsRedAbove128) {
    RgbImage picture = blankPicture(5, 5, 129);
    setGrey(picture, 2, 2, 128);
    EXPECT_EQ(makeEdgeDistance(picture).data[pixelIndex(5, 2, 2)], 0.5f);
    // Red stays at 255 in the middle pixel, so the picture counts as all white and the field keeps
    // its far value of 25.
    RgbImage greenOnly = blankPicture(5, 5);
    greenOnly.data[3 * pixelIndex(5, 2, 2) + 1] = 0;  // green and blue never count
    greenOnly.data[3 * pixelIndex(5, 2, 2) + 2] = 0;
    EXPECT_EQ(makeEdgeDistance(greenOnly).data[pixelIndex(5, 2, 2)], 25.0f);
}

TEST(FieldSampling, ClampsRowAndColumn) {
    FloatImage field{4, 3, {}};
    // Each value is its own index, row x 4 + column, so a result tells which pixel was read: 8 is
    // column 0 of row 2.
    for (int i = 0; i < 12; ++i) field.data.push_back(static_cast<float>(i));
    EXPECT_EQ(sampleClamped(field, 4 + 3, -5), 3.0f);  // (width - 1, 0)
    EXPECT_EQ(sampleClamped(field, -1, 99), 8.0f);     // (0, height - 1)
    EXPECT_EQ(sampleClamped(field, 2, 1), 6.0f);
}

TEST(FieldSampling, SobelGradient) {
    // A field growing by 1 a pixel to the right and by 2 a pixel upward.
    FloatImage field{5, 4, {}};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 5; ++col) field.data.push_back(static_cast<float>(col + 2 * row));
    // The gradient is not scaled down: the weights 1, 2, 1 sum to 4 and the columns compared lie
    // two apart, so a slope of 1 gives 4 x 2 x 1 = 8 and a slope of 2 gives 16. Positive y points
    // towards higher row numbers.
    Point2 inside = sobelGradient(field, 2, 1);
    EXPECT_EQ(inside.x, 8.0f);
    EXPECT_EQ(inside.y, 16.0f);
    // One pixel on each of the four edges: the slope there is not zero, but without a full ring of
    // neighbours the gradient is given as zero.
    for (auto [col, row] : {std::pair{0, 1}, {4, 1}, {2, 0}, {2, 3}})
        EXPECT_EQ(sobelGradient(field, col, row), (Point2{0, 0})) << col << "," << row;
    FloatImage constant{5, 4, std::vector<float>(20, 3.5f)};
    EXPECT_EQ(sobelGradient(constant, 2, 2), (Point2{0, 0}));
}

TEST(FieldSampling, Normalize2) {
    Point2 v{3, 4};
    // The length before scaling is returned, and the vector is changed in place.
    EXPECT_EQ(normalize2(v), 5.0f);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    // A zero vector has no direction: it must come back unchanged with length 0, not as the NaN
    // that dividing by its length would give.
    Point2 zero{0, 0};
    EXPECT_EQ(normalize2(zero), 0.0f);
    EXPECT_EQ(zero, (Point2{0, 0}));
}
