// The "Source image" window: the picture pixel for pixel at the bottom-left
// corner on a grey ground. Holds the program's two pictures.
#pragma once

#include "image/Image.h"

extern RgbImage* sourceImage;
extern FloatImage* edgeDistance;

void displaySource();
void drawSourceImage();
