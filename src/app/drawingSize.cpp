// A drawing has no pixels to count stones on: the run chooses them, so that the
// outlines under the stones are as fine as the stones need and no finer.
#include "app/drawingSize.h"

#include <cmath>

#include "image/readDrawing.h"
#include "layout/stoneSizing.h"

std::optional<Refusal> sizeDrawingForRun(Options& options, PictureHeader& header) {
    if (!header.scalable) {
        // Told a drawing by the parser, and no longer one: the file changed meanwhile.
        if (options.widthFromPicture) return Refusal{drawingWidthMessage(), 2};
        return std::nullopt;
    }
    if (options.widthFromPicture) {
        if (!header.widthMetres || !(*header.widthMetres > 0.0))
            return Refusal{drawingWidthMessage(), 2};
        options.pavementWidth = *header.widthMetres;
    }
    if (options.pavementWidth && options.stoneSpacing) {
        // Rounded up to a width of whole 4 pixels: the spacing stays at least whole.
        const double stones = *options.pavementWidth / *options.stoneSpacing;
        sizeDrawing(header, 4.0 * std::ceil(stones * wholeStoneSpacing / 4.0));
        // Too large a drawing is told by the stone count and the memory, in the plan.
        return std::nullopt;
    }
    sizeDrawing(header, header.drawnWidth);
    if (LoadFailure f = pictureSizeProblem(header.width, header.height); f != LoadFailure::none)
        return Refusal{loadFailureMessage(f)};
    return std::nullopt;
}
