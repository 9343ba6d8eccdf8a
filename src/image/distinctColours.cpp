// The distinct colours of a picture: a bit per possible colour, counted word by word.
#include "image/distinctColours.h"

DistinctColours distinctColours(const RgbImage& picture) {
    DistinctColours colours;
    colours.present.assign((1u << 24) / 64, 0);
    std::size_t pixelCount = picture.data.size() / 3;
    for (std::size_t i = 0; i < pixelCount; ++i) {
        uint32_t rgb = rgbAt(picture, i);
        // The high 18 bits pick the word and the low 6 the bit: colour 65 is bit 1 of word 1.
        // Repeats set the same bit again.
        colours.present[rgb >> 6] |= uint64_t{1} << (rgb & 63);
    }
    colours.before.resize(colours.present.size());
    uint32_t seen = 0;
    for (std::size_t w = 0; w < colours.present.size(); ++w) {
        colours.before[w] = seen;
        // Clearing the lowest set bit each turn lists the colours in ascending order, which
        // placeOf relies on.
        for (uint64_t word = colours.present[w]; word != 0; word &= word - 1)
            colours.rgb.push_back(static_cast<uint32_t>(w * 64 + __builtin_ctzll(word)));
        seen = static_cast<uint32_t>(colours.rgb.size());
    }
    colours.pixels.assign(colours.rgb.size(), 0);
    // Counting needs a second pass, since placeOf reads the finished present and before.
    for (std::size_t i = 0; i < pixelCount; ++i)
        ++colours.pixels[placeOf(colours, rgbAt(picture, i))];
    return colours;
}
