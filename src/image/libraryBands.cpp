// Bands of rows through the imaging library, from pixels in memory only: the library
// is handed bytes, never a file or a colour name.
#include "image/libraryBands.h"

#include <algorithm>
#include <cstring>

#include "image/imageLibrary.h"

namespace {

// A band's output pixels: about a million, 8 MB in the library.
constexpr int64_t bandPixels = 1 << 20;

}  // namespace

BytePlane applyInBands(const PixelRows& in, const BandOperation& operation) {
    initImageLibrary();
    const int32_t width = in.width, height = in.height;
    const char* map = in.map;
    const int k = operation.factor;
    const std::size_t channels = std::strlen(map);
    BytePlane out{width * k, height * k, {}};
    out.data.resize(static_cast<std::size_t>(out.width) * out.height * channels);
    const int64_t rowPixels = static_cast<int64_t>(out.width) * k;
    const int bandRows = static_cast<int>(std::max<int64_t>(1, bandPixels / rowPixels));
    const std::size_t inRowBytes = static_cast<std::size_t>(width) * channels;
    const std::size_t outRowBytes = static_cast<std::size_t>(out.width) * channels;
    for (int first = 0; first < height; first += bandRows) {
        const int count = std::min(bandRows, height - first);
        const int top = std::max(0, first - operation.context);
        const int bottom = std::min(height, first + count + operation.context);
        Magick::Image band(static_cast<unsigned>(width), static_cast<unsigned>(bottom - top), map,
                           Magick::CharPixel, in.data + top * inRowBytes);
        band.quiet(true);
        operation.apply(band);
        // The band's own rows, without the context read around them.
        band.write(0, (first - top) * k, static_cast<unsigned>(out.width),
                   static_cast<unsigned>(count * k), map, Magick::CharPixel,
                   out.data.data() + static_cast<std::size_t>(first) * k * outRowBytes);
    }
    return out;
}
