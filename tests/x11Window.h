// Test helpers for the program's windows under X: find a window by its title,
// read back its drawing area, close it the way a window manager does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Xlib's own names; its header stays out of the test files (its macros clash).
struct _XDisplay;
using XDisplay = _XDisplay;
using XWindow = unsigned long;

// A virtual display of the test process's own, started on first use (DISPLAY is set
// to it, so the programs the test starts show their windows there), or null when
// none could be started. Xlib errors are recorded, not fatal.
XDisplay* openTestDisplay();
void closeTestDisplay(XDisplay* display);

// A mapped top-level window of process pid (its _NET_WM_PID) with this exact
// title, or 0. Other tests may show windows of the same title on the display at
// the same time: pass the child's pid unless nothing else can be running.
constexpr long anyProcess = -1;
XWindow findWindowByTitle(XDisplay* display, const std::string& title, long pid = anyProcess);
// The same, asked again until the window appears or 20 seconds have passed.
XWindow waitForWindow(XDisplay* display, const std::string& title, long pid);

struct WindowCapture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // top row first, 3 bytes a pixel
};
// The window's drawing area as it is on screen now; empty when it cannot be read.
WindowCapture captureWindow(XDisplay* display, XWindow window);

// What a window manager would do: puts the window at (x, y) on the screen, above
// its siblings. freeglut asks for (-1, -1), a pixel off the screen, where XGetImage
// refuses to read the window.
void placeWindow(XDisplay* display, XWindow window, int x, int y);

// Asks the window's program to draw it again (an Expose event for all of it), as
// the window system does when a window is uncovered.
void exposeWindow(XDisplay* display, XWindow window);

// Changes the size of the window's drawing area, as a user dragging its border.
void resizeWindow(XDisplay* display, XWindow window, int width, int height);

// Where the window's drawing area lies on the screen, from its top-left corner.
struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};
WindowGeometry windowGeometry(XDisplay* display, XWindow window);

// Input sent to the window itself, as the X server would deliver it, whatever
// other window might lie over it on the shared test display. Coordinates are in
// the window, from its top-left corner.
// A key by its X name: "0", "equal", "minus", "Right"; with Ctrl held if asked.
void sendKey(XDisplay* display, XWindow window, const std::string& keyName,
             bool withControl = false);
// One notch of the wheel, away from the user (zoom in) or towards.
void sendWheel(XDisplay* display, XWindow window, int x, int y, bool away = true);
// The left button pressed at (x0, y0), the pointer moved in steps to (x1, y1), released.
void sendDrag(XDisplay* display, XWindow window, int x0, int y0, int x1, int y1, int steps = 4);

// The WM_DELETE_WINDOW message a window manager sends when the user closes a window.
void sendDeleteWindow(XDisplay* display, XWindow window);
