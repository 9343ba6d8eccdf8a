// Cutting the picture into colour regions for a colour pavement; a failure of the
// reduction is refused with its message.
#include "app/reduceToColours.h"

#include "app/fatalError.h"

std::optional<ColourRegions> reduceToColours(const RgbImage& picture,
                                             const ColourRequest& request) {
    if (!wantsColours(request)) return std::nullopt;
    std::optional<ColourRegions> regions = reduceColours(picture, request);
    if (!regions) throw Refusal{"Erro na reducao das cores da imagem\n"};
    return regions;
}
