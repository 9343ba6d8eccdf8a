// Finding, reading and closing the program's windows under X for the
// end-to-end tests. No window manager runs under Xvfb, so the tests do its part.
#include "x11Window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

namespace {

// A window may vanish between finding and reading it (the program exits);
// Xlib's default handler would end the test program for that.
int recordError(Display*, XErrorEvent*) {
    return 0;
}

std::string windowTitle(Display* display, Window window) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) == 0 || name == nullptr) return {};
    std::string title(name);
    XFree(name);
    return title;
}

long windowPid(Display* display, Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32 && count == 1) {
        pid = *reinterpret_cast<long*>(data);
    }
    if (data != nullptr) XFree(data);
    return pid;
}

bool isViewable(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

}  // namespace

XDisplay* openTestDisplay() {
    XSetErrorHandler(recordError);
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr)) return display;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return nullptr;
}

void closeTestDisplay(XDisplay* display) {
    if (display != nullptr) XCloseDisplay(display);
}

XWindow findWindowByTitle(XDisplay* display, const std::string& title, long pid) {
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count) == 0) return 0;
    XWindow found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        if (windowTitle(display, children[i]) == title &&
            (pid == anyProcess || windowPid(display, children[i]) == pid) &&
            isViewable(display, children[i])) {
            found = children[i];
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

WindowCapture captureWindow(XDisplay* display, XWindow window) {
    WindowCapture capture;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) return capture;
    XImage* image =
        XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr) return capture;
    capture.width = attributes.width;
    capture.height = attributes.height;
    capture.rgb.reserve(3 * capture.width * capture.height);
    for (int y = 0; y < capture.height; ++y) {
        for (int x = 0; x < capture.width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            // A 24-bit TrueColor visual, as Xvfb gives: 8 bits a channel.
            capture.rgb.push_back(static_cast<uint8_t>((pixel & image->red_mask) >> 16));
            capture.rgb.push_back(static_cast<uint8_t>((pixel & image->green_mask) >> 8));
            capture.rgb.push_back(static_cast<uint8_t>(pixel & image->blue_mask));
        }
    }
    XDestroyImage(image);
    return capture;
}

void placeWindow(XDisplay* display, XWindow window, int x, int y) {
    XMoveWindow(display, window, x, y);
    XRaiseWindow(display, window);
    XSync(display, False);
}

void exposeWindow(XDisplay* display, XWindow window) {
    // Clearing an area of zero size clears the whole window; with exposures on, the
    // server sends Expose.
    XClearArea(display, window, 0, 0, 0, 0, True);
    XSync(display, False);
}

void resizeWindow(XDisplay* display, XWindow window, int width, int height) {
    XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display, False);
}

void sendDeleteWindow(XDisplay* display, XWindow window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

XWindow waitForWindow(XDisplay* display, const std::string& title, long pid) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (XWindow window = findWindowByTitle(display, title, pid)) return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}
