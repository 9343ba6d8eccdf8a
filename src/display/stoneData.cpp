// Placeholder until this stage is built.
#include "display/stoneData.h"
double polygonArea(const Region&) { return 0; }
bool writeStonesCsv(const Mosaic&, const std::string&) { return false; }
void printStoneSummary(const Mosaic&, std::FILE*) {}
