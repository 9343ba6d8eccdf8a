// The GLUT callbacks that change the shared view: each turns GLUT's event into
// window coordinates, asks the view's arithmetic for the new view and has both
// windows drawn again.
#include "window/viewControls.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <array>
#include <cmath>
#include <utility>

#include "window/displayPavement.h"
#include "window/frameTimes.h"

namespace {

// Esc, as the keyboard sends it.
constexpr unsigned char escapeKey = 27;
// Ctrl+Q and Ctrl+W: X turns a letter held with Ctrl into its control character,
// and GLUT hands that on.
constexpr unsigned char controlQ = 'q' & 0x1f;
constexpr unsigned char controlW = 'w' & 0x1f;

// A wheel notch, a + or a -: two of them double the size.
const double zoomStep = std::sqrt(2.0);
// An arrow key moves the view by this share of the window.
constexpr double arrowShare = 0.125;

struct WindowState {
    int id = 0;
    PixelSize size;
};
// The program's two windows; the size is the last one GLUT reported.
std::array<WindowState, 2> windows;

struct Drag {
    bool active = false;
    int x = 0, y = 0;  // GLUT's coordinates of the last motion seen
};
Drag drag;

std::function<void()> saveAction;
std::function<void()> endAction;

// freeglut calls it for each window it takes down, once the program is to end.
void windowClosing() {
    if (endAction) endAction();
}

WindowState& current() {
    const int id = glutGetWindow();
    for (WindowState& window : windows) {
        if (window.id == id) return window;
    }
    return windows[0];
}

PixelSize currentSize() {
    return {glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT)};
}

// The first zoom or pan takes over from the windows as they opened: one picture pixel
// a window pixel, the picture's bottom-left corner at the window's, as the source
// window shows it. After 0, it takes over from the fit of the window it is made in.
View& viewToChange() {
    const PixelSize window = currentSize();
    if (sharedView.asOpened) {
        sharedView.view = {window.width / 2.0, window.height / 2.0, 1.0};
        sharedView.asOpened = false;
    } else if (sharedView.fitted) {
        sharedView.view = fitView(sharedView.picture, window);
    }
    sharedView.fitted = false;
    return sharedView.view;
}

void redrawBoth() {
    for (const WindowState& window : windows) {
        if (window.id != 0) glutPostWindowRedisplay(window.id);
    }
}

void changeView(const View& view) {
    sharedView.view = view;
    noteInputEvent();
    redrawBoth();
}

// GLUT counts from the top-left corner; the view from the bottom-left, at pixel centres.
double windowYOf(int glutY) {
    return currentSize().height - glutY - 0.5;
}

void zoomAboutPoint(double factor, double x, double y) {
    const View& view = viewToChange();
    changeView(zoomAbout(view, sharedView.picture, currentSize(), factor, x, y));
}

void zoomAboutCentre(double factor) {
    const PixelSize window = currentSize();
    zoomAboutPoint(factor, window.width / 2.0, window.height / 2.0);
}

void pan(double dx, double dy) {
    const View& view = viewToChange();
    changeView(panBy(view, sharedView.picture, dx, dy));
}

// ---- GLUT callbacks ----------------------------------------------------------

void keyPressed(unsigned char key, int, int) {
    switch (key) {
        case '+':
        case '=':
            zoomAboutCentre(zoomStep);
            break;
        case '-':
        case '_':
            zoomAboutCentre(1.0 / zoomStep);
            break;
        case '0':
            viewToChange();
            changeView(fitView(sharedView.picture, currentSize()));
            sharedView.fitted = true;
            break;
        case '1':
            changeView(oneToOne(viewToChange(), sharedView.picture));
            break;
        case 's':
        case 'S':
            if (saveAction) saveAction();
            break;
        case 'q':
        case 'Q':
        case escapeKey:
        case controlQ:
        case controlW:
            // The loop ends the way a closed window ends it: freeglut takes the
            // windows down and exits with status 0, since the program asked it to
            // end the process when a window is closed.
            windowClosing();
            glutLeaveMainLoop();
            break;
        default:
            break;
    }
}

// The arrows move the view over the picture, as scroll bars do: right shows what
// lies to the right.
void specialKeyPressed(int key, int, int) {
    const PixelSize window = currentSize();
    const double stepX = arrowShare * window.width, stepY = arrowShare * window.height;
    switch (key) {
        case GLUT_KEY_LEFT:
            pan(stepX, 0.0);
            break;
        case GLUT_KEY_RIGHT:
            pan(-stepX, 0.0);
            break;
        case GLUT_KEY_UP:
            pan(0.0, -stepY);
            break;
        case GLUT_KEY_DOWN:
            pan(0.0, stepY);
            break;
        default:
            break;
    }
}

void buttonChanged(int button, int state, int x, int y) {
    if (button != GLUT_LEFT_BUTTON) return;
    drag = {state == GLUT_DOWN, x, y};
}

// The picture follows the hand: a drag to the right moves it to the right.
void mouseDragged(int x, int y) {
    if (!drag.active) return;
    const int dx = x - drag.x, dy = y - drag.y;
    drag.x = x;
    drag.y = y;
    if (dx != 0 || dy != 0) pan(dx, -dy);
}

void wheelTurned(int wheel, int direction, int x, int y) {
    if (wheel != 0 || direction == 0) return;
    zoomAboutPoint(std::pow(zoomStep, direction), x + 0.5, windowYOf(y));
}

// Replaces GLUT's own, which only sets the viewport; the display callbacks set it too.
void windowResized(int width, int height) {
    glViewport(0, 0, width, height);
    WindowState& window = current();
    const PixelSize before = window.size, after{width, height};
    window.size = after;
    if (sharedView.asOpened) return;  // as it opened, each window keeps its own layout
    if (sharedView.fitted) return;    // each window is fitted to whatever size it has
    if (before.width == after.width && before.height == after.height) return;
    sharedView.view = resizeView(sharedView.view, sharedView.picture, before, after);
    redrawBoth();
}

}  // namespace

void setSaveAction(std::function<void()> save) {
    saveAction = std::move(save);
}

void setEndAction(std::function<void()> end) {
    endAction = std::move(end);
}

void attachViewControls() {
    WindowState& free = windows[0].id == 0 ? windows[0] : windows[1];
    free = {glutGetWindow(), sharedView.opening};
    glutKeyboardFunc(keyPressed);
    glutSpecialFunc(specialKeyPressed);
    glutMouseFunc(buttonChanged);
    glutMotionFunc(mouseDragged);
    glutMouseWheelFunc(wheelTurned);
    glutReshapeFunc(windowResized);
    glutCloseFunc(windowClosing);
}
