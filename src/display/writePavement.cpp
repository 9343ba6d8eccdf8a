// Placeholder until this stage is built.
#include "display/writePavement.h"
PavementFormat formatForPath(const std::string&) { return PavementFormat::unknown; }
bool writePavement(const Mosaic&, const std::string&, double) { return false; }
std::string outputPathProblem(const std::string&) { return ""; }
