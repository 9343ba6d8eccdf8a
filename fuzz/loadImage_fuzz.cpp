// Fuzz target: arbitrary bytes handed to the picture reader, raster or drawing (SVG,
// gzip'd SVG, PDF). It must answer with a picture or a failure class, never crash,
// and a picture must be well formed.
// The imaging library may never run a program or open a file or URL: here such a
// request aborts, so the input that made it is kept as a crash.
// Memory is held to the reader's own estimate: the header check refuses what would
// need more than memoryCeiling, as the program does under a memory limit, and the
// fuzzer runs with a malloc and RSS limit just above it (scripts/run-tests.sh), so
// that a file whose decoding takes more than its header promised is a finding.
#include <cstdint>
#include <cstdlib>

#include "image/imageLibrary.h"
#include "image/loadImage.h"

namespace {

constexpr int64_t memoryCeiling = 192LL << 20;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initImageLibrary(LibraryAccess::abort);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadResult result = readImageBytes(data, size, [](const PictureHeader& header) {
        return header.readingBytes <= memoryCeiling;
    });
    if (result.failure != LoadFailure::none) return 0;
    const RgbImage& image = result.image;
    bool wellFormed = image.width > 0 && image.height > 0 && image.width % 4 == 0 &&
                      image.width <= maxImageSide && image.height <= maxImageSide &&
                      image.data.size() == 3 * pixelIndex(image.width, 0, image.height);
    if (!wellFormed) std::abort();
    return 0;
}
