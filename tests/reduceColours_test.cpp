// Colour reduction on small pictures of known colours: the quantiser's regions and
// their mean colours, no dithering, the palette's nearest colours looked up by value,
// the palette colours chosen for a count, and a library that may open nothing.
#include "image/reduceColours.h"

#include "image/choosePalette.h"
#include "image/distinctColours.h"

#include <Magick++.h>
#include <gtest/gtest.h>
#include <magick/confirm_access.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "image/edgeDistance.h"
#include "image/stoneColours.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

RgbImage pictureOf(int width, int height, const std::function<Rgb(int col, int row)>& colourAt) {
    RgbImage picture{width, height, std::vector<uint8_t>(3 * pixelIndex(width, 0, height))};
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            Rgb c = colourAt(col, row);
            std::copy(c.begin(), c.end(), &picture.data[3 * pixelIndex(width, col, row)]);
        }
    return picture;
}

Rgb rgbOf(const StoneColour& colour) {
    return {colour.red, colour.green, colour.blue};
}

// The colour the regions give pixel (col, row).
Rgb regionColour(const ColourRegions& regions, int col, int row) {
    return rgbOf(regions.colours[regions.index[pixelIndex(regions.width, col, row)]]);
}

StoneColour stone(const std::string& name) {
    for (const StoneColour& s : stoneTable())
        if (s.name == name) return s;
    ADD_FAILURE() << "no stone " << name;
    return {};
}

// A 24 x 12 picture in three flat zones: white above, green below left, orange below right.
constexpr Rgb white{255, 255, 255}, green{58, 154, 63}, orange{242, 140, 40};
Rgb threeZones(int col, int row) {
    if (row >= 6) return white;
    return col < 12 ? green : orange;
}

TEST(ReduceColours, FlatZonesKeepTheirColoursDarkestFirst) {
    RgbImage picture = pictureOf(24, 12, threeZones);
    for (int count : {3, 5, 8}) {
        SCOPED_TRACE(count);
        std::optional<ColourRegions> regions = reduceColours(picture, {count, {}});
        ASSERT_TRUE(regions);
        ASSERT_EQ(regions->colours.size(), 3u);  // no region without pixels
        EXPECT_EQ(rgbOf(regions->colours[0]), green);
        EXPECT_EQ(rgbOf(regions->colours[1]), orange);
        EXPECT_EQ(rgbOf(regions->colours[2]), white);
        for (int row = 0; row < 12; ++row)
            for (int col = 0; col < 24; ++col)
                ASSERT_EQ(regionColour(*regions, col, row), threeZones(col, row))
                    << col << "," << row;
    }
}

TEST(ReduceColours, EachRegionTakesTheMeanColourOfItsPixels) {
    // Two reds in a checkerboard on the left, black on the right: two regions.
    RgbImage picture = pictureOf(16, 8, [](int col, int row) -> Rgb {
        if (col >= 8) return {0, 0, 0};
        return (col + row) % 2 ? Rgb{200, 30, 30} : Rgb{211, 41, 36};
    });
    std::optional<ColourRegions> regions = reduceColours(picture, {2, {}});
    ASSERT_TRUE(regions);
    ASSERT_EQ(regions->colours.size(), 2u);
    EXPECT_EQ(rgbOf(regions->colours[0]), (Rgb{0, 0, 0}));
    EXPECT_EQ(rgbOf(regions->colours[1]), (Rgb{206, 36, 33}));  // rounded means
    EXPECT_EQ(regions->colours[1].name, "");  // no stone of the table has that colour
}

TEST(ReduceColours, GradientIsCutOnceAndNeverDithered) {
    RgbImage picture = pictureOf(64, 6, [](int col, int) {
        auto grey = static_cast<uint8_t>(col * 4);
        return Rgb{grey, grey, grey};
    });
    for (int count : {2, 4}) {
        std::optional<ColourRegions> regions = reduceColours(picture, {count, {}});
        ASSERT_TRUE(regions);
        ASSERT_EQ(static_cast<int>(regions->colours.size()), count);
        // Each region one run of columns, darkest on the left; dithering would mix them.
        for (int row = 0; row < 6; ++row) {
            int switches = 0;
            for (int col = 1; col < 64; ++col) {
                int before = regions->index[pixelIndex(64, col - 1, row)];
                int here = regions->index[pixelIndex(64, col, row)];
                ASSERT_GE(here, before) << "row " << row << " col " << col;
                switches += here != before;
            }
            EXPECT_EQ(switches, count - 1) << "row " << row;
        }
    }
}

TEST(ReduceColours, OneColourPictureIsOneRegionWithoutOutlines) {
    RgbImage picture = pictureOf(20, 10, [](int, int) { return Rgb{90, 120, 200}; });
    for (const ColourRequest& request :
         {ColourRequest{3, {}}, ColourRequest{0, {stone("branco"), stone("azul")}},
          ColourRequest{2, {stone("preto"), stone("branco"), stone("azul")}}}) {
        std::optional<ColourRegions> regions = reduceColours(picture, request);
        ASSERT_TRUE(regions);
        ASSERT_EQ(regions->colours.size(), 1u);
        if (request.palette.empty())
            EXPECT_EQ(rgbOf(regions->colours[0]), (Rgb{90, 120, 200}));
        else
            EXPECT_EQ(regions->colours[0].name, "azul");
        FloatImage field = makeEdgeDistance(*regions);
        for (float d : field.data) ASSERT_EQ(d, 200.0f);  // the far value: no seed anywhere
    }
}

// Pixels scattered around four stones of the table, a little off their colours.
RgbImage nearStones(const std::vector<StoneColour>& stones) {
    return pictureOf(32, 16, [&](int col, int row) {
        const StoneColour& s = stones[(col / 8 + row / 8) % stones.size()];
        int shift = (col * 7 + row * 3) % 13 - 6;
        auto near = [&](uint8_t v) { return static_cast<uint8_t>(std::clamp(v + shift, 0, 255)); };
        return Rgb{near(s.red), near(s.green), near(s.blue)};
    });
}

TEST(ReduceColours, PaletteGivesEveryPixelItsNearestStoneWhateverTheOrder) {
    std::vector<StoneColour> stones = {stone("preto"), stone("vermelho"), stone("creme"),
                                       stone("azul")};
    RgbImage picture = nearStones(stones);
    std::vector<StoneColour> reversed(stones.rbegin(), stones.rend());
    for (const std::vector<StoneColour>& palette : {stones, reversed}) {
        std::optional<ColourRegions> regions = reduceColours(picture, {0, palette});
        ASSERT_TRUE(regions);
        ASSERT_EQ(regions->colours.size(), 4u);
        for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(regions->colours[k].name, palette[k].name);
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < 32; ++col) {
                const StoneColour& s = stones[(col / 8 + row / 8) % stones.size()];
                ASSERT_EQ(regionColour(*regions, col, row), rgbOf(s)) << col << "," << row;
            }
    }
}

TEST(ReduceColours, CountPicksThePaletteColoursThatServeThePictureBest) {
    // Mostly red and blue-grey, a few pixels near yellow: red and blue serve it best.
    std::vector<StoneColour> used = {stone("vermelho"), stone("azul")};
    RgbImage picture = nearStones(used);
    Rgb yellow = rgbOf(stone("amarelo"));
    for (int col = 0; col < 3; ++col)
        std::copy(yellow.begin(), yellow.end(), &picture.data[3 * pixelIndex(32, col, 0)]);
    std::vector<StoneColour> palette = {stone("branco"), stone("amarelo"),  stone("azul"),
                                        stone("preto"),  stone("vermelho"), stone("rosa")};
    std::optional<ColourRegions> regions = reduceColours(picture, {2, palette});
    ASSERT_TRUE(regions);
    ASSERT_EQ(regions->colours.size(), 2u);
    EXPECT_EQ(regions->colours[0].name, "azul");  // in the palette's order
    EXPECT_EQ(regions->colours[1].name, "vermelho");
}

TEST(ChoosePaletteColours, ExchangesWhatTheGreedyChoiceGotWrong) {
    // Pixels at 0 and 10 on one axis; greedily 5 comes first, yet 0 and 10 are exact.
    std::vector<std::array<double, 3>> pixels = {{0, 0, 0}, {10, 0, 0}};
    std::vector<double> weights = {1, 1};
    std::vector<std::array<double, 3>> palette = {{10, 0, 0}, {5, 0, 0}, {0, 0, 0}};
    EXPECT_EQ(choosePaletteColours(pixels, weights, palette, 2), (std::vector<int>{0, 2}));
    EXPECT_EQ(choosePaletteColours(pixels, weights, palette, 1), (std::vector<int>{1}));
    EXPECT_EQ(choosePaletteColours(pixels, weights, palette, 3), (std::vector<int>{0, 1, 2}));
}

TEST(DistinctColours, EachColourOnceWithItsPixelCountAndPlace) {
    // The extremes of the colour cube, and two colours either side of a word of bits.
    const std::vector<uint32_t> pixels = {0xffffff, 0x000000, 0x00003f, 0xffffff,
                                          0x000040, 0x123456, 0xffffff, 0x123456};
    RgbImage picture = pictureOf(8, 1, [&](int col, int) {
        uint32_t c = pixels[col];
        return Rgb{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
    });
    DistinctColours distinct = distinctColours(picture);
    EXPECT_EQ(distinct.rgb,
              (std::vector<uint32_t>{0x000000, 0x00003f, 0x000040, 0x123456, 0xffffff}));
    EXPECT_EQ(distinct.pixels, (std::vector<uint32_t>{1, 1, 1, 2, 3}));
    for (std::size_t k = 0; k < distinct.rgb.size(); ++k)
        EXPECT_EQ(placeOf(distinct, distinct.rgb[k]), k);
}

int accessRequests = 0;
unsigned refuseEverything(const MagickLib::ConfirmAccessMode, const char*,
                          MagickLib::ExceptionInfo*) {
    ++accessRequests;
    return 0;  // MagickFail
}

TEST(ReduceColours, NeverAsksTheLibraryToOpenOrRunAnything) {
    RgbImage picture = pictureOf(24, 12, threeZones);
    reduceColours(picture, {2, {}});  // the library set up before the hook goes in
    MagickLib::ConfirmAccessHandler previous =
        MagickLib::MagickSetConfirmAccessHandler(refuseEverything);
    accessRequests = 0;
    std::optional<ColourRegions> quantized = reduceColours(picture, {3, {}});
    std::optional<ColourRegions> mapped =
        reduceColours(picture, {2, {stone("branco"), stone("preto"), stone("vermelho")}});
    const int byReduction = accessRequests;
    // The hook is live: the library asks it before it reads a file, and obeys.
    bool refused = false;
    try {
        Magick::Image file;
        file.read(TESSELMAR_TEST_DATA "/corpus/one-bit.png");
    } catch (const Magick::Exception&) {
        refused = true;
    }
    MagickLib::MagickSetConfirmAccessHandler(previous);
    EXPECT_EQ(byReduction, 0);
    EXPECT_GT(accessRequests, 0) << "the library never asked the hook";
    EXPECT_TRUE(refused);
    ASSERT_TRUE(quantized);
    EXPECT_EQ(quantized->colours.size(), 3u);
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped->colours.size(), 2u);
}

}  // namespace
