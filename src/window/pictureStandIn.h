// What the pavement window shows while its stones are still being drawn: the
// source picture, scaled, so that the window has something to show the moment it
// is mapped.
#pragma once

#include "image/Image.h"
#include "window/pictureView.h"

// The picture's texture in one window's context, made when first drawn and kept.
struct PictureStandIn {
    unsigned texture = 0;  // a GLuint; none yet
    const RgbImage* picture = nullptr;
};

// Draws the picture (at most a few million of its pixels, sampled) over the part of
// the window from (x0, y0) to (x1, y1), in window pixels from the bottom-left
// corner, in the current window's context, whose stand-in is standIn.
void drawPictureStandIn(PictureStandIn& standIn, const RgbImage& picture, PixelSize window,
                        double x0, double y0, double x1, double y1);
