// Stroke widths read from the edge distance field, on drawn strokes of known width,
// and the stone sizes that follow from a stroke or from real units.
#include "image/strokeWidth.h"

#include <gtest/gtest.h>

#include <cmath>

#include "image/edgeDistance.h"
#include "image/loadImage.h"
#include "image/resample.h"
#include "layout/scatterStones.h"
#include "layout/stoneSizing.h"

namespace {

RgbImage whitePicture(int width, int height) {
    return RgbImage{width, height, std::vector<uint8_t>(3 * pixelIndex(width, 0, height), 255)};
}

void paint(RgbImage& picture, int col, int row, uint8_t value = 0) {
    if (col < 0 || row < 0 || col >= picture.width || row >= picture.height) return;
    for (int c = 0; c < 3; ++c) picture.data[3 * pixelIndex(picture.width, col, row) + c] = value;
}

std::optional<float> measure(const RgbImage& picture) {
    return narrowestStroke(makeEdgeDistance(picture), picture, nullptr);
}

TEST(StrokeWidth, DrawnStrokesOfKnownWidth) {
    for (int width = 2; width <= 9; ++width) {
        RgbImage across = whitePicture(80, 60), upright = whitePicture(80, 60);
        for (int col = 10; col < 70; ++col)
            for (int k = 0; k < width; ++k) paint(across, col, 20 + k);
        for (int row = 8; row < 52; ++row)
            for (int k = 0; k < width; ++k) paint(upright, 30 + k, row);
        EXPECT_EQ(measure(across), static_cast<float>(width)) << "horizontal " << width;
        EXPECT_EQ(measure(upright), static_cast<float>(width)) << "vertical " << width;

        // A diagonal stroke, width measured square to it: the chamfer field reads it to
        // within about a pixel. Two pixels across a diagonal touch white on both sides
        // everywhere, which reads as a hairline.
        if (width < 3) continue;
        RgbImage diagonal = whitePicture(90, 90);
        const double half = width / 2.0;
        for (int row = 0; row < 90; ++row)
            for (int col = 0; col < 90; ++col) {
                double across45 = std::fabs((col + 0.5) - (row + 0.5)) / std::sqrt(2.0);
                bool inside = col > 12 && col < 78 && row > 12 && row < 78;
                if (inside && across45 < half) paint(diagonal, col, row);
            }
        std::optional<float> slanted = measure(diagonal);
        ASSERT_TRUE(slanted) << "diagonal " << width;
        EXPECT_NEAR(*slanted, width, 1.2) << "diagonal " << width;
    }
}

TEST(StrokeWidth, SpecksAndHairlinesDoNotCount) {
    // A 6-pixel bar with stray pixels, a 2 x 2 blot and a one-pixel line beside it.
    RgbImage picture = whitePicture(100, 60);
    for (int col = 10; col < 90; ++col)
        for (int row = 30; row < 36; ++row) paint(picture, col, row);
    for (int k = 0; k < 8; ++k) paint(picture, 5 + 11 * k, 10 + (k % 3));
    for (int c = 60; c < 62; ++c)
        for (int r = 12; r < 14; ++r) paint(picture, c, r);
    for (int col = 10; col < 90; ++col) paint(picture, col, 48);
    EXPECT_EQ(measure(picture), 6.0f);

    // A short neck in a stroke pinches its ridge, not the stroke.
    RgbImage necked = whitePicture(100, 60);
    for (int col = 10; col < 90; ++col)
        for (int row = 30; row < 36; ++row)
            if (col < 48 || col > 51 || row == 32 || row == 33) paint(necked, col, row);
    EXPECT_EQ(measure(necked), 6.0f);

    // Small text cut into black and white: a 2-pixel stroke nicked to one pixel every
    // third column is still one 2-pixel stroke; a one-pixel line thickened every fourth
    // column is still a hairline.
    RgbImage nicked = whitePicture(100, 60), thickened = whitePicture(100, 60);
    for (int col = 10; col < 90; ++col) {
        paint(nicked, col, 20);
        if (col % 3 != 0) paint(nicked, col, 21);
        paint(thickened, col, 20);
        if (col % 4 == 0) paint(thickened, col, 21);
    }
    EXPECT_EQ(measure(nicked), 2.0f);
    EXPECT_FALSE(measure(thickened));

    // A wedge tapers to a point: its tip is no narrow stroke.
    RgbImage wedge = whitePicture(100, 60);
    for (int col = 10; col < 90; ++col)
        for (int row = 0; row < 60; ++row)
            if (std::abs(2 * row - 60) < (90 - col) * 24 / 80) paint(wedge, col, row);
    std::optional<float> wedgeWidth = measure(wedge);
    EXPECT_TRUE(!wedgeWidth || *wedgeWidth > 8.0f) << *wedgeWidth;

    // Nothing but a hairline and specks, or one colour only: no stroke to size for.
    RgbImage thin = whitePicture(60, 40);
    for (int col = 5; col < 55; ++col) paint(thin, col, 20);
    paint(thin, 10, 10);
    EXPECT_FALSE(measure(thin));
    EXPECT_FALSE(measure(whitePicture(40, 30)));
}

TEST(StrokeWidth, ColourRegionsMeasureEachRegion) {
    // Three bands of colours 0, 1 and 2 across a picture; the middle one is 4 wide.
    ColourRegions regions{60, 40, std::vector<uint8_t>(60 * 40, 0), {}};
    for (int row = 0; row < 40; ++row)
        for (int col = 0; col < 60; ++col)
            regions.index[pixelIndex(60, col, row)] = col < 20 ? 0 : (col < 24 ? 1 : 2);
    RgbImage picture = whitePicture(60, 40);
    EXPECT_EQ(narrowestStroke(makeEdgeDistance(regions), picture, &regions), 4.0f);
}

TEST(StoneSizing, SizesFromAStrokeAndFromRealUnits) {
    struct Case {
        const char* name;
        std::optional<float> stroke;
        float size;
    } cases[] = {
        {"an 8-pixel stroke takes two 4-pixel spacings", 8.0f, 2.0f},
        {"a 4-pixel stroke", 4.0f, 1.0f},
        {"a 2-pixel stroke, 196,608 stones", 2.0f, 0.5f},
        {"wide strokes keep the default size", 40.0f, defaultStoneSize},
        {"no stroke keeps the default size", std::nullopt, defaultStoneSize},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(stoneSizeForStroke(512, 384, c.stroke), c.size) << c.name;

    // A 0.1-pixel stroke would ask for 0.025-pixel stones: the size stops at the
    // finest stone, laid on the picture resampled four times.
    EXPECT_FLOAT_EQ(stoneSizeForStroke(512, 384, 0.1f), finestStoneSize);
    // On a larger picture the stone ceiling stops it first, counted as the scatter
    // counts on the resampled picture.
    StrokeSize ceiling = stoneSizeForStroke(1536, 1536, 0.1f, maxImageSide, maxImagePixels);
    EXPECT_EQ(ceiling.limit, SizeLimit::ceiling);
    const int k = resampleFactorFor(ceiling.size);
    EXPECT_LE(stoneCountFor(1536 * k, 1536 * k, ceiling.size * k), maxStoneCount);
    const float finer = std::nextafter(ceiling.size, 0.0f);
    const int kf = resampleFactorFor(finer);
    EXPECT_GT(stoneCountFor(1536 * kf, 1536 * kf, finer * kf), maxStoneCount);
    EXPECT_NEAR(ceiling.size, std::sqrt(1536.0 * 1536.0 / (4.0 * maxStoneCount)), 1e-5);
    // And a picture that could not be read resampled twice stays at half a pixel.
    StrokeSize wide = stoneSizeForStroke(9000, 100, 1.0f, maxImageSide, maxImagePixels);
    EXPECT_EQ(wide.limit, SizeLimit::resampling);
    EXPECT_FLOAT_EQ(wide.size, finestStoneWithoutResampling);
    StrokeSize smaller = stoneSizeForStroke(6000, 100, 1.0f, maxImageSide, maxImagePixels);
    EXPECT_EQ(smaller.limit, SizeLimit::none);  // resampled twice it is 12000 wide
    EXPECT_FLOAT_EQ(smaller.size, 0.25f);

    // 512 pixels for 10 m in stones 5 cm apart: 2.56-pixel spacing, 1.28-pixel stones,
    // 40,000 stones on a 512 x 512 picture.
    double size = stoneSizeForSpacing(512, 10.0, 0.05);
    EXPECT_NEAR(size, 1.28, 1e-12);
    EXPECT_NEAR(static_cast<double>(stoneCountFor(512, 512, static_cast<float>(size))), 40000.0,
                1.0);
}

}  // namespace
