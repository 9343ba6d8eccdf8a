// OpenGL contexts, made in one place: the two GLUT windows of the interactive
// program, and an EGL surfaceless context (Mesa) for headless runs and tests.
// Also decides who renders the label image on the context at hand.
#include "app/glContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/freeglut.h>
#include <X11/Xlib.h>

#include <cstring>

#include "app/currentContext.h"
#include "app/fatalError.h"
#include "app/sourceWindow.h"
#include "display/displayPavement.h"
#include "layout/renderLabels.h"

// ---- GLUT windows ----------------------------------------------------------

void initWindowSystem(int* argc, char** argv, int width, int height) {
    // freeglut ends the process in English with status 1 when there is no display;
    // a user who ran it without one gets our own message instead.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        fatalError(
            "Nenhuma tela disponivel para abrir as janelas. "
            "Use -o ARQUIVO para gravar o pavimento num arquivo.\n");
    }
    // One thread holds one current context at a time: GLX cannot take over while
    // the headless EGL context is current.
    releaseEglContext();

    glutInit(argc, argv);
    // Closed only now: an X server that resets when its last client leaves (Xvfb
    // does) would refuse freeglut's connection during the reset.
    XCloseDisplay(display);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(width, height);
    // Closing either window ends the program with status 0 (freeglut's default, stated).
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_EXIT);
}

void createSourceWindow(const RgbImage& picture) {
    sourceImage = &picture;
    glutCreateWindow("Source image");
    glutDisplayFunc(displaySource);
    markCurrentWindowWithProcessId();
}

int createPavementWindow() {
    int window = glutCreateWindow("Portuguese pavement");
    glutDisplayFunc(displayPavement);
    markCurrentWindowWithProcessId();
    return window;
}

// ---- Headless EGL context --------------------------------------------------

namespace {

EGLDisplay surfacelessDisplay() {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) return EGL_NO_DISPLAY;
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) return EGL_NO_DISPLAY;
    if (eglInitialize(display, nullptr, nullptr) != EGL_TRUE) return EGL_NO_DISPLAY;
    return display;
}

// A compatibility-profile context: the label render draws in immediate mode.
EGLContext compatibilityContext(EGLDisplay display) {
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) return EGL_NO_CONTEXT;
    // The default surface type is a window, which the surfaceless platform has
    // not; its configs offer pbuffers. The render itself goes to a framebuffer object.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (eglChooseConfig(display, configAttributes, &config, 1, &configCount) != EGL_TRUE ||
        configCount < 1) {
        return EGL_NO_CONTEXT;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    return eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
}

}  // namespace

bool createHeadlessContext() {
    static int state = 0;  // 0: not tried, 1: made, -1: failed
    static EGLDisplay display = EGL_NO_DISPLAY;
    static EGLContext context = EGL_NO_CONTEXT;
    if (state == 0) {
        state = -1;
        display = surfacelessDisplay();
        if (display == EGL_NO_DISPLAY) return false;
        const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
        if (extensions == nullptr || !std::strstr(extensions, "EGL_KHR_surfaceless_context"))
            return false;
        context = compatibilityContext(display);
        if (context == EGL_NO_CONTEXT) return false;
        state = 1;
    }
    if (state < 0) return false;
    // Another context (a GLUT window's) may have been made current since, and
    // must be let go before EGL can take the thread.
    if (eglGetCurrentContext() == context) return true;
    releaseGlxContext();
    return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE;
}

// ---- Choosing the label renderer -------------------------------------------

LabelRenderer openLabelRenderer(BackendChoice choice, bool inPavementWindow, int width,
                                int height) {
    LabelRenderer renderer;
    if (inPavementWindow) {
        createPavementWindow();
        renderer = chooseRenderer(choice, true);
    } else {
        bool haveContext = choice != BackendChoice::cpu && createHeadlessContext();
        renderer = chooseRenderer(choice, haveContext);
    }
    if (renderer == LabelRenderer::gl) {
        std::string problem = labelTargetProblem(width, height);
        if (!problem.empty()) fatalError(problem);
    }
    return renderer;
}

std::string currentRendererName() {
    // glGetString answers null when no context is current.
    const GLubyte* name = glGetString(GL_RENDERER);
    return name == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(name));
}

bool isSoftwareRenderer(const std::string& rendererName) {
    for (const char* software : {"llvmpipe", "softpipe", "swrast"}) {
        if (rendererName.find(software) != std::string::npos) return true;
    }
    return false;
}

LabelRenderer chooseRenderer(BackendChoice choice, bool haveContext) {
    switch (choice) {
        case BackendChoice::cpu:
            return LabelRenderer::cpu;
        case BackendChoice::gl:
            if (!haveContext) fatalError("Nao foi possivel criar um contexto OpenGL.\n");
            return LabelRenderer::gl;
        case BackendChoice::automatic:
            break;
    }
    // A software rasteriser is far slower than the exact CPU renderer.
    if (haveContext && !isSoftwareRenderer(currentRendererName())) return LabelRenderer::gl;
    return LabelRenderer::cpu;
}
