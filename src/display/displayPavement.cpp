// Placeholder until this stage is built.
#include "display/displayPavement.h"
void displayPavement() {}
bool stoneIsWhite(const Mosaic&, int) { return false; }
