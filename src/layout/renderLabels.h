// The label image: every pixel takes the id of the stone whose distance shape
// is nearest (a generalised Voronoi diagram), ties to the lower id, nothing
// beyond the stones' reach (background 65535).
#pragma once

#include <string>

#include "layout/Mosaic.h"

// Fills mosaic.labels with the renderer the mosaic names.
void renderLabels(Mosaic& mosaic, LabelShape shape);

// The OpenGL render: draws in the current OpenGL context (the program's is the
// pavement window's or a headless one) into an off-screen framebuffer of the mosaic's
// size, which labelTargetProblem must have accepted in that context.
void renderLabelsGl(Mosaic& mosaic, LabelShape shape);
// Why the current context cannot render labels of this size ("" when it can): the
// picture exceeds its largest framebuffer, or the framebuffer cannot be completed.
std::string labelTargetProblem(int width, int height);
// Draws one stone's distance shape in its own frame (GL_MODELVIEW at its seed).
void drawStone(const Stone& stone, float height, LabelShape shape);

// The exact CPU render: the same labels with exact geometry instead of facets.
void renderLabelsCpu(Mosaic& mosaic, LabelShape shape);
