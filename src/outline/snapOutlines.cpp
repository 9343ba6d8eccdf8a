// Placeholder until this stage is built.
#include "outline/snapOutlines.h"
void snapOutlines(Mosaic&) {}
void snapRegionToEdges(Region&, const RgbImage&, const FloatImage&) {}
