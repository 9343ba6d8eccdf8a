// The source picture as one texture in the pavement window's context: every
// step-th pixel, few enough to be sampled and uploaded in a few milliseconds
// whatever the picture's size.
#include "window/pictureStandIn.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

#include "window/textureDrawing.h"

namespace {

// The stand-in's largest side: sharp enough for a window of a screen's size.
constexpr int standInSide = 2048;

GLuint uploadSampled(const RgbImage& picture) {
    const int step =
        std::max(1, (std::max(picture.width, picture.height) + standInSide - 1) / standInSide);
    const int width = (picture.width + step - 1) / step;
    const int height = (picture.height + step - 1) / step;
    std::vector<uint8_t> sampled(3 * static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t from = 3 * pixelIndex(picture.width, x * step, y * step);
            const std::size_t to = 3 * (static_cast<std::size_t>(y) * width + x);
            std::copy_n(picture.data.begin() + static_cast<std::ptrdiff_t>(from), 3,
                        sampled.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
    const GLuint texture = newLinearTexture();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Rows bottom row first, as the texture's t runs.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 sampled.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return texture;
}

}  // namespace

void drawPictureStandIn(PictureStandIn& standIn, const RgbImage& picture, PixelSize window,
                        double x0, double y0, double x1, double y1) {
    if (standIn.picture != &picture) {
        if (standIn.texture != 0) glDeleteTextures(1, &standIn.texture);
        standIn = {uploadSampled(picture), &picture};
    }
    startTexturedDrawing(window);
    glBindTexture(GL_TEXTURE_2D, standIn.texture);
    glBegin(GL_QUADS);
    glTexCoord2d(0, 0);
    glVertex2d(x0, y0);
    glTexCoord2d(1, 0);
    glVertex2d(x1, y0);
    glTexCoord2d(1, 1);
    glVertex2d(x1, y1);
    glTexCoord2d(0, 1);
    glVertex2d(x0, y1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}
