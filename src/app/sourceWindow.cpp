// The "Source image" window: the picture as read, pixel for pixel and unscaled,
// at the bottom-left corner on a grey ground.
#include "app/sourceWindow.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include "display/groundColour.h"

const RgbImage* sourceImage = nullptr;

void displaySource() {
    const auto grey = static_cast<float>(groundGrey);
    glClearColor(grey, grey, grey, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    drawSourceImage();
    glutSwapBuffers();
}

void drawSourceImage() {
    // Only the raster position (0, 0) goes through the projection: it must land on
    // the viewport's bottom-left corner, whatever the window's height.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0.0, sourceImage->width, 0.0, sourceImage->height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRasterPos2f(0.0f, 0.0f);
    // Rows are stored bottom row first, the order glDrawPixels lays them out, and
    // every row is a multiple of 4 bytes wide, so the default alignment of 4 fits.
    glDrawPixels(sourceImage->width, sourceImage->height, GL_RGB, GL_UNSIGNED_BYTE,
                 sourceImage->data.data());
}
