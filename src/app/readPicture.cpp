// Reading the input picture for the program: the plan is made and checked as soon
// as the header gives the picture's size.
#include "app/readPicture.h"

#include <cassert>
#include <new>
#include <optional>
#include <utility>

#include "app/drawingSize.h"
#include "image/loadImage.h"
#include "image/reduceColours.h"

RgbImage readPicture(const Options& options, RunPlan& plan) {
    std::optional<Refusal> refusal;
    // Called from inside the decoders: it says no rather than throw through them.
    const HeaderCheck check = [&](PictureHeader& header) {
        Options run = options;
        refusal = sizeDrawingForRun(run, header);
        if (refusal) return false;
        plan = planRun(run, header.width, header.height);
        refusal = planRefusal(plan, header);
        return !refusal;
    };
    const AlphaHandling alpha =
        wantsColours(options.colours) ? AlphaHandling::overWhite : AlphaHandling::drop;
    LoadResult result = readImageFile(options.picture, check, alpha);
    if (result.failure == LoadFailure::refused && refusal) throw *refusal;
    if (result.failure == LoadFailure::outOfMemory) throw std::bad_alloc();
    if (result.failure != LoadFailure::none) throw Refusal{loadFailureMessage(result.failure)};
    assert(result.image.width == plan.width && result.image.height == plan.height);
    return std::move(result.image);
}
