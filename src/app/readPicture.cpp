// Reading the input picture for the program: the loader's failures and a picture
// the mosaic cannot take end the program with their message.
#include "app/readPicture.h"

#include <utility>

#include "app/fatalError.h"
#include "app/runChecks.h"
#include "image/loadImage.h"

RgbImage readPicture(const std::string& path, float stoneSize, const ColourRequest& colours) {
    std::string refusal;
    const HeaderCheck check = [&](int32_t width, int32_t height) {
        refusal = stoneCountProblem(width, height, stoneSize);
        return refusal.empty();
    };
    const AlphaHandling alpha =
        wantsColours(colours) ? AlphaHandling::overWhite : AlphaHandling::drop;
    LoadResult result = readImageFile(path, check, alpha);
    if (result.failure == LoadFailure::refused) fatalError(refusal);
    if (result.failure != LoadFailure::none) fatalError(loadFailureMessage(result.failure));
    return std::move(result.image);
}
