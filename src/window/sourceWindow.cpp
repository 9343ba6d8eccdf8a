// The "Source image" window: the picture as read, pixel for pixel and unscaled,
// at the bottom-left corner on a grey ground; zoomed or panned, the same view as
// the pavement window, from textures of the picture.
#include "window/sourceWindow.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <vector>

#include "output/groundColour.h"
#include "window/displayPavement.h"
#include "window/frameTimes.h"
#include "window/textureDrawing.h"

const RgbImage* sourceImage = nullptr;

namespace {

// The picture in pieces no texture is too small for, in the source window's own
// context.
struct PicturePiece {
    GLuint texture = 0;
    int x = 0, y = 0, width = 0, height = 0;  // pixels of the picture at its level, y up
};

// The picture at 2^level its size (level 0 or below) as textures.
struct PictureLevel {
    int level = 0;
    RgbImage image;  // kept to make the next coarser level from
    std::vector<PicturePiece> pieces;
};

// Each pixel the mean of the 2 x 2 it replaces; an odd last row or column stands alone.
RgbImage halved(const RgbImage& image) {
    RgbImage half{(image.width + 1) / 2, (image.height + 1) / 2, {}};
    half.data.resize(3 * static_cast<std::size_t>(half.width) * half.height);
    for (int y = 0; y < half.height; ++y) {
        const int y0 = 2 * y, y1 = std::min(2 * y + 1, image.height - 1);
        for (int x = 0; x < half.width; ++x) {
            const int x0 = 2 * x, x1 = std::min(2 * x + 1, image.width - 1);
            for (int c = 0; c < 3; ++c) {
                auto at = [&](int col, int row) {
                    return image.data[3 * (static_cast<std::size_t>(row) * image.width + col) + c];
                };
                const int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
                half.data[3 * (static_cast<std::size_t>(y) * half.width + x) + c] =
                    static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
    return half;
}

std::vector<PicturePiece> upload(const RgbImage& image, bool sharpPixels) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    const int side = std::clamp(static_cast<int>(largest), 64, 4096);
    std::vector<PicturePiece> pieces;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // a coarser level's rows may be of any width
    glPixelStorei(GL_UNPACK_ROW_LENGTH, image.width);
    for (int y = 0; y < image.height; y += side) {
        for (int x = 0; x < image.width; x += side) {
            PicturePiece piece{0, x, y, std::min(side, image.width - x),
                               std::min(side, image.height - y)};
            // Zoomed in, the picture's pixels show as the squares they are. A level is
            // never shrunk by more than the square root of two: linear, no mipmaps.
            piece.texture = newLinearTexture();
            if (sharpPixels) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glPixelStorei(GL_UNPACK_SKIP_PIXELS, x);
            glPixelStorei(GL_UNPACK_SKIP_ROWS, y);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, piece.width, piece.height, 0, GL_RGB,
                         GL_UNSIGNED_BYTE, image.data.data());
            pieces.push_back(piece);
        }
    }
    // Back to the defaults the unscaled drawing relies on.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return pieces;
}

// The levels made so far, finest first; a coarser one is made from the one before.
const PictureLevel& pictureLevel(const RgbImage& picture, int level) {
    static std::vector<PictureLevel> levels;
    if (levels.empty()) levels.push_back({0, {}, upload(picture, true)});
    while (levels.back().level > level) {
        const int coarser = levels.back().level - 1;
        RgbImage image = halved(coarser == -1 ? picture : levels.back().image);
        std::vector<PicturePiece> pieces = upload(image, false);
        levels.push_back({coarser, std::move(image), std::move(pieces)});
    }
    return levels[static_cast<std::size_t>(-level)];
}

void drawPictureView(const RgbImage& picture, const View& wanted, PixelSize window) {
    const PixelSize size{picture.width, picture.height};
    const int level =
        std::clamp(levelForScale(wanted.scale), levelForScale(smallestScale(size, window)), 0);
    const PictureLevel& shown = pictureLevel(picture, level);
    const View view = alignedToPixels(wanted, window, 1.0);
    const double toPicture = std::ldexp(1.0, -level);  // picture pixels a level pixel
    startTexturedDrawing(window);
    for (const PicturePiece& piece : shown.pieces) {
        // A coarser level's last pixel may reach past the picture's edge: it stops there.
        const double right = std::min<double>(picture.width, (piece.x + piece.width) * toPicture);
        const double top = std::min<double>(picture.height, (piece.y + piece.height) * toPicture);
        const double s1 = (right / toPicture - piece.x) / piece.width;
        const double t1 = (top / toPicture - piece.y) / piece.height;
        const double x0 = windowX(view, window, piece.x * toPicture);
        const double x1 = windowX(view, window, right);
        const double y0 = windowY(view, window, piece.y * toPicture);
        const double y1 = windowY(view, window, top);
        glBindTexture(GL_TEXTURE_2D, piece.texture);
        glBegin(GL_QUADS);
        glTexCoord2d(0, 0);
        glVertex2d(x0, y0);
        glTexCoord2d(s1, 0);
        glVertex2d(x1, y0);
        glTexCoord2d(s1, t1);
        glVertex2d(x1, y1);
        glTexCoord2d(0, t1);
        glVertex2d(x0, y1);
        glEnd();
    }
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace

void displaySource() {
    FrameTimer timer;
    drawSourceWindow();
    timer.report("source");
}

void drawSourceWindow() {
    const PixelSize window{glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT)};
    glViewport(0, 0, window.width, window.height);
    const auto grey = static_cast<float>(groundGrey);
    glClearColor(grey, grey, grey, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (sharedView.asOpened) {
        drawSourceImage();
    } else {
        drawPictureView(*sourceImage, viewShownIn(window), window);
    }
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
