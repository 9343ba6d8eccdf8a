// Placeholder until this stage is built.
#include "layout/renderLabels.h"
void renderLabelsGl(Mosaic&, bool) {}
void drawStone(const Stone&, float, bool) {}
