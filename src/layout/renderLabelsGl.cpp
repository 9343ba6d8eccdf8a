// The label image on the graphics card: every stone drawn as a distance shape in
// its id colour with the depth test on, into an off-screen framebuffer of the
// picture's size, then read back into mosaic.labels.
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "layout/renderLabels.h"

namespace {

constexpr float shapeHeight = 5.0f;
constexpr int plainSlices = 32;
constexpr int cornerSlices = 64;

// ---- The off-screen target -------------------------------------------------

// Drawing into the window would depend on it being mapped, unobscured and no
// larger than the screen; a framebuffer object of the picture's size does not.
// Made for each render and deleted after it, so the render keeps nothing between
// calls and works in whichever context is current.
struct LabelTarget {
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;
};

int largestTargetSide() {
    GLint maxRenderbuffer = 0;
    GLint maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    return std::min({maxRenderbuffer, maxViewport[0], maxViewport[1]});
}

// Leaves the target bound; false when the driver cannot complete it.
bool createTarget(LabelTarget& target, int width, int height) {
    glGenFramebuffers(1, &target.framebuffer);
    glGenRenderbuffers(1, &target.colour);
    glGenRenderbuffers(1, &target.depth);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    // 8 bits a channel and no samples: every id reads back exactly as drawn.
    glBindRenderbuffer(GL_RENDERBUFFER, target.colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.colour);
    // 24 bits tell distances apart to far below a pixel at the shapes' slope of 5/200.
    glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// The window's own framebuffer is bound again.
void deleteTarget(LabelTarget& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &target.framebuffer);
    glDeleteRenderbuffers(1, &target.colour);
    glDeleteRenderbuffers(1, &target.depth);
    target = LabelTarget{};
}

// ---- State the ids depend on -----------------------------------------------

// Texturing of every fixed-function unit, not only the first: any unit left on
// would tint the ids.
void disableTexturing() {
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    for (GLint unit = units - 1; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        for (GLenum target : {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP})
            glDisable(target);
    }
}

// The read-back of the ids must hand over the bytes as drawn.
void plainPixelTransfer() {
    glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
    for (GLenum scale : {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE})
        glPixelTransferf(scale, 1.0f);
    for (GLenum bias : {GL_RED_BIAS, GL_GREEN_BIAS, GL_BLUE_BIAS, GL_ALPHA_BIAS})
        glPixelTransferf(bias, 0.0f);
}

// Anything that mixes, approximates, clips away or alters a fragment's colour
// corrupts an id, and a context may have been left in any state, so all of it is
// named here.
void setLabelState(int width, int height) {
    for (GLenum capability :
         {GL_BLEND, GL_DITHER, GL_LIGHTING, GL_MULTISAMPLE, GL_FOG, GL_ALPHA_TEST,
          GL_POLYGON_SMOOTH, GL_POLYGON_STIPPLE, GL_CULL_FACE, GL_SCISSOR_TEST, GL_STENCIL_TEST,
          GL_COLOR_LOGIC_OP, GL_POLYGON_OFFSET_FILL, GL_COLOR_SUM, GL_RASTERIZER_DISCARD}) {
        glDisable(capability);
    }
    GLint clipPlanes = 0;
    glGetIntegerv(GL_MAX_CLIP_PLANES, &clipPlanes);
    for (GLint plane = 0; plane < clipPlanes; ++plane)
        glDisable(GL_CLIP_PLANE0 + static_cast<GLenum>(plane));
    disableTexturing();
    plainPixelTransfer();
    glUseProgram(0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDepthRange(0.0, 1.0);
    glClearDepth(1.0);
    glViewport(0, 0, width, height);
}

// ---- Shapes ----------------------------------------------------------------

// cos and sin of slices equal steps around the circle, the first at angle 0.
std::vector<Point2> circlePoints(int slices) {
    std::vector<Point2> circle;
    for (int k = 0; k < slices; ++k) {
        double angle = 2.0 * std::numbers::pi * k / slices;
        circle.push_back(
            {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))});
    }
    return circle;
}

// Two fixed tables, made once: the cones are drawn thousands of times a render.
const std::vector<Point2>& unitCircle(int slices) {
    static const std::vector<Point2> plain = circlePoints(plainSlices);
    static const std::vector<Point2> corner = circlePoints(cornerSlices);
    assert((slices == plainSlices || slices == cornerSlices) && "a cone of another fineness");
    return slices == plainSlices ? plain : corner;
}

// The facets of glutSolidCone with one stack: base circle in z = 0, apex at height.
// freeglut's own cone needs a GLUT window; the same facets drawn here also work in
// a headless context. No base disc: at depth 1.0 it never passes the depth test.
void drawCone(float base, float height, int slices) {
    const std::vector<Point2>& circle = unitCircle(slices);
    glBegin(GL_TRIANGLE_FAN);
    glVertex3f(0.0f, 0.0f, height);
    for (int k = 0; k <= slices; ++k) {
        const Point2& at = circle[k % slices];
        glVertex3f(base * at.x, base * at.y, 0.0f);
    }
    glEnd();
}

void drawTop(const Stone& stone, float height) {
    glNormal3f(0.0f, 0.0f, 1.0f);
    glBegin(GL_QUADS);
    for (const Point2& corner : stoneCorners(stone)) glVertex3f(corner.x, corner.y, height);
    glEnd();
}

// Each edge's skirt falls from full height at the edge to 0 at the reach outside it.
void drawSkirts(const Stone& stone, float height) {
    float reach = stone.reach;
    const std::array<Point2, 4> corners = stoneCorners(stone);
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        Point2 from = corners[i];
        Point2 to = corners[(i + 1) % 4];
        Point2 d = to - from;
        float edge = length(d);
        // Corners run counter-clockwise, so (d.y, -d.x) points away from the stone.
        Point2 n{d.y, -d.x};
        if (edge != 0.0f) n = (1.0f / edge) * n;
        Point2 out = reach * n;
        glNormal3f(height * n.x, height * n.y, reach);
        glVertex3f(from.x, from.y, height);
        glVertex3f(from.x + out.x, from.y + out.y, 0.0f);
        glVertex3f(to.x + out.x, to.y + out.y, 0.0f);
        glVertex3f(to.x, to.y, height);
    }
    glEnd();
}

void drawCornerCones(const Stone& stone, float height) {
    for (const Point2& corner : stoneCorners(stone)) {
        glPushMatrix();
        glTranslatef(corner.x, corner.y, 0.0f);
        drawCone(stone.reach, height, cornerSlices);
        glPopMatrix();
    }
}

// ---- Read-back --------------------------------------------------------------

// Rows read back at a time: the colours pass through a band this high on their
// way to the ids, never through a copy of the whole picture.
constexpr int readBandRows = 64;

void readLabels(int32_t width, int32_t height, std::vector<int32_t>& labels) {
    // Rows without gaps at any width; row 0 at the bottom, as the label image.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    std::vector<uint8_t> band(3 * pixelIndex(width, 0, std::min(height, readBandRows)));
    for (int32_t row0 = 0; row0 < height; row0 += readBandRows) {
        int32_t rows = std::min(readBandRows, height - row0);
        glReadPixels(0, row0, width, rows, GL_RGB, GL_UNSIGNED_BYTE, band.data());
        int32_t* ids = labels.data() + pixelIndex(width, 0, row0);
        for (std::size_t p = 0; p < pixelIndex(width, 0, rows); ++p)
            ids[p] = idOfColour(band.data() + 3 * p);
    }
}

}  // namespace

void drawStone(const Stone& stone, float height, LabelShape shape) {
    glPushMatrix();
    glRotatef(stoneTurn(stone), 0.0f, 0.0f, 1.0f);
    if (shape == LabelShape::oriented) {
        drawTop(stone, height);
        drawSkirts(stone, height);
        drawCornerCones(stone, height);
    } else {
        glPushMatrix();
        glScalef(stone.aspect, 1.0f, 1.0f);
        drawCone(stone.reach, height, plainSlices);
        glPopMatrix();
    }
    glPopMatrix();
}

std::string labelTargetProblem(int width, int height) {
    int limit = largestTargetSide();
    if (width > limit || height > limit)
        return "Imagem grande demais para o OpenGL: o maximo e " + std::to_string(limit) +
               " pixels de largura e de altura.\n";
    LabelTarget target;
    bool complete = createTarget(target, width, height);
    deleteTarget(target);
    if (!complete) return "Nao foi possivel preparar a imagem de rotulos no OpenGL.\n";
    return "";
}

void renderLabelsGl(Mosaic& mosaic, LabelShape shape) {
    renderLabelsGl(mosaicStones(mosaic), shape, mosaic.width, mosaic.height, mosaic.labels);
}

void renderLabelsGl(const LabelStones& stones, LabelShape shape, int32_t width, int32_t height,
                    std::vector<int32_t>& labels) {
    assert(stones.seeds.size() == stones.stones.size());
    assert(stones.firstId + static_cast<int64_t>(stones.stones.size()) <= labelIdCount &&
           "more ids than the colours carry");
    labels.resize(pixelIndex(width, 0, height));
    GLint windowViewport[4];
    glGetIntegerv(GL_VIEWPORT, windowViewport);
    LabelTarget target;
    bool complete = createTarget(target, width, height);
    assert(complete && "the target was tried when the renderer was chosen");
    setLabelState(width, height);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // z = 5 (a shape's top) is nearest, z = 0 (its reach) farthest.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, -5.0, 0.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    for (std::size_t k = 0; k < stones.stones.size(); ++k) {
        LabelColour colour = labelColour(stones.firstId + static_cast<int32_t>(k));
        glColor3ub(colour.red, colour.green, colour.blue);
        glPushMatrix();
        glTranslatef(stones.seeds[k].x, stones.seeds[k].y, 0.0f);
        drawStone(stones.stones[k], shapeHeight, shape);
        glPopMatrix();
    }

    glFlush();
    if (complete) readLabels(width, height, labels);

    // The window's own drawing goes on as if nothing had happened.
    deleteTarget(target);
    glViewport(windowViewport[0], windowViewport[1], windowViewport[2], windowViewport[3]);
    assert(glGetError() == GL_NO_ERROR && "label render left an OpenGL error");
}
