// The "Portuguese pavement" window's drawing. As the window opened, the stones are
// OpenGL polygons, exactly as the program has always drawn them, drawn once into
// an off-screen image of the window's size and copied at each redraw. Once the
// user zooms or pans, the window shows the pavement's cairo tiles as textures, at
// the level that keeps the stones sharp; coarser tiles stand in for the few not
// yet drawn, which threads of their own draw meanwhile. For many stones the source
// picture stands in for them from the moment the window is made, while they are
// laid, until the polygons or the coarsest tiles are all drawn: at a million stones
// that is seconds, and the window shows something all along and answers events
// from the moment the event loop runs.
#include "window/displayPavement.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "output/drawPavement.h"
#include "window/frameTimes.h"
#include "window/pictureStandIn.h"
#include "window/sourceWindow.h"
#include "window/textureDrawing.h"
#include "window/tileCache.h"

const Pavement* activePavement = nullptr;
SharedView sharedView;

View viewShownIn(PixelSize window) {
    return sharedView.fitted ? fitView(sharedView.picture, window) : sharedView.view;
}

namespace {

PixelSize currentWindowSize() {
    return {glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT)};
}

// The label render may have left its off-screen framebuffer bound and its own
// viewport set: the pavement goes to the window, over all of it.
void targetWindow(PixelSize window) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    glViewport(0, 0, window.width, window.height);
}

void clearToGround() {
    const auto level = static_cast<float>(groundGrey);
    glClearColor(level, level, level, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// ---- As opened: the stones as OpenGL polygons ------------------------------

// One unit a picture pixel, origin at the bottom-left corner, as the label render.
void pictureProjection(const Pavement& pavement) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, pavement.width, 0, pavement.height, -5, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The polygons gathered into arrays and sent in one call instead of a call a
// corner: the same primitives with the same corners and colours, so the same
// pixels, in a fraction of the time at a million stones. Only the stones the walk
// hands over from `from` on, up to before `to`, are gathered: a share of them.
struct PolygonArraySink {
    struct Rgb {
        GLubyte red, green, blue;
    };
    std::size_t from = 0, to = 0;
    std::size_t handed = 0;  // stones the walk handed over, gathered or not
    std::vector<Point2> corners;
    std::vector<Rgb> cornerColours;
    std::vector<GLint> firsts;
    std::vector<GLsizei> counts;

    void ground(double) {}
    void stone(std::span<const Point2> polygon, const StoneColour& colour) {
        const std::size_t index = handed++;
        if (index < from || index >= to) return;
        firsts.push_back(static_cast<GLint>(corners.size()));
        counts.push_back(static_cast<GLsizei>(polygon.size()));
        corners.insert(corners.end(), polygon.begin(), polygon.end());
        cornerColours.insert(cornerColours.end(), polygon.size(),
                             Rgb{colour.red, colour.green, colour.blue});
    }
    void draw() const {
        if (firsts.empty()) return;
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(2, GL_FLOAT, sizeof(Point2), corners.data());
        glColorPointer(3, GL_UNSIGNED_BYTE, sizeof(Rgb), cornerColours.data());
        glMultiDrawArrays(GL_POLYGON, firsts.data(), counts.data(),
                          static_cast<GLsizei>(firsts.size()));
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
};

// Stones drawn at one go: a few dozen milliseconds of Mesa's software drawing, so
// that events are answered between two shares.
constexpr std::size_t stonesAShare = 25000;

// The polygons drawn for a window size, into the window itself: which of two
// stones takes a pixel their edges pass exactly through depends on how the driver
// lays the window's pixels out (Mesa keeps them top row first and turns the drawing
// over), so only the window gives the pixels the window always had. They are kept
// off screen, and every redraw at that size copies them back. Many stones go in a
// share at a time, between the event loop's rounds, each share drawn in the window's
// back buffer over the stones before it, copied back from the kept image, and kept
// again: in index order as one call would draw them, so the pixels are the same.
class PolygonImage {
public:
    // Leaves the window's back buffer holding the whole image and returns true, or
    // returns false while stones remain to be drawn (drawShare).
    bool show(const Pavement& pavement, PixelSize window) {
        if (!keptFor(pavement, window)) {
            start(pavement, window);
            // A few stones: all of them, as one share, before the first frame.
            if (!pictureStandsInFor(stoneCount(pavement))) drawShare(pavement, window);
        }
        if (!whole_) return false;
        copy(framebuffer_, 0, window);
        return true;
    }

    // One more share of the stones into the kept image, through the back buffer,
    // which it leaves holding nothing to show; true once all of them are kept. Does
    // nothing for another pavement or size than show was last asked for.
    bool drawShare(const Pavement& pavement, PixelSize window) {
        if (whole_ || !keptFor(pavement, window)) return whole_;
        copy(framebuffer_, 0, window);
        PolygonArraySink share;
        share.from = drawn_;
        share.to = drawn_ + stonesAShare;
        drawPavement(pavement, share);
        // The label render leaves the depth test on; stones are drawn in index order instead.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_TEXTURE_2D);
        pictureProjection(pavement);
        share.draw();
        copy(0, framebuffer_, window);
        drawn_ = std::min(share.to, share.handed);
        whole_ = drawn_ == share.handed;
        return whole_;
    }

    bool keptFor(const Pavement& pavement, PixelSize window) const {
        return &pavement == drawnFor_ && window.width == size_.width &&
               window.height == size_.height;
    }
    std::size_t drawn() const { return drawn_; }

    // Mesa's software driver compiles its code for a kind of drawing at its first use,
    // tens of milliseconds each: the copies both ways and a stone, drawn before the
    // window's first frame, while the pavement is laid, rather than in the first share.
    void warm(PixelSize window) {
        keep(window);
        copy(framebuffer_, 0, window);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_TEXTURE_2D);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, window.width, 0, window.height, -5, 0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        PolygonArraySink one;
        one.to = 1;
        const std::array<Point2, 3> corners{Point2{0, 0}, Point2{2, 0}, Point2{0, 2}};
        one.stone(corners, StoneColour{});
        one.draw();
    }

private:
    // The ground alone, kept: the stones go over it share by share.
    void start(const Pavement& pavement, PixelSize window) {
        targetWindow(window);
        clearToGround();
        keep(window);
        drawn_ = 0;
        whole_ = false;
        drawnFor_ = &pavement;
        size_ = window;
    }

    void keep(PixelSize window) {
        if (framebuffer_ == 0) {
            glGenFramebuffers(1, &framebuffer_);
            glGenRenderbuffers(1, &colour_);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, window.width, window.height);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        copy(0, framebuffer_, window);
    }

    // A copy of the whole window, the window's back buffer standing for framebuffer 0.
    static void copy(GLuint from, GLuint to, PixelSize window) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        if (from == 0) glReadBuffer(GL_BACK);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
        if (to == 0) glDrawBuffer(GL_BACK);
        glBlitFramebuffer(0, 0, window.width, window.height, 0, 0, window.width, window.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDrawBuffer(GL_BACK);
    }

    GLuint framebuffer_ = 0, colour_ = 0;
    const Pavement* drawnFor_ = nullptr;
    PixelSize size_;
    std::size_t drawn_ = 0;  // stones in the kept image
    bool whole_ = false;
};

PolygonImage polygons;

// ---- Zoomed or panned: the tiles -------------------------------------------

TileCache tiles;
PictureStandIn sourceStandIn;  // the source picture while the stones are drawn
int pavementWindow = 0;

// The level that shows the whole picture in the window as it opened: never finer
// than one to one, which a picture that fits the screen is shown at.
int overviewLevel(const Pavement& pavement) {
    const PixelSize picture{pavement.width, pavement.height};
    const PixelSize opening = sharedView.opening.width > 0 ? sharedView.opening : picture;
    return std::min(0, levelForScale(fitScale(picture, opening)));
}

// The part `area` of the picture, from the texture of `tile`, where the view puts it.
void drawTexturedArea(unsigned texture, TileKey tile, const Box2d& area, const View& view,
                      PixelSize window) {
    const Box2d whole = tileRect(tile);
    const double span = tileSpan(tile.level);
    // The texture's rows run from the tile's top down, as cairo drew them, and its
    // margin is not shown.
    auto texel = [](double share) {
        return (tileMargin + share * tileSide) / static_cast<double>(drawnTileSide);
    };
    const double s0 = texel((area.x0 - whole.x0) / span);
    const double s1 = texel((area.x1 - whole.x0) / span);
    const double t0 = texel((whole.y1 - area.y1) / span);
    const double t1 = texel((whole.y1 - area.y0) / span);
    const double x0 = windowX(view, window, area.x0), x1 = windowX(view, window, area.x1);
    const double y0 = windowY(view, window, area.y0), y1 = windowY(view, window, area.y1);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    glTexCoord2d(s0, t1);
    glVertex2d(x0, y0);
    glTexCoord2d(s1, t1);
    glVertex2d(x1, y0);
    glTexCoord2d(s1, t0);
    glVertex2d(x1, y1);
    glTexCoord2d(s0, t0);
    glVertex2d(x0, y1);
    glEnd();
}

// Draws the tiles the view needs; lists those not drawn yet, nearest the centre first.
std::vector<TileKey> drawTiles(const Pavement& pavement, const View& wanted, PixelSize window) {
    const PixelSize picture{pavement.width, pavement.height};
    const int level =
        std::clamp(levelForScale(wanted.scale), tiles.overviewLevel(), TileCache::finestLevel);
    const View view = alignedToPixels(wanted, window, std::ldexp(1.0, level));
    const Box2d pictureArea{0.0, 0.0, static_cast<double>(picture.width),
                            static_cast<double>(picture.height)};
    const Box2d shown = overlap(visibleRect(view, window), pictureArea);
    std::vector<TileKey> missing;
    if (isEmpty(shown)) return missing;

    startTexturedDrawing(window);

    const double span = tileSpan(level);
    const int lastColumn = tileColumns(picture, level) - 1, lastRow = tileRows(picture, level) - 1;
    const int firstColumn =
        std::clamp(static_cast<int>(std::floor(shown.x0 / span)), 0, lastColumn);
    const int firstRow = std::clamp(static_cast<int>(std::floor(shown.y0 / span)), 0, lastRow);
    const int endColumn =
        std::clamp(static_cast<int>(std::ceil(shown.x1 / span)), 1, lastColumn + 1);
    const int endRow = std::clamp(static_cast<int>(std::ceil(shown.y1 / span)), 1, lastRow + 1);
    for (int row = firstRow; row < endRow; ++row) {
        for (int column = firstColumn; column < endColumn; ++column) {
            const TileKey key{level, column, row};
            const Box2d area = overlap(tileRect(key), pictureArea);
            if (unsigned texture = tiles.texture(key)) {
                drawTexturedArea(texture, key, area, view, window);
                continue;
            }
            missing.push_back(key);
            // The nearest coarser level that has the place stands in for now.
            for (int up = 1; level - up >= tiles.overviewLevel(); ++up) {
                const TileKey coarser{level - up, column >> up, row >> up};
                if (unsigned texture = tiles.texture(coarser)) {
                    drawTexturedArea(texture, coarser, area, view, window);
                    break;
                }
            }
        }
    }
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);

    auto distance = [&](TileKey key) {
        const Box2d r = tileRect(key);
        return std::hypot((r.x0 + r.x1) / 2 - view.centreX, (r.y0 + r.y1) / 2 - view.centreY);
    };
    std::sort(missing.begin(), missing.end(),
              [&](TileKey a, TileKey b) { return distance(a) < distance(b); });
    return missing;
}

// The view is one picture pixel a window pixel with the picture filling the window:
// what the window showed as it opened.
bool isOpeningView(const View& view, PixelSize picture, PixelSize window) {
    return view.scale == 1.0 && window.width == picture.width && window.height == picture.height &&
           view.centreX == picture.width / 2.0 && view.centreY == picture.height / 2.0;
}

// Looks for finished tiles while any are asked for: a timer rather than GLUT's idle
// callback, so that the loop sleeps between looks instead of spinning.
bool polling = false;
void collectTiles(int);

void pollWhileDrawing() {
    if (polling || !tiles.hasWork()) return;
    polling = true;
    glutTimerFunc(15, collectTiles, 0);
}

void collectTiles(int) {
    polling = false;
    glutSetWindow(pavementWindow);
    if (tiles.collectFinished() > 0 && !sharedView.asOpened) glutPostRedisplay();
    pollWhileDrawing();
}

// The window draws the polygons kept for its size, not the tiles.
bool showsPolygons(const View& view, PixelSize picture, PixelSize window) {
    return sharedView.asOpened || isOpeningView(view, picture, window);
}

// The stones of the kept image drawn a share a round of the event loop, apart from
// the window's redraws: a redraw meanwhile shows the picture in their place, and the
// first redraw once all are kept shows them.
bool sharing = false;
void drawNextShare(int);

void drawStonesMeanwhile() {
    if (sharing) return;
    sharing = true;
    glutTimerFunc(0, drawNextShare, 0);
}

void drawNextShare(int) {
    sharing = false;
    const Pavement* pavement = activePavement;
    if (pavement == nullptr) return;
    glutSetWindow(pavementWindow);
    const PixelSize window = currentWindowSize();
    const PixelSize picture{pavement->width, pavement->height};
    // Zoomed or panned meanwhile: the tiles show; the shares go on once the view is
    // back where the polygons show, from the redraw that finds them unfinished.
    if (!showsPolygons(viewShownIn(window), picture, window)) return;
    // Resized meanwhile: the redraw begins again at the new size.
    if (!polygons.keptFor(*pavement, window)) {
        glutPostRedisplay();
        return;
    }
    FrameTimer timer;
    targetWindow(window);
    const bool whole = polygons.drawShare(*pavement, window);
    timer.reportShare(polygons.drawn());
    if (whole)
        glutPostRedisplay();
    else
        drawStonesMeanwhile();
}

// The source picture where the pavement will lie: over the whole window as it
// opened, else where the view puts the picture.
void drawStandIn(PixelSize window) {
    if (sourceImage == nullptr) return;
    if (sharedView.asOpened) {
        drawPictureStandIn(sourceStandIn, *sourceImage, window, 0, 0, window.width, window.height);
        return;
    }
    const View view = viewShownIn(window);
    drawPictureStandIn(sourceStandIn, *sourceImage, window, windowX(view, window, 0.0),
                       windowY(view, window, 0.0), windowX(view, window, sharedView.picture.width),
                       windowY(view, window, sharedView.picture.height));
}

}  // namespace

bool pictureStandsInFor(int64_t stones) {
    return stones > static_cast<int64_t>(stonesAShare);
}

void showPictureInPavementWindow() {
    const PixelSize window = currentWindowSize();
    targetWindow(window);
    polygons.warm(window);
    clearToGround();
    drawStandIn(window);
    glutSwapBuffers();
}

void displayPavement() {
    const Pavement* pavement = activePavement;
    if (pavement == nullptr) return;
    FrameTimer timer;
    pavementWindow = glutGetWindow();
    if (tiles.pavement() != pavement) tiles.reset(pavement, overviewLevel(*pavement));
    const PixelSize window = currentWindowSize();
    const PixelSize picture{pavement->width, pavement->height};
    targetWindow(window);

    int coarse = -1;
    bool standIn = false;
    const View view = viewShownIn(window);
    if (showsPolygons(view, picture, window)) {
        if (!polygons.show(*pavement, window)) {
            clearToGround();
            drawStandIn(window);
            standIn = true;
            drawStonesMeanwhile();
        }
    } else {
        // The whole picture at least once, any view falls back on it: at once for a
        // few stones, from the tiles' threads for many.
        if (!pictureStandsInFor(stoneCount(*pavement))) tiles.completeOverview();
        clearToGround();
        // Where not even the coarsest tiles are drawn yet, the picture shows through.
        if (!tiles.hasOverview()) {
            drawStandIn(window);
            standIn = true;
        }
        std::vector<TileKey> missing = drawTiles(*pavement, view, window);
        coarse = static_cast<int>(missing.size());
        tiles.want(missing);
    }
    glutSwapBuffers();
    timer.report("pavement", coarse, standIn);
    // Before the first zoom, the overview is drawn meanwhile.
    if (sharedView.asOpened) tiles.want({});
    pollWhileDrawing();
}
