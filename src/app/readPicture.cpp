// Reading the input picture for the program: the loader's failures and a picture
// the mosaic cannot take end the program with their message.
#include "app/readPicture.h"

#include <utility>

#include "app/chooseStoneSize.h"
#include "app/fatalError.h"
#include "app/memory.h"
#include "app/runChecks.h"
#include "image/loadImage.h"

RgbImage readPicture(const Options& options) {
    std::string refusal;
    const HeaderCheck check = [&](const PictureHeader& header) {
        double stoneSize = headerStoneSize(options, header.width);
        refusal = stoneSizeRangeProblem(options, stoneSize);
        // Stones finer than half a pixel, and real-units stones closer than the layout
        // keeps whole, are laid on the picture resampled.
        const int factor = headerResampleFactor(options, header.width);
        const auto size = static_cast<float>(stoneSize);
        // The count is the same on the resampled picture: it is told first.
        if (refusal.empty())
            refusal = stoneCountProblem(header.width * factor, header.height * factor,
                                        static_cast<float>(stoneSize) * static_cast<float>(factor));
        if (refusal.empty())
            refusal = resampledSizeProblem(options, header.width, header.height, factor, size);
        // The stages after the reader work on the resampled picture.
        PictureHeader working = header;
        working.width *= factor;
        working.height *= factor;
        if (refusal.empty()) {
            refusal = memoryProblemFor(options, working, stoneSize * factor);
            if (!refusal.empty())
                refusal += realScaleNote(options, header.width, header.height, factor, size);
        }
        return refusal.empty();
    };
    const AlphaHandling alpha =
        wantsColours(options.colours) ? AlphaHandling::overWhite : AlphaHandling::drop;
    LoadResult result = readImageFile(options.picture, check, alpha);
    if (result.failure == LoadFailure::refused) fatalError(refusal);
    if (result.failure == LoadFailure::outOfMemory) outOfMemory();
    if (result.failure != LoadFailure::none) fatalError(loadFailureMessage(result.failure));
    return std::move(result.image);
}
