// Resampling through GraphicsMagick's resize with its triangle filter, band by band.
#include "image/resample.h"

#include <stdexcept>

#include "image/libraryBands.h"

int resampleFactorFor(float stoneSize) {
    for (int factor = 1; factor < maxResampleFactor; ++factor)
        if (stoneSize * static_cast<float>(factor) >= finestStoneWithoutResampling) return factor;
    return maxResampleFactor;
}

namespace {

std::optional<RgbImage> applyToPicture(const RgbImage& picture, const BandOperation& operation) {
    try {
        BytePlane out =
            applyInBands({picture.data.data(), picture.width, picture.height, "RGB"}, operation);
        return RgbImage{out.width, out.height, std::move(out.data)};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<RgbImage> resamplePicture(const RgbImage& picture, int factor) {
    if (factor == 1) return picture;
    BandOperation operation;
    operation.factor = factor;
    // Upward the triangle filter reaches one pixel each side; one more for rounding.
    operation.context = 2;
    operation.apply = [factor](Magick::Image& band) {
        Magick::Geometry size(band.columns() * factor, band.rows() * factor);
        size.aspect(true);  // exactly this size
        band.resize(size, Magick::TriangleFilter, 1.0);
    };
    return applyToPicture(picture, operation);
}

std::optional<RgbImage> repeatPixels(const RgbImage& picture, int factor) {
    if (factor == 1) return picture;
    BandOperation operation;
    operation.factor = factor;
    operation.context = 0;  // a pixel's copies are its own
    operation.apply = [factor](Magick::Image& band) {
        Magick::Geometry size(band.columns() * factor, band.rows() * factor);
        size.aspect(true);
        band.sample(size);
    };
    return applyToPicture(picture, operation);
}
