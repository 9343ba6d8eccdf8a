// Reading the input picture for the program: the loader's failures and a picture
// the mosaic cannot take end the program with their message.
#include "app/readPicture.h"

#include <utility>

#include "app/runChecks.h"
#include "image/fatalError.h"
#include "image/loadImage.h"

RgbImage readPicture(const std::string& path, float stoneSize) {
    LoadResult result = readImageFile(
        path, [&](int32_t width, int32_t height) { checkStoneCount(width, height, stoneSize); });
    if (result.failure != LoadFailure::none) fatalError(loadFailureMessage(result.failure));
    return std::move(result.image);
}
