// The "Portuguese pavement" window's drawing: the finished regions as polygons in
// their stones' colours on a grey ground, redrawn whole at every call.
#include "display/displayPavement.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <span>

#include "display/groundColour.h"

namespace {

// The label render may have left its off-screen framebuffer bound and its own
// viewport set: the pavement goes to the window, over all of it.
void targetWindow() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    glViewport(0, 0, glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
}

// One unit a picture pixel, origin at the bottom-left corner, as the label render.
void pictureProjection(const Mosaic& mosaic) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, mosaic.width, 0, mosaic.height, -5, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void drawPolygon(std::span<const Point2> points) {
    glBegin(GL_POLYGON);
    for (Point2 point : points) glVertex2f(point.x, point.y);
    glEnd();
}

}  // namespace

const Mosaic* activeMosaic = nullptr;

void displayPavement() {
    const Mosaic* mosaic = activeMosaic;
    if (mosaic == nullptr) return;
    targetWindow();
    const auto grey = static_cast<float>(groundGrey);
    glClearColor(grey, grey, grey, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The label render leaves the depth test on; stones are drawn in index order instead.
    glDisable(GL_DEPTH_TEST);
    pictureProjection(*mosaic);
    for (int32_t i = 0; i < mosaic->stoneCount; ++i) {
        const StoneColour& colour = stoneColour(*mosaic, i);
        glColor3ub(colour.red, colour.green, colour.blue);
        drawPolygon(regionPoints(*mosaic, i));
    }
    glutSwapBuffers();
}
