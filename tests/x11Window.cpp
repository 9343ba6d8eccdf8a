// Finding, reading and closing the program's windows under X for the
// end-to-end tests. No window manager runs under Xvfb, so the tests do its part.
#include "x11Window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// A window may vanish between finding and reading it (the program exits);
// Xlib's default handler would end the test program for that.
int recordError(Display*, XErrorEvent*) {
    // Xlib ignores this value. What matters is that the handler returns, so the failed call can
    // report its zero or null result to the caller below.
    return 0;
}

std::string windowTitle(Display* display, Window window) {
    // A window without a name gives an empty title. The string is copied first because Xlib
    // allocated the name and XFree must release it.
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
    // For format 32, Xlib hands the items over as C longs, even where a long has 64 bits, so the
    // value is read through a long pointer. A property that is absent or of another type still
    // returns Success, so format and count are checked too; -1 then means no known process.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32 && count == 1) {
        pid = *reinterpret_cast<long*>(data);
    }
    // Freed outside the check above, since Xlib may allocate a buffer even when it holds no items.
    if (data != nullptr) XFree(data);
    return pid;
}

bool isViewable(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

}  // namespace

namespace {

// A virtual display for this test process alone: every window test runs as a
// process of its own under ctest, so windows of tests run side by side never meet,
// nor cover the screen areas another test counts on. It ends with the process, or
// with its parent should the test be killed.
class PrivateDisplay {
public:
    PrivateDisplay() {
        int ends[2];
        if (pipe(ends) != 0) return;
        server_ = fork();
        if (server_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            dup2(ends[1], 3);
            int null = open("/dev/null", O_RDWR);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1920x1200x24", "-nolisten",
                   "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ends[1]);
        // The server writes its display number once it accepts connections, then a
        // line break in a write of its own. It ends itself should that second write
        // find the pipe closed, so the pipe stays open until the line is whole.
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool whole = false;
        while (server_ > 0 && !whole) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{ends[0], POLLIN, 0};
            char c = 0;
            if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) != 1 ||
                read(ends[0], &c, 1) != 1)
                break;
            if (c == '\n')
                whole = true;
            else
                number.push_back(c);
        }
        if (whole && !number.empty()) {
            name_ = ":" + number;
            setenv("DISPLAY", name_.c_str(), 1);
        }
        close(ends[0]);
    }
    ~PrivateDisplay() {
        if (server_ <= 0) return;
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
    }
    bool started() const { return !name_.empty(); }

private:
    pid_t server_ = -1;
    std::string name_;
};

}  // namespace

XDisplay* openTestDisplay() {
    static PrivateDisplay ownDisplay;
    if (!ownDisplay.started()) return nullptr;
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

// Looks only at direct children of the root: with no window manager, top-level windows are not
// wrapped in frames. The server lists them bottom to top, so of several matches the lowest in the
// stack is returned, and 0 if there is none. Unmapped windows are passed over because they cannot
// be captured.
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
    // The server refuses this for a window that is unmapped or partly off the screen, so callers
    // place it wholly on the screen first. A refusal gives a null image here and leaves the
    // capture's rgb empty.
    XImage* image =
        XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr) return capture;
    capture.width = attributes.width;
    capture.height = attributes.height;
    capture.rgb.reserve(3 * capture.width * capture.height);
    // Rows run from the top and each pixel takes three bytes, the same layout as the pictures the
    // tests compare with.
    for (int y = 0; y < capture.height; ++y) {
        for (int x = 0; x < capture.width; ++x) {
            // For example, pixel 0x0A141E becomes the bytes 10, 20, 30.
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
    // XSync waits until the server has handled the requests, not until the program has redrawn, so
    // callers still have to poll the contents.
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

WindowGeometry windowGeometry(XDisplay* display, XWindow window) {
    WindowGeometry geometry;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) return geometry;
    Window child = 0;
    // The window's own attributes give its position relative to its parent; translating its origin
    // gives root coordinates whatever the parent is.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &geometry.x,
                          &geometry.y, &child);
    geometry.width = attributes.width;
    geometry.height = attributes.height;
    return geometry;
}

namespace {

// An event of the pointer or the keyboard, filled as the server fills one it delivers.
template <typename Event>
void fillCommon(Display* display, Window window, Event& event, int x, int y) {
    event.display = display;
    event.window = window;
    event.root = DefaultRootWindow(display);
    event.subwindow = None;
    event.time = CurrentTime;
    event.x = x;
    event.y = y;
    event.same_screen = True;
}

void sendButton(Display* display, Window window, int type, unsigned int button, int x, int y,
                unsigned int state) {
    XEvent event{};
    event.xbutton.type = type;
    fillCommon(display, window, event.xbutton, x, y);
    event.xbutton.button = button;
    event.xbutton.state = state;
    // The mask selects the clients that asked for this kind of event; with propagation on, it
    // climbs to the ancestors if none did on this window.
    XSendEvent(display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
               &event);
}

}  // namespace

void sendKey(XDisplay* display, XWindow window, const std::string& keyName, bool withControl) {
    const KeySym symbol = XStringToKeysym(keyName.c_str());
    for (int type : {KeyPress, KeyRelease}) {
        XEvent event{};
        event.xkey.type = type;
        fillCommon(display, window, event.xkey, 1, 1);
        event.xkey.keycode = XKeysymToKeycode(display, symbol);
        event.xkey.state = withControl ? ControlMask : 0;
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    XSync(display, False);
}

void sendWheel(XDisplay* display, XWindow window, int x, int y, bool away) {
    // Core X has no wheel event: a notch is a press and release of button 4 (away from the user)
    // or 5 (towards).
    const unsigned int button = away ? Button4 : Button5;
    sendButton(display, window, ButtonPress, button, x, y, 0);
    // The state of a release still includes the button being released. Shifting Button4Mask by one
    // for button 5 gives Button5Mask.
    sendButton(display, window, ButtonRelease, button, x, y, Button4Mask << (button - Button4));
    XSync(display, False);
}

void sendDrag(XDisplay* display, XWindow window, int x0, int y0, int x1, int y1, int steps) {
    sendButton(display, window, ButtonPress, Button1, x0, y0, 0);
    // Starts at 1 because the press already marks the starting point. Multiplying before dividing
    // makes the last step land exactly on the end: from 10 to 40 in 4 steps gives 17, 25, 32, 40.
    // With zero steps there is no motion and no division.
    for (int step = 1; step <= steps; ++step) {
        XEvent event{};
        event.xmotion.type = MotionNotify;
        fillCommon(display, window, event.xmotion, x0 + (x1 - x0) * step / steps,
                   y0 + (y1 - y0) * step / steps);
        event.xmotion.state = Button1Mask;
        XSendEvent(display, window, True, Button1MotionMask | PointerMotionMask, &event);
    }
    sendButton(display, window, ButtonRelease, Button1, x1, y1, Button1Mask);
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
    // An empty event mask sends the message to the client that created the window, whatever events
    // it selected. The program then closes by its own path, which a forced destroy would bypass.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

XWindow waitForWindow(XDisplay* display, const std::string& title, long pid) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        // Zero is never a valid window id, so it serves as "not yet" here and as the timeout
        // result after about 20 seconds.
        if (XWindow window = findWindowByTitle(display, title, pid)) return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}
