// Placeholder until this stage is built.
#include "outline/cleanOutline.h"
void cleanOutline(Region&, const RgbImage&, float) {}
