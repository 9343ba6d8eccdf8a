// Which OpenGL context the thread holds, whether a GLUT window's (GLX) or the
// headless one (EGL), and letting it go. Kept apart from the program's records:
// the GLX header brings X11's own "Region" with it.
#pragma once

// The current context, or null; only compared, never used as a handle.
const void* currentGlContext();

// A thread can hold a GLX or an EGL context, not one of each: these release
// the current one of a kind, if any, so that the other kind can be made current.
void releaseGlxContext();
void releaseEglContext();

// Sets _NET_WM_PID on the window of the current GLX context, as window managers
// expect of a client (they use it to end a program that stopped answering).
void markCurrentWindowWithProcessId();

// Has the X server fill the current GLX window with this grey wherever it shows
// the window before the program has drawn it: from its mapping, and wherever it is
// uncovered or grown until the program draws it again. Without it the server
// leaves what lay beneath, black on a bare X server, for the whole time the
// pavement is laid.
void groundCurrentWindow(double grey);
// Sends what was drawn into the current GLX window to the X server now: outside the
// event loop nothing else would.
void showCurrentWindowDrawing();
