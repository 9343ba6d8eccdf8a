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

// The pixel value of a grey in the visual's own layout of red, green and blue.
unsigned long greyPixel(const Visual& visual, double grey) {
    unsigned long pixel = 0;
    for (unsigned long mask : {visual.red_mask, visual.green_mask, visual.blue_mask}) {
        if (mask == 0) continue;
        int shift = 0;
        while (((mask >> shift) & 1UL) == 0) ++shift;
        const unsigned long top = mask >> shift;
        pixel |=
            (static_cast<unsigned long>(std::lround(grey * static_cast<double>(top))) << shift) &
            mask;
    }
    return pixel;
}

}  // namespace

void groundCurrentWindowUntilDrawn(double grey) {
    Display* display = glXGetCurrentDisplay();
    GLXDrawable window = glXGetCurrentDrawable();
    if (display == nullptr || window == None) return;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.visual == nullptr)
        return;
    XSetWindowBackground(display, window, greyPixel(*attributes.visual, grey));
    // The window may be mapped already (freeglut maps it as it makes it).
    XClearWindow(display, window);
}

void stopGroundingCurrentWindow() {
    Display* display = glXGetCurrentDisplay();
    GLXDrawable window = glXGetCurrentDrawable();
    if (display == nullptr || window == None) return;
    // None again: an uncovered window keeps what it showed until it is drawn anew.
    XSetWindowBackgroundPixmap(display, window, None);
}
