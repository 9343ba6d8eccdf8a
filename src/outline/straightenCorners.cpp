// Placeholder until this stage is built.
#include "outline/straightenCorners.h"
void straightenCorners(Mosaic&) {}
void straightenRegion(Region&, const RgbImage&) {}
