// The "Portuguese pavement" window's drawing: the finished stones as polygons in
// their colours on a grey ground, redrawn whole at every call.
#include "display/displayPavement.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <span>

#include "display/drawPavement.h"

namespace {

// The label render may have left its off-screen framebuffer bound and its own
// viewport set: the pavement goes to the window, over all of it.
void targetWindow() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    glViewport(0, 0, glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
}

// One unit a picture pixel, origin at the bottom-left corner, as the label render.
void pictureProjection(const Pavement& pavement) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, pavement.width, 0, pavement.height, -5, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

struct WindowSink {
    void ground(double grey) {
        const auto level = static_cast<float>(grey);
        glClearColor(level, level, level, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void stone(std::span<const Point2> corners, const StoneColour& colour) {
        glColor3ub(colour.red, colour.green, colour.blue);
        glBegin(GL_POLYGON);
        for (Point2 point : corners) glVertex2f(point.x, point.y);
        glEnd();
    }
};

}  // namespace

const Pavement* activePavement = nullptr;

void displayPavement() {
    const Pavement* pavement = activePavement;
    if (pavement == nullptr) return;
    targetWindow();
    // The label render leaves the depth test on; stones are drawn in index order instead.
    glDisable(GL_DEPTH_TEST);
    pictureProjection(*pavement);
    WindowSink sink;
    drawPavement(*pavement, sink);
    glutSwapBuffers();
}
