// Placeholder until this stage is built.
#include "app/sourceWindow.h"
RgbImage* sourceImage = nullptr;
FloatImage* edgeDistance = nullptr;
void displaySource() {}
void drawSourceImage() {}
