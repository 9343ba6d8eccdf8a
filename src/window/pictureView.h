// The view both windows show of the picture: which picture point sits at a
// window's centre and how many window pixels a picture pixel takes. Plain
// arithmetic, no OpenGL: the windows' size at opening, fitting, zooming about a
// point, panning, and keeping the view across a resize.
#pragma once

// A size in whole pixels: a picture's, a window's drawing area, a screen's.
struct Extent {
    int width = 0;
    int height = 0;
};

// Window coordinates are window pixels from the drawing area's bottom-left corner,
// y up, as the picture's own.
struct View {
    double centreX = 0.0;  // the picture point at the window's centre
    double centreY = 0.0;
    double scale = 1.0;  // window pixels a picture pixel
};

// A rectangle in picture pixels, y up.
struct PictureRect {
    double left = 0.0, bottom = 0.0, right = 0.0, top = 0.0;
};

// The drawing area both windows open with: the picture's own size when it fits
// within usable, otherwise the largest of the same aspect that does.
Extent openingSize(Extent picture, Extent usable);
bool fitsWithin(Extent picture, Extent usable);

// The scale at which the whole picture just fits the window.
double fitScale(Extent picture, Extent window);
// The whole picture, centred.
View fitView(Extent picture, Extent window);
// One picture pixel a window pixel, about the same centre.
View oneToOne(const View& view, Extent picture);

// Zoomed by factor, the picture point under window point (x, y) staying there.
View zoomAbout(const View& view, Extent picture, Extent window, double factor, double x, double y);
// The picture moved by (dx, dy) window pixels, as a hand dragging it.
View panBy(const View& view, Extent picture, double dx, double dy);
// The window went from before to after: the same centre, the scale refitted by
// as much as the fit of the whole picture changed.
View resizeView(const View& view, Extent picture, Extent before, Extent after);

// How far one can zoom: out to a quarter of the fit, in to a picture pixel over
// 64 window pixels (or the fit, for a tiny picture in a large window).
double smallestScale(Extent picture, Extent window);
double largestScale(Extent picture, Extent window);

// Where things land: a picture point in window coordinates and back.
double windowX(const View& view, Extent window, double pictureX);
double windowY(const View& view, Extent window, double pictureY);
double pictureX(const View& view, Extent window, double windowX);
double pictureY(const View& view, Extent window, double windowY);
// The part of the picture plane the window shows (it may reach past the picture).
PictureRect visibleRect(const View& view, Extent window);

// At exactly rasterScale window pixels a raster pixel, the view moved by less than a
// pixel so that the picture's origin falls on a whole window pixel: each raster
// pixel then covers one window pixel, sampled at its centre, as crisp as itself.
View alignedToPixels(View view, Extent window, double rasterScale);

// The raster level that shows a view's scale: the k whose 2^k window pixels a
// picture pixel is nearest the scale, so that a level's raster is never shrunk or
// enlarged by more than the square root of two, which plain linear filtering shows
// without losing a joint.
int levelForScale(double scale);
