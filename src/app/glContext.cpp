// Placeholder until this stage is built.
#include "app/glContext.h"
void initWindowSystem(int*, char**, int, int) {}
void createSourceWindow() {}
void createPavementWindow() {}
bool createHeadlessContext() { return false; }
std::string currentRendererName() { return ""; }
bool isSoftwareRenderer(const std::string&) { return true; }
LabelRenderer chooseRenderer(BackendChoice, bool) { return LabelRenderer::cpu; }
