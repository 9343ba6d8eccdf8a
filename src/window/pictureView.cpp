// The view's arithmetic: the windows' opening size, fit, zoom about a point, pan
// and resize, with the view kept where some of the picture stays in sight.
#include "window/pictureView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The window's centre stays over the picture, however far one pans or zooms out:
// some of it is always in sight, and a drag at any view moves it.
View keptOverPicture(View view, PixelSize picture) {
    view.centreX = std::clamp(view.centreX, 0.0, static_cast<double>(picture.width));
    view.centreY = std::clamp(view.centreY, 0.0, static_cast<double>(picture.height));
    return view;
}

double clampedScale(double scale, PixelSize picture, PixelSize window) {
    return std::clamp(scale, smallestScale(picture, window), largestScale(picture, window));
}

}  // namespace

bool fitsWithin(PixelSize picture, PixelSize usable) {
    return picture.width <= usable.width && picture.height <= usable.height;
}

PixelSize openingSize(PixelSize picture, PixelSize usable) {
    if (fitsWithin(picture, usable)) return picture;
    // In integers, so that a side the area limits is the area's side exactly.
    const int64_t w = picture.width, h = picture.height;
    const int64_t uw = std::max<int64_t>(usable.width, 1), uh = std::max<int64_t>(usable.height, 1);
    const PixelSize size = uw * h <= uh * w ? PixelSize{uw, h * uw / w} : PixelSize{w * uh / h, uh};
    return {std::max<int64_t>(size.width, 1), std::max<int64_t>(size.height, 1)};
}

double fitScale(PixelSize picture, PixelSize window) {
    return std::min(static_cast<double>(window.width) / picture.width,
                    static_cast<double>(window.height) / picture.height);
}

View fitView(PixelSize picture, PixelSize window) {
    return {picture.width / 2.0, picture.height / 2.0, fitScale(picture, window)};
}

View oneToOne(const View& view, PixelSize picture) {
    return keptOverPicture({view.centreX, view.centreY, 1.0}, picture);
}

double smallestScale(PixelSize picture, PixelSize window) {
    return fitScale(picture, window) / 4.0;
}

double largestScale(PixelSize picture, PixelSize window) {
    return std::max(64.0, fitScale(picture, window));
}

View zoomAbout(const View& view, PixelSize picture, PixelSize window, double factor, double x,
               double y) {
    const double scale = clampedScale(view.scale * factor, picture, window);
    const double px = pictureX(view, window, x), py = pictureY(view, window, y);
    // The point under (x, y) before is under it after: px = centre + (x - W/2) / scale.
    View zoomed{px - (x - window.width / 2.0) / scale, py - (y - window.height / 2.0) / scale,
                scale};
    return keptOverPicture(zoomed, picture);
}

View panBy(const View& view, PixelSize picture, double dx, double dy) {
    return keptOverPicture(
        {view.centreX - dx / view.scale, view.centreY - dy / view.scale, view.scale}, picture);
}

View resizeView(const View& view, PixelSize picture, PixelSize before, PixelSize after) {
    if (before.width <= 0 || before.height <= 0 || after.width <= 0 || after.height <= 0)
        return view;
    const double ratio = fitScale(picture, after) / fitScale(picture, before);
    return {view.centreX, view.centreY, clampedScale(view.scale * ratio, picture, after)};
}

double windowX(const View& view, PixelSize window, double x) {
    return (x - view.centreX) * view.scale + window.width / 2.0;
}

double windowY(const View& view, PixelSize window, double y) {
    return (y - view.centreY) * view.scale + window.height / 2.0;
}

double pictureX(const View& view, PixelSize window, double x) {
    return view.centreX + (x - window.width / 2.0) / view.scale;
}

double pictureY(const View& view, PixelSize window, double y) {
    return view.centreY + (y - window.height / 2.0) / view.scale;
}

Box2d visibleRect(const View& view, PixelSize window) {
    return {pictureX(view, window, 0.0), pictureY(view, window, 0.0),
            pictureX(view, window, window.width), pictureY(view, window, window.height)};
}

View alignedToPixels(View view, PixelSize window, double rasterScale) {
    if (view.scale != rasterScale) return view;
    const double x = windowX(view, window, 0.0), y = windowY(view, window, 0.0);
    view.centreX += (x - std::round(x)) / view.scale;
    view.centreY += (y - std::round(y)) / view.scale;
    return view;
}

int levelForScale(double scale) {
    return static_cast<int>(std::lround(std::log2(scale)));
}
