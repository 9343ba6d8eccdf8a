// OpenGL contexts, made in one place: the two GLUT windows of the interactive
// program, and an EGL surfaceless context (Mesa) for headless runs and tests.
// Also decides who renders the label image on the context at hand.
#include "window/glContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/freeglut.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "layout/renderLabels.h"
#include "output/groundColour.h"
#include "window/currentContext.h"
#include "window/displayPavement.h"
#include "window/sourceWindow.h"
#include "window/viewControls.h"
#include "window/windowPlaces.h"

// ---- GLUT windows ----------------------------------------------------------

namespace {

// Where the windows open (GLUT's coordinates, from the screen's top-left corner);
// unset, the window system's choice.
std::optional<WindowPlaces> windowPlaces;

// Room a window manager's frame takes around a window: a title bar and borders.
// The frame's true size is known only once a window is shown.
constexpr int frameWidth = 8, frameHeight = 48;

struct UsableScreen {
    ScreenArea usable;
    PixelSize frame;  // none without a window manager
};

// The part of the screen that windows may cover: what the window manager says is
// free of panels and docks, less room for a frame; without a window manager (a
// bare X server), the whole screen.
UsableScreen usableArea(Display* display) {
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    ScreenArea area{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    auto cardinals = [&](const char* name, std::vector<long>& values) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        values.clear();
        // An atom nobody has named yet: no such property either.
        const Atom property = XInternAtom(display, name, True);
        if (property == None) return false;
        if (XGetWindowProperty(display, root, property, 0, 64, False, AnyPropertyType, &type,
                               &format, &count, &after, &data) == Success &&
            data != nullptr && format == 32) {
            const auto* longs = reinterpret_cast<const long*>(data);
            values.assign(longs, longs + count);
        }
        if (data != nullptr) XFree(data);
        return !values.empty();
    };
    std::vector<long> values;
    if (!cardinals("_NET_SUPPORTING_WM_CHECK", values)) return {area, {}};
    std::vector<long> desktop;
    const std::size_t index = cardinals("_NET_CURRENT_DESKTOP", desktop) ? desktop[0] : 0;
    if (cardinals("_NET_WORKAREA", values) && values.size() >= 4 * (index + 1)) {
        const long* work = values.data() + 4 * index;
        if (work[2] > 0 && work[3] > 0) {
            area = {static_cast<int>(work[0]), static_cast<int>(work[1]), static_cast<int>(work[2]),
                    static_cast<int>(work[3])};
        }
    }
    area.width = std::max(1, area.width - frameWidth);
    area.height = std::max(1, area.height - frameHeight);
    return {area, {frameWidth, frameHeight}};
}

// Both windows open at the picture's size when it fits the usable area, as the
// one-argument program always has; otherwise at the largest size of the same
// aspect that fits, both showing the whole picture. They are placed apart as far
// as the screen allows (window/windowPlaces.h).
void chooseWindows(const UsableScreen& screen, int width, int height) {
    const PixelSize picture{width, height};
    const PixelSize area{screen.usable.width, screen.usable.height};
    const PixelSize opening = openingSize(picture, area);
    const bool fits = fitsWithin(picture, area);
    sharedView = {picture, opening, fitView(picture, opening), fits, false};
    glutInitWindowSize(opening.width, opening.height);
    windowPlaces = placeWindows(screen.usable, opening, screen.frame);
}

// The next window GLUT creates opens at its place, when one was chosen.
void placeNextWindow(ScreenPoint WindowPlaces::*window) {
    if (!windowPlaces) return;
    const ScreenPoint corner = (*windowPlaces).*window;
    glutInitWindowPosition(corner.x, corner.y);
}

}  // namespace

bool initWindowSystem(int* argc, char** argv, int width, int height) {
    // freeglut ends the process in English with status 1 when there is no display;
    // a user who ran it without one gets the program's own message instead.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    const UsableScreen screen = usableArea(display);
    // One thread holds one current context at a time: GLX cannot take over while
    // the headless EGL context is current.
    releaseEglContext();

    glutInit(argc, argv);
    // Closed only now: an X server that resets when its last client leaves (Xvfb
    // does) would refuse freeglut's connection during the reset.
    XCloseDisplay(display);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    chooseWindows(screen, width, height);
    // Closing either window ends the program with status 0 (freeglut's default, stated).
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_EXIT);
    return true;
}

void createSourceWindow(const RgbImage& picture) {
    sourceImage = &picture;
    placeNextWindow(&WindowPlaces::source);
    glutCreateWindow("Source image");
    glutDisplayFunc(displaySource);
    attachViewControls();
    groundCurrentWindow(groundGrey);
    // Shown at once: the event loop begins only once the pavement is laid.
    drawSourceWindow();
    markCurrentWindowWithProcessId();
    showCurrentWindowDrawing();
}

int createPavementWindow(int64_t stones) {
    placeNextWindow(&WindowPlaces::pavement);
    int window = glutCreateWindow("Portuguese pavement");
    glutDisplayFunc(displayPavement);
    attachViewControls();
    groundCurrentWindow(groundGrey);
    // The picture stands in until the pavement is laid, seconds at a million stones.
    if (pictureStandsInFor(stones)) showPictureInPavementWindow();
    // Named as the program's window only once it shows something.
    markCurrentWindowWithProcessId();
    showCurrentWindowDrawing();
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
        // A headless run writes its files and nothing else: no shader cache under the
        // home folder. Set before the driver loads, while no other thread runs; a
        // user's own setting stands.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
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

RendererChoice openLabelRenderer(BackendChoice choice, bool inPavementWindow, int64_t stones,
                                 int width, int height) {
    RendererChoice renderer;
    if (inPavementWindow) {
        createPavementWindow(stones);
        renderer = chooseRenderer(choice, true);
    } else if (choice == BackendChoice::gl) {
        renderer = chooseRenderer(choice, createHeadlessContext());
    }
    // Otherwise, without windows, the CPU renderer and no driver: the probe of the
    // automatic choice would load Mesa (tens of MB), write a shader cache under the home
    // folder and read the user's driver settings, for a run that asked for files only.
    // The CPU renderer is the exact one every fixed-seed file is made by.
    if (renderer.problem.empty() && renderer.renderer == LabelRenderer::gl)
        renderer.problem = labelTargetProblem(width, height);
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

RendererChoice chooseRenderer(BackendChoice choice, bool haveContext) {
    switch (choice) {
        case BackendChoice::cpu:
            return {LabelRenderer::cpu, ""};
        case BackendChoice::gl:
            if (!haveContext)
                return {LabelRenderer::gl, "Nao foi possivel criar um contexto OpenGL.\n"};
            return {LabelRenderer::gl, ""};
        case BackendChoice::automatic:
            break;
    }
    // A software rasteriser is far slower than the exact CPU renderer.
    if (haveContext && !isSoftwareRenderer(currentRendererName())) return {LabelRenderer::gl, ""};
    return {LabelRenderer::cpu, ""};
}
