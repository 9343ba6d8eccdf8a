// Colour reduction with GraphicsMagick, on an image made from the decoded pixels:
// no file name or colour name ever reaches the library, so it opens nothing and
// runs nothing. The library's colour maps keep no order of ours; every colour it
// hands back is matched to ours by value.
#include "image/reduceColours.h"

#include <Magick++.h>

#include <algorithm>
#include <cstddef>
#include <new>
#include <numeric>
#include <stdexcept>

#include "image/choosePalette.h"
#include "image/distinctColours.h"
#include "image/imageLibrary.h"
#include "image/stoneColours.h"

namespace {

// The Magick++ documentation recommends YUV or YIQ for distances that follow perceived
// colour differences. Its LAB is no LAB without a colour management module: it
// quietly gives YUV values.
constexpr MagickLib::ColorspaceType perceptualSpace = MagickLib::YUVColorspace;

// An image of the given pixels; warnings stay quiet, errors are thrown.
Magick::Image imageOfPixels(int width, int height, const uint8_t* rgb) {
    Magick::Image image(static_cast<unsigned>(width), static_cast<unsigned>(height), "RGB",
                        Magick::CharPixel, rgb);
    image.quiet(true);
    return image;
}

Magick::Image imageOfColours(const std::vector<StoneColour>& colours) {
    std::vector<uint8_t> rgb;
    for (const StoneColour& c : colours) rgb.insert(rgb.end(), {c.red, c.green, c.blue});
    return imageOfPixels(static_cast<int>(colours.size()), 1, rgb.data());
}

int nearest(const Perceptual& value, const std::vector<Perceptual>& candidates) {
    int best = 0;
    for (int k = 1; k < static_cast<int>(candidates.size()); ++k)
        if (squaredDistance(value, candidates[k]) < squaredDistance(value, candidates[best]))
            best = k;
    return best;
}

Perceptual perceptualOf(const Magick::Color& colour) {
    return {static_cast<double>(colour.redQuantum()), static_cast<double>(colour.greenQuantum()),
            static_cast<double>(colour.blueQuantum())};
}

// The colours in the perceptual space, as the library computes it.
std::vector<Perceptual> perceptualValues(const std::vector<StoneColour>& colours) {
    Magick::Image image = imageOfColours(colours);
    image.colorSpace(perceptualSpace);
    std::vector<Perceptual> values;
    for (std::size_t k = 0; k < colours.size(); ++k)
        values.push_back(perceptualOf(image.pixelColor(static_cast<unsigned>(k), 0)));
    return values;
}

// The distinct colours as an image, in rows of at most 4096 (the library limits a
// side), the last row filled up with the last colour.
Magick::Image imageOfDistinct(const DistinctColours& colours) {
    std::size_t count = colours.rgb.size();
    std::size_t width = std::min<std::size_t>(count, 4096), height = (count + width - 1) / width;
    std::vector<uint8_t> rgb(3 * width * height);
    for (std::size_t i = 0; i < width * height; ++i) {
        uint32_t c = colours.rgb[std::min(i, count - 1)];
        rgb[3 * i] = static_cast<uint8_t>(c >> 16);
        rgb[3 * i + 1] = static_cast<uint8_t>(c >> 8);
        rgb[3 * i + 2] = static_cast<uint8_t>(c);
    }
    return imageOfPixels(static_cast<int>(width), static_cast<int>(height), rgb.data());
}

// The picture's colours in the perceptual space (the distinct colours' image, already
// converted), weighed by their pixels and gathered in bins of 1/32 of each axis: the
// bins' mean values and pixel counts.
void perceptualHistogram(Magick::Image& image, const std::vector<uint32_t>& weights,
                         std::vector<Perceptual>& means, std::vector<double>& counts) {
    constexpr int bins = 32 * 32 * 32;
    std::vector<Perceptual> sums(bins, Perceptual{});
    std::vector<double> binCounts(bins, 0.0);
    std::size_t width = image.columns();
    std::vector<uint16_t> row(3 * width);
    for (std::size_t y = 0; y * width < weights.size(); ++y) {
        image.write(0, static_cast<int>(y), image.columns(), 1, "RGB", Magick::ShortPixel,
                    row.data());
        for (std::size_t x = 0; x < width && y * width + x < weights.size(); ++x) {
            const uint16_t* v = &row[3 * x];
            double weight = weights[y * width + x];
            int bin = (v[0] >> 11) << 10 | (v[1] >> 11) << 5 | v[2] >> 11;
            for (int c = 0; c < 3; ++c) sums[bin][c] += weight * v[c];
            binCounts[bin] += weight;
        }
    }
    for (int bin = 0; bin < bins; ++bin) {
        if (binCounts[bin] == 0.0) continue;
        const Perceptual& s = sums[bin];
        double n = binCounts[bin];
        means.push_back({s[0] / n, s[1] / n, s[2] / n});
        counts.push_back(n);
    }
}

// Every pixel's class: colour-map index of the reduced (PseudoClass) image, turned
// into a class by classOfEntry. False when the library left no colour map.
bool readClasses(const Magick::Image& image, const std::vector<uint8_t>& classOfEntry,
                 std::vector<uint8_t>& classes) {
    if (image.classType() != Magick::PseudoClass) return false;
    std::size_t width = image.columns();
    classes.resize(width * image.rows());
    for (unsigned y = 0; y < image.rows(); ++y) {
        image.getConstPixels(0, static_cast<int>(y), image.columns(), 1);
        const Magick::IndexPacket* entries = image.getConstIndexes();
        if (entries == nullptr) return false;
        for (std::size_t x = 0; x < width; ++x) {
            if (entries[x] >= classOfEntry.size()) return false;
            classes[y * width + x] = classOfEntry[entries[x]];
        }
    }
    return true;
}

// Regions from each pixel's class and the classes' colours, in that order: classes
// without pixels are left out, classes of one colour become one region.
ColourRegions gatherRegions(const RgbImage& picture, const std::vector<uint8_t>& classes,
                            const std::vector<StoneColour>& colours) {
    std::vector<std::size_t> pixels(colours.size(), 0);
    for (uint8_t c : classes) ++pixels[c];
    ColourRegions regions{picture.width, picture.height, {}, {}};
    std::vector<uint8_t> regionOf(colours.size(), 0);
    for (std::size_t c = 0; c < colours.size(); ++c) {
        if (pixels[c] == 0) continue;
        auto same =
            std::find_if(regions.colours.begin(), regions.colours.end(),
                         [&](const StoneColour& kept) { return sameColour(kept, colours[c]); });
        regionOf[c] = static_cast<uint8_t>(same - regions.colours.begin());
        if (same == regions.colours.end()) regions.colours.push_back(colours[c]);
    }
    regions.index.resize(classes.size());
    std::transform(classes.begin(), classes.end(), regions.index.begin(),
                   [&](uint8_t c) { return regionOf[c]; });
    return regions;
}

// The mean colour of each class's pixels, named where it is exactly a stone of the table.
std::vector<StoneColour> meanColours(const RgbImage& picture, const std::vector<uint8_t>& classes,
                                     std::size_t classCount) {
    std::vector<std::array<uint64_t, 4>> sums(classCount, {0, 0, 0, 0});
    for (std::size_t i = 0; i < classes.size(); ++i) {
        auto& sum = sums[classes[i]];
        for (int c = 0; c < 3; ++c) sum[c] += picture.data[3 * i + c];
        ++sum[3];
    }
    std::vector<StoneColour> means(classCount);
    for (std::size_t k = 0; k < classCount; ++k) {
        uint64_t n = std::max<uint64_t>(sums[k][3], 1);
        uint8_t rgb[3];
        for (int c = 0; c < 3; ++c) rgb[c] = static_cast<uint8_t>((sums[k][c] + n / 2) / n);
        means[k] = {rgb[0], rgb[1], rgb[2], tableName(rgb[0], rgb[1], rgb[2])};
    }
    return means;
}

// Darkest first, as the black-and-white summary lists black before white.
std::vector<uint8_t> orderByLightness(const std::vector<StoneColour>& colours) {
    auto lightness = [&](int k) {
        const StoneColour& c = colours[k];
        return 299 * c.red + 587 * c.green + 114 * c.blue;
    };
    std::vector<int> order(colours.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return lightness(a) < lightness(b); });
    std::vector<uint8_t> rank(colours.size());
    for (std::size_t r = 0; r < order.size(); ++r) rank[order[r]] = static_cast<uint8_t>(r);
    return rank;
}

ColourRegions quantizedRegions(const RgbImage& picture, int count) {
    Magick::Image image = imageOfPixels(picture.width, picture.height, picture.data.data());
    image.quantizeColors(static_cast<unsigned>(count));
    image.quantizeColorSpace(perceptualSpace);
    image.quantizeDither(false);  // the library dithers unless told not to
    image.quantize();
    std::size_t entries = image.colorMapSize();
    if (entries == 0 || entries > 255) throw std::runtime_error("no colour map");
    std::vector<uint8_t> identity(entries);
    std::iota(identity.begin(), identity.end(), 0);
    std::vector<uint8_t> classes;
    if (!readClasses(image, identity, classes)) throw std::runtime_error("no colour map");
    std::vector<StoneColour> means = meanColours(picture, classes, entries);
    std::vector<uint8_t> rank = orderByLightness(means);
    std::vector<StoneColour> ordered(entries);
    for (std::size_t k = 0; k < entries; ++k) ordered[rank[k]] = means[k];
    for (uint8_t& c : classes) c = rank[c];
    return gatherRegions(picture, classes, ordered);
}

// The colour map places each distinct colour once; pixels follow their colour.
ColourRegions mappedRegions(const RgbImage& picture, const std::vector<StoneColour>& palette,
                            int count) {
    DistinctColours distinct = distinctColours(picture);
    Magick::Image image = imageOfDistinct(distinct);
    image.colorSpace(perceptualSpace);
    std::vector<Perceptual> paletteValues = perceptualValues(palette);
    std::vector<StoneColour> stones = palette;
    if (count > 0 && count < static_cast<int>(palette.size())) {
        std::vector<Perceptual> means;
        std::vector<double> weights;
        perceptualHistogram(image, distinct.pixels, means, weights);
        std::vector<int> chosen = choosePaletteColours(means, weights, paletteValues, count);
        stones.clear();
        std::vector<Perceptual> chosenValues;
        for (int k : chosen) {
            stones.push_back(palette[k]);
            chosenValues.push_back(paletteValues[k]);
        }
        paletteValues = chosenValues;
    }
    // The map image is converted as the picture was: the library compares raw values.
    Magick::Image stoneImage = imageOfColours(stones);
    stoneImage.colorSpace(perceptualSpace);
    image.map(stoneImage, false);
    std::size_t entries = image.colorMapSize();
    if (entries == 0) throw std::runtime_error("no colour map");
    std::vector<uint8_t> stoneOfEntry(entries);
    for (std::size_t e = 0; e < entries; ++e)
        stoneOfEntry[e] = static_cast<uint8_t>(
            nearest(perceptualOf(image.colorMap(static_cast<unsigned>(e))), paletteValues));
    std::vector<uint8_t> stoneOfColour;
    if (!readClasses(image, stoneOfEntry, stoneOfColour)) throw std::runtime_error("no colour map");
    std::vector<uint8_t> classes(picture.data.size() / 3);
    for (std::size_t i = 0; i < classes.size(); ++i)
        classes[i] = stoneOfColour[placeOf(distinct, rgbAt(picture, i))];
    return gatherRegions(picture, classes, stones);
}

}  // namespace

std::optional<ColourRegions> reduceColours(const RgbImage& picture, const ColourRequest& request) {
    initImageLibrary();
    try {
        if (!request.palette.empty()) return mappedRegions(picture, request.palette, request.count);
        return quantizedRegions(picture, request.count);
    } catch (const std::bad_alloc&) {
        throw;  // memory that ran out is the program's to report, as anywhere else
    } catch (const Magick::ErrorResourceLimit&) {
        throw std::bad_alloc();  // the picture's size was accepted: memory ran out
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
