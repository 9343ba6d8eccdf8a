// Placeholder until this stage is built.
#include "layout/renderLabels.h"
void renderLabelsCpu(Mosaic&, bool) {}
