// Placeholder until this stage is built.
#include "app/runChecks.h"
void checkOutputPaths(const Options&) {}
void checkStoneCount(const RgbImage&, float) {}
const char* cannotWriteMessage(const std::string&) { return "Erro ao gravar\n"; }
void attachProgress(Mosaic&) {}
