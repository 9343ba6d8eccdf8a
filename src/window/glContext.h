// OpenGL contexts, made in one place: GLUT windows for the interactive program,
// an EGL surfaceless context (Mesa) for headless runs and tests.
#pragma once

#include <string>

#include "image/Image.h"
#include "layout/Mosaic.h"

// GLUT set-up shared by both windows: RGB, double-buffered, with depth; the size
// of the picture when it fits the screen, else the largest of its aspect that does.
// Sets up the view both windows share. False, with nothing set up, when there is no
// display to open them on (freeglut would end the process in English).
bool initWindowSystem(int* argc, char** argv, int width, int height);
// Creates the "Source image" window showing picture, which must outlive it.
void createSourceWindow(const RgbImage& picture);
// Creates the "Portuguese pavement" window with displayPavement, which makes its
// context current, and returns its GLUT id. For a pavement of many stones the
// source picture shows in it until they are drawn.
int createPavementWindow(int64_t stones = 0);

// Makes a headless OpenGL (compatibility profile) context current; false when
// none can be made. Idempotent.
bool createHeadlessContext();

// GL_RENDERER of the current context, "" when none is current.
std::string currentRendererName();
// True for software rasterisers (llvmpipe, softpipe, swrast).
bool isSoftwareRenderer(const std::string& rendererName);

enum class BackendChoice { automatic, gl, cpu };

// The renderer chosen, or why the one asked for cannot render (problem, a message
// for the user ending in a line break; "" when it can).
struct RendererChoice {
    LabelRenderer renderer = LabelRenderer::cpu;
    std::string problem;
};
// auto: OpenGL on a hardware-accelerated current context, the CPU otherwise.
RendererChoice chooseRenderer(BackendChoice choice, bool haveContext);
// Makes current the context the label render would use and chooses the renderer:
// in the windowed program the pavement window's, created here for a pavement of
// that many stones (it shows as it is made, drawn only once the event loop runs);
// otherwise a headless one, only when OpenGL was asked for. A problem when OpenGL
// is chosen but cannot render a picture of this size.
RendererChoice openLabelRenderer(BackendChoice choice, bool inPavementWindow, int64_t stones,
                                 int width, int height);
