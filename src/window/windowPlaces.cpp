// The two windows' places: the source window always at the usable area's top-left
// corner, where the eye starts; the pavement beside it, below it, or in the far
// corner.
#include "window/windowPlaces.h"

#include <algorithm>

WindowPlaces placeWindows(const ScreenArea& usable, PixelSize opening, PixelSize frame) {
    const ScreenPoint source{usable.x, usable.y};
    // The usable area already leaves room for one frame: two windows side by side
    // need room for the second's besides.
    if (2 * opening.width + frame.width <= usable.width)
        return {source, {static_cast<int>(usable.x + opening.width + frame.width), usable.y}};
    if (2 * opening.height + frame.height <= usable.height)
        return {source, {usable.x, static_cast<int>(usable.y + opening.height + frame.height)}};
    // They must overlap: in opposite corners, each overlap is as narrow as it can be.
    const int64_t spareWidth = std::max<int64_t>(0, usable.width - opening.width);
    const int64_t spareHeight = std::max<int64_t>(0, usable.height - opening.height);
    return {source,
            {static_cast<int>(usable.x + spareWidth), static_cast<int>(usable.y + spareHeight)}};
}
