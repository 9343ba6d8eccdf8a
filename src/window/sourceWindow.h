// The "Source image" window: the picture pixel for pixel at the bottom-left
// corner on a grey ground, or zoomed and panned as the pavement window is.
#pragma once

#include "image/Image.h"

// The picture the window shows (null: none). A global because GLUT's display
// callbacks take no arguments; main owns the picture.
extern const RgbImage* sourceImage;

void displaySource();
// Draws the window as displaySource does, unreported: its first frame, before the
// event loop begins.
void drawSourceWindow();
void drawSourceImage();
