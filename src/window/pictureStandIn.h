// What the pavement window shows while its stones are still being drawn: the
// source picture, scaled, so that the window has something to show the moment it
// is mapped.
#pragma once

#include "image/Image.h"
#include "window/pictureView.h"

// Draws the picture (at most a few million of its pixels, sampled) over the part of
// the window from (x0, y0) to (x1, y1), in window pixels from the bottom-left
// corner, in the current window's context. The texture is made at the first call
// and kept: call it for one window only.
void drawPictureStandIn(const RgbImage& picture, PixelSize window, double x0, double y0, double x1,
                        double y1);
