// Reading the input picture for the program: the loader's failures and a picture
// the mosaic cannot take end the program with their message.
#include "app/readPicture.h"

#include <utility>

#include "app/chooseStoneSize.h"
#include "app/fatalError.h"
#include "app/runChecks.h"
#include "image/loadImage.h"

RgbImage readPicture(const Options& options) {
    std::string refusal;
    const HeaderCheck check = [&](int32_t width, int32_t height) {
        double stoneSize = headerStoneSize(options, width);
        refusal = stoneSizeRangeProblem(options, stoneSize);
        // Stones finer than half a pixel are laid on the picture resampled.
        const int factor = headerResampleFactor(options, width);
        if (refusal.empty()) refusal = resampledSizeProblem(width, height, factor);
        if (refusal.empty())
            refusal = stoneCountProblem(width * factor, height * factor,
                                        static_cast<float>(stoneSize) * static_cast<float>(factor));
        return refusal.empty();
    };
    const AlphaHandling alpha =
        wantsColours(options.colours) ? AlphaHandling::overWhite : AlphaHandling::drop;
    LoadResult result = readImageFile(options.picture, check, alpha);
    if (result.failure == LoadFailure::refused) fatalError(refusal);
    if (result.failure != LoadFailure::none) fatalError(loadFailureMessage(result.failure));
    return std::move(result.image);
}
