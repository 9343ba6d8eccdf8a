// The thread's current OpenGL context across GLX (GLUT windows) and EGL (the
// headless context), and handing the thread from one to the other.
#include "window/currentContext.h"

#include <EGL/egl.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <unistd.h>

#include <cmath>
#include <initializer_list>

const void* currentGlContext() {
    if (EGLContext context = eglGetCurrentContext(); context != EGL_NO_CONTEXT) return context;
    return glXGetCurrentContext();
}

void releaseGlxContext() {
    if (glXGetCurrentContext() != nullptr) glXMakeCurrent(glXGetCurrentDisplay(), None, nullptr);
}

void releaseEglContext() {
    if (eglGetCurrentContext() != EGL_NO_CONTEXT) {
        eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
}

void markCurrentWindowWithProcessId() {
    Display* display = glXGetCurrentDisplay();
    GLXDrawable window = glXGetCurrentDrawable();
    if (display == nullptr || window == None) return;
    long pid = static_cast<long>(getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
}

namespace {

// The pixel value of a grey in the visual's own layout of red, green and blue,
// rounded from a float, halves to even, as Mesa rounds the clear colour: the
// server's grey and the drawn ground are the same.
unsigned long greyPixel(const Visual& visual, double grey) {
    unsigned long pixel = 0;
    for (unsigned long mask : {visual.red_mask, visual.green_mask, visual.blue_mask}) {
        if (mask == 0) continue;
        int shift = 0;
        while (((mask >> shift) & 1UL) == 0) ++shift;
        const unsigned long top = mask >> shift;
        const long level = std::lrint(static_cast<float>(grey) * static_cast<float>(top));
        pixel |= (static_cast<unsigned long>(level) << shift) & mask;
    }
    return pixel;
}

}  // namespace

void groundCurrentWindow(double grey) {
    Display* display = glXGetCurrentDisplay();
    GLXDrawable window = glXGetCurrentDrawable();
    if (display == nullptr || window == None) return;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.visual == nullptr)
        return;
    XSetWindowBackground(display, window, greyPixel(*attributes.visual, grey));
    // freeglut maps the window as it makes it, and the black of the screen beneath
    // shows until the server has both requests: sent now, not at the event loop's
    // first read, which comes only once the pavement is laid.
    XClearWindow(display, window);
    XFlush(display);
}

void showCurrentWindowDrawing() {
    if (Display* display = glXGetCurrentDisplay()) XFlush(display);
}
