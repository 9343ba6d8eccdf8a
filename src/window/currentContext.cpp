// The thread's current OpenGL context across GLX (GLUT windows) and EGL (the
// headless context), and handing the thread from one to the other.
#include "window/currentContext.h"

#include <EGL/egl.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <unistd.h>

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
