// The whole pipeline on colour regions: three bands that all read white by the red
// byte still get rows of stones along both of their borders, and every stone the
// colour of its band.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <span>

#include "image/reduceColours.h"
#include "inProcessPavement.h"

namespace {

constexpr int width = 192, height = 128;
constexpr int borders[] = {64, 128};

// Pink, yellow and white bands, left to right.
RgbImage threeBands() {
    RgbImage picture{width, height, std::vector<uint8_t>(3 * pixelIndex(width, 0, height))};
    const uint8_t bands[3][3] = {{240, 160, 170}, {230, 200, 60}, {255, 255, 255}};
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            std::copy_n(bands[col / 64], 3, &picture.data[3 * pixelIndex(width, col, row)]);
    return picture;
}

// The difference of two undirected angles in degrees, 0 to 90.
float lineAngleGap(float a, float b) {
    float gap = std::fmod(std::fabs(a - b), 180.0f);
    return std::min(gap, 180.0f - gap);
}

Pavement pavementOf(const RgbImage& picture, const ColourRequest& colours) {
    return cpuPavement(picture, 23, defaultStoneSize, colours);
}

// The mean of a polygon's corners: a point inside the stone.
Point2 middleOf(std::span<const Point2> points) {
    Point2 sum{0, 0};
    for (Point2 p : points) sum = sum + p;
    return (1.0f / static_cast<float>(points.size())) * sum;
}

TEST(ColourPavement, StonesLineUpAlongBothBordersOfThreeBands) {
    RgbImage picture = threeBands();
    Pavement pavement = pavementOf(picture, {3, {}});
    ASSERT_EQ(pavement.palette.size(), 3u);

    int nearBorder[2] = {0, 0}, along[2] = {0, 0};
    for (int32_t i = 0; i < stoneCount(pavement); ++i) {
        Point2 seed = pavement.stones[i].centre;
        // Stones in the rows along the picture's top and bottom edges meet two outlines.
        if (seed.y < 8 || seed.y > height - 8) continue;
        for (int b = 0; b < 2; ++b) {
            float d = std::fabs(seed.x - borders[b]);
            if (d >= 8) continue;
            ++nearBorder[b];
            EXPECT_NEAR(d, 4.0f, 1.5f) << "stone " << i;
            along[b] += lineAngleGap(pavement.stones[i].turn, 90.0f) <= 5.0f;
        }
    }
    for (int b = 0; b < 2; ++b) {
        SCOPED_TRACE(borders[b]);
        // A row on each side, a stone every 8 pixels or so.
        EXPECT_GE(nearBorder[b], 2 * (height - 16) / 8 * 8 / 10);
        EXPECT_GE(along[b], nearBorder[b] * 9 / 10);
    }

    // Flat bands: each region's mean colour is the band's own.
    int stonesOfColour[3] = {0, 0, 0};
    for (int32_t i = 0; i < stoneCount(pavement); ++i) {
        if (stonePolygon(pavement, i).empty()) continue;
        const StoneColour& colour = stoneColour(pavement, i);
        Point2 centroid = middleOf(stonePolygon(pavement, i));
        int col = std::clamp(static_cast<int>(centroid.x), 0, width - 1);
        int row = std::clamp(static_cast<int>(centroid.y), 0, height - 1);
        const uint8_t* under = &picture.data[3 * pixelIndex(width, col, row)];
        ASSERT_EQ(colour.red, under[0]) << "stone " << i;
        ASSERT_EQ(colour.green, under[1]) << "stone " << i;
        ASSERT_EQ(colour.blue, under[2]) << "stone " << i;
        ++stonesOfColour[col / 64];
    }
    for (int count : stonesOfColour) EXPECT_GT(count, stoneCount(pavement) / 4);
}

TEST(ColourPavement, ThePlainReadingSeesNoOutlineInTheSameBands) {
    // The contrast: every band's red byte is above 128, so no stone is near an outline.
    RgbImage picture = threeBands();
    Pavement pavement = pavementOf(picture, {});
    ASSERT_TRUE(pavement.blackAndWhite);
    for (int32_t i = 0; i < stoneCount(pavement); ++i)
        ASSERT_EQ(pavement.stones[i].colour, 1) << "stone " << i;
}

}  // namespace
