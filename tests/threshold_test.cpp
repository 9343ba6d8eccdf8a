// The first stages for photographs: the threshold (a level, Otsu's, the local one) on
// pictures of known ink, and the resampling by a whole factor, band by band, against
// a bilinear blend computed here.
#include "image/threshold.h"

#include <gtest/gtest.h>

#include <Magick++.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "image/imageLibrary.h"
#include "image/resample.h"
#include "litSheet.h"

namespace {

RgbImage greyPicture(int width, int height, uint8_t value) {
    return RgbImage{width, height, std::vector<uint8_t>(3 * pixelIndex(width, 0, height), value)};
}

void setGrey(RgbImage& picture, int col, int row, uint8_t value) {
    for (int c = 0; c < 3; ++c) picture.data[3 * pixelIndex(picture.width, col, row) + c] = value;
}

bool whiteAt(const RgbImage& picture, int col, int row) {
    return picture.data[3 * pixelIndex(picture.width, col, row)] == 255;
}

// Every channel of every pixel 0 or 255, the three alike.
bool blackAndWhiteOnly(const RgbImage& picture) {
    for (std::size_t i = 0; i < picture.data.size(); i += 3) {
        const uint8_t r = picture.data[i];
        if ((r != 0 && r != 255) || picture.data[i + 1] != r || picture.data[i + 2] != r)
            return false;
    }
    return true;
}

// The share of pixels whose black or white matches the ink.
double agreement(const RgbImage& cut, const LitSheet& sheet) {
    int same = 0;
    for (int row = 0; row < cut.height; ++row)
        for (int col = 0; col < cut.width; ++col)
            same += whiteAt(cut, col, row) !=
                    static_cast<bool>(sheet.ink[pixelIndex(cut.width, col, row)]);
    return static_cast<double>(same) / (cut.width * cut.height);
}

TEST(Threshold, LuminanceTakesRec601Weights) {
    EXPECT_EQ(luminance(255, 0, 0), 76);
    EXPECT_EQ(luminance(0, 255, 0), 150);
    EXPECT_EQ(luminance(0, 0, 255), 29);
    for (int v : {0, 1, 127, 128, 254, 255}) EXPECT_EQ(luminance(v, v, v), v) << "grey " << v;
}

TEST(Threshold, AGivenLevelCutsAboveIt) {
    // One row of luminances, and for each level which of them turn white.
    const uint8_t values[] = {0, 1, 100, 128, 129, 254, 255};
    RgbImage picture = greyPicture(7, 1, 0);
    for (int col = 0; col < 7; ++col) setGrey(picture, col, 0, values[col]);
    // A colour whose red byte alone would say white: luminance 76 is black at 128.
    RgbImage red = greyPicture(1, 1, 0);
    red.data[0] = 255;
    struct Case {
        int level;
        const char* white;
    } cases[] = {{0, "0111111"}, {128, "0000111"}, {254, "0000001"}, {255, "0000000"}};
    for (const Case& c : cases) {
        const RgbImage cut = thresholdPicture(picture, {ThresholdMode::level, c.level});
        EXPECT_TRUE(blackAndWhiteOnly(cut));
        std::string white;
        for (int col = 0; col < 7; ++col) white += whiteAt(cut, col, 0) ? '1' : '0';
        EXPECT_EQ(white, c.white) << "level " << c.level;
        EXPECT_EQ(whiteAt(thresholdPicture(red, {ThresholdMode::level, c.level}), 0, 0),
                  c.level < 76)
            << "red, level " << c.level;
    }
}

TEST(Threshold, OtsuSplitsTheHistogramBetweenItsModes) {
    // Two clusters: the level lies between them, the dark one at or below it.
    LuminanceHistogram twoModes{};
    for (int v = 40; v <= 60; ++v) twoModes[v] = 100;
    for (int v = 180; v <= 220; ++v) twoModes[v] = 300;
    const int level = otsuLevel(twoModes);
    EXPECT_GE(level, 60);
    EXPECT_LT(level, 180);
    // Two values only: any level between splits them equally well; the lowest is taken.
    LuminanceHistogram pair{};
    pair[10] = 5;
    pair[20] = 5;
    EXPECT_EQ(otsuLevel(pair), 10);
    // One value: nothing to split.
    LuminanceHistogram flat{};
    flat[77] = 50;
    EXPECT_EQ(otsuLevel(flat), 0);

    // The cut by auto is the cut at that level.
    const LitSheet sheet = gradientLitSheet();
    const int sheetLevel = otsuLevel(luminanceHistogram(sheet.picture));
    EXPECT_EQ(thresholdPicture(sheet.picture, {ThresholdMode::otsu}).data,
              thresholdPicture(sheet.picture, {ThresholdMode::level, sheetLevel}).data);
}

// The fixture the plain rule gets wrong: the paper on the dim left reads black. One
// level for the whole sheet, Otsu's, does no better; the local threshold follows the
// light.
TEST(Threshold, LocalFollowsTheLightWhereOneLevelCannot) {
    const LitSheet sheet = gradientLitSheet();
    const double plain =
        agreement(thresholdPicture(sheet.picture, {ThresholdMode::level, 128}), sheet);
    const double otsu = agreement(thresholdPicture(sheet.picture, {ThresholdMode::otsu}), sheet);
    const RgbImage local = thresholdPicture(sheet.picture, {ThresholdMode::local});
    EXPECT_TRUE(blackAndWhiteOnly(local));
    EXPECT_LT(plain, 0.8);
    EXPECT_LT(otsu, 0.9);
    EXPECT_GT(agreement(local, sheet), 0.97);

    // Across the dim left third, where the paper is darker than the ink on the right.
    int inkLeft = 0, inkFound = 0, paperLeft = 0, paperFound = 0;
    for (int row = 0; row < sheet.picture.height; ++row)
        for (int col = 0; col < sheet.picture.width / 3; ++col) {
            const bool ink = sheet.ink[pixelIndex(sheet.picture.width, col, row)];
            (ink ? inkLeft : paperLeft) += 1;
            (ink ? inkFound : paperFound) += whiteAt(local, col, row) != ink;
        }
    EXPECT_GT(inkFound, inkLeft * 9 / 10);
    EXPECT_GT(paperFound, paperLeft * 97 / 100);
}

// The local cut is GraphicsMagick's local adaptive threshold, computed by running sums:
// the library's own cut of the luminance, with the same window and offset, is the same
// pixel for pixel (edges included, where both take the edge's pixels).
TEST(Threshold, LocalCutIsTheLibrarysAdaptiveThreshold) {
    initImageLibrary();
    for (auto [width, height] : {std::pair{160, 96}, std::pair{90, 200}}) {
        const LitSheet sheet = gradientLitSheet(width, height);
        const int window = localWindowSide(width, height);
        std::vector<uint8_t> grey(static_cast<std::size_t>(width) * height);
        for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = sheet.picture.data[3 * i];
        Magick::Image image(width, height, "I", Magick::CharPixel, grey.data());
        image.adaptiveThreshold(window, window, -localOffset * MaxRGB);
        std::vector<uint8_t> library(grey.size());
        image.write(0, 0, width, height, "I", Magick::CharPixel, library.data());
        const RgbImage local = thresholdPicture(sheet.picture, {ThresholdMode::local});
        int differ = 0;
        for (std::size_t i = 0; i < grey.size(); ++i)
            differ += (library[i] > 127) != (local.data[3 * i] == 255);
        EXPECT_EQ(differ, 0) << width << " x " << height << ", window " << window;
    }
}

TEST(Threshold, LocalWindowFollowsThePictureSize) {
    struct Case {
        int width, height, side;
    } cases[] = {
        {384, 191, 47},    // an eighth of the longer side, odd
        {160, 96, 19},     //
        {40, 30, 15},      // never below 15
        {12, 30, 11},      // never more than the shorter side
        {2000, 200, 199},  // a banner: its height
        {768, 382, 95},    // the same picture resampled twice: twice the window
    };
    for (const Case& c : cases)
        EXPECT_EQ(localWindowSide(c.width, c.height), c.side) << c.width << " x " << c.height;
}

TEST(Resample, FactorFollowsTheStoneSize) {
    struct Case {
        float size;
        int factor;
    } cases[] = {
        {64.0f, 1},       {0.5f, 1},   {0.49f, 2},  {0.25f, 2}, {0.2499f, 3},
        {1.0f / 6.0f, 3}, {0.166f, 4}, {0.125f, 4}, {0.1f, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(resampleFactorFor(c.size), c.factor) << c.size;
}

// The resampled picture against a bilinear blend computed here: new pixel centres at
// (i + 1/2) / k - 1/2 of the old, edges held. A picture tall enough to go through the
// imaging library in several bands, in colour.
TEST(Resample, BilinearBlendAcrossBands) {
    const int width = 1024, height = 300;
    RgbImage picture{width, height, std::vector<uint8_t>(3 * pixelIndex(width, 0, height))};
    for (std::size_t i = 0; i < picture.data.size(); ++i)
        picture.data[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    for (int factor : {2, 3}) {
        std::optional<RgbImage> big = resamplePicture(picture, factor);
        ASSERT_TRUE(big);
        ASSERT_EQ(big->width, width * factor);
        ASSERT_EQ(big->height, height * factor);
        auto source = [&](double at, int size, int& low, double& weight) {
            const double x = std::clamp((at + 0.5) / factor - 0.5, 0.0, size - 1.0);
            low = std::min(static_cast<int>(x), size - 2);
            weight = x - low;
        };
        int worst = 0;
        for (int row = 0; row < big->height; row += 7)
            for (int col = 0; col < big->width; col += 5) {
                int c0, r0;
                double wc, wr;
                source(col, width, c0, wc);
                source(row, height, r0, wr);
                for (int ch = 0; ch < 3; ++ch) {
                    auto at = [&](int c, int r) {
                        return static_cast<double>(picture.data[3 * pixelIndex(width, c, r) + ch]);
                    };
                    const double expected =
                        (1 - wr) * ((1 - wc) * at(c0, r0) + wc * at(c0 + 1, r0)) +
                        wr * ((1 - wc) * at(c0, r0 + 1) + wc * at(c0 + 1, r0 + 1));
                    const int got = big->data[3 * pixelIndex(big->width, col, row) + ch];
                    worst =
                        std::max(worst, static_cast<int>(std::lround(std::fabs(got - expected))));
                }
            }
        EXPECT_LE(worst, 1) << "factor " << factor;
    }
}

// A black-and-white picture read by the red byte keeps its shapes: an upright
// rectangle becomes the same rectangle twice as large, pixel for pixel.
TEST(Resample, RectanglesKeepTheirEdges) {
    RgbImage picture = greyPicture(24, 16, 255);
    for (int row = 3; row < 11; ++row)
        for (int col = 5; col < 19; ++col) setGrey(picture, col, row, 0);
    std::optional<RgbImage> big = resamplePicture(picture, 2);
    ASSERT_TRUE(big);
    for (int row = 0; row < 32; ++row)
        for (int col = 0; col < 48; ++col)
            EXPECT_EQ(isWhite(*big, col, row), isWhite(picture, col / 2, row / 2))
                << col << ", " << row;
}

}  // namespace
