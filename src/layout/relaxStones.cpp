// Placeholder until this stage is built.
#include "layout/relaxStones.h"
void relaxStones(Mosaic&) {}
