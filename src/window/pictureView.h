// The view both windows show of the picture: which picture point sits at a
// window's centre and how many window pixels a picture pixel takes. Plain
// arithmetic, no OpenGL: the windows' size at opening, fitting, zooming about a
// point, panning, and keeping the view across a resize.
#pragma once

#include "geometry/Box2d.h"
#include "geometry/PixelSize.h"

// Window coordinates are window pixels from the drawing area's bottom-left corner,
// y up, as the picture's own.
struct View {
    double centreX = 0.0;  // the picture point at the window's centre
    double centreY = 0.0;
    double scale = 1.0;  // window pixels a picture pixel
};

// The drawing area both windows open with: the picture's own size when it fits
// within usable, otherwise the largest of the same aspect that does.
PixelSize openingSize(PixelSize picture, PixelSize usable);
bool fitsWithin(PixelSize picture, PixelSize usable);

// The scale at which the whole picture just fits the window.
double fitScale(PixelSize picture, PixelSize window);
// The whole picture, centred.
View fitView(PixelSize picture, PixelSize window);
// One picture pixel a window pixel, about the same centre.
View oneToOne(const View& view, PixelSize picture);

// Zoomed by factor, the picture point under window point (x, y) staying there.
View zoomAbout(const View& view, PixelSize picture, PixelSize window, double factor, double x,
               double y);
// The picture moved by (dx, dy) window pixels, as a hand dragging it.
View panBy(const View& view, PixelSize picture, double dx, double dy);
// The window went from before to after: the same centre, the scale refitted by
// as much as the fit of the whole picture changed.
View resizeView(const View& view, PixelSize picture, PixelSize before, PixelSize after);

// How far one can zoom: out to a quarter of the fit, in to a picture pixel over
// 64 window pixels (or the fit, for a tiny picture in a large window).
double smallestScale(PixelSize picture, PixelSize window);
double largestScale(PixelSize picture, PixelSize window);

// Where things land: a picture point in window coordinates and back.
double windowX(const View& view, PixelSize window, double pictureX);
double windowY(const View& view, PixelSize window, double pictureY);
double pictureX(const View& view, PixelSize window, double windowX);
double pictureY(const View& view, PixelSize window, double windowY);
// The part of the picture plane the window shows, in picture pixels (it may reach past
// the picture).
Box2d visibleRect(const View& view, PixelSize window);

// At exactly rasterScale window pixels a raster pixel, the view moved by less than a
// pixel so that the picture's origin falls on a whole window pixel: each raster
// pixel then covers one window pixel, sampled at its centre, as crisp as itself.
View alignedToPixels(View view, PixelSize window, double rasterScale);

// The raster level that shows a view's scale: the k whose 2^k window pixels a
// picture pixel is nearest the scale, so that a level's raster is never shrunk or
// enlarged by more than the square root of two, which plain linear filtering shows
// without losing a joint.
int levelForScale(double scale);
