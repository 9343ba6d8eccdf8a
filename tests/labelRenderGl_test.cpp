// The OpenGL label render's own machinery, headless through EGL: ids carried as
// colours, the state the label pass sets whatever the context was left in, the size
// check of its target, the error check after it, and a render in a GLUT window's
// context. What both renderers must do is in labelRender_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include "app/leakCheck.h"
#include "labelRenderCases.h"
#include "layout/renderLabels.h"
#include "window/glContext.h"
#include "x11Window.h"

namespace {

// The render draws into whatever context is current: here the headless one.
#define ASSERT_HEADLESS_GL() \
    ASSERT_TRUE(createHeadlessContext()) << "no headless OpenGL context (EGL)"

TEST(LabelColours, KeepTheirFirstFormBelow65535AndUseAllThreeBytesBeyond) {
    struct Case {
        int32_t id;
        uint8_t r, g, b;
    };
    for (Case c : {Case{0, 0, 0, 0}, Case{255, 255, 255, 0}, Case{256, 0, 0, 1},
                   Case{65534, 254, 254, 255}, Case{65535, 0, 1, 0}, Case{65536, 1, 2, 0},
                   Case{static_cast<int32_t>(labelIdCount) - 1, 255, 254, 255}}) {
        SCOPED_TRACE(c.id);
        LabelColour colour = labelColour(c.id);
        EXPECT_EQ(colour.red, c.r);
        EXPECT_EQ(colour.green, c.g);
        EXPECT_EQ(colour.blue, c.b);
    }
    const uint8_t white[3] = {255, 255, 255};
    EXPECT_EQ(idOfColour(white), backgroundId);
}

// Every id the colours carry: its own colour, never white, and back to the id.
TEST(LabelColours, EveryIdComesBackFromItsColour) {
    for (int32_t id = 0; id < labelIdCount; ++id) {
        LabelColour colour = labelColour(id);
        const uint8_t pixel[3] = {colour.red, colour.green, colour.blue};
        if (idOfColour(pixel) != id)
            FAIL() << "id " << id << " reads back as " << idOfColour(pixel);
    }
}

// ---- The state the label pass sets -------------------------------------------

// A fragment shader that paints everything black, id 0.
GLuint blackProgram() {
    const char* source = "void main() { gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0); }";
    GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    glDeleteShader(shader);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    return program;
}

// A black texture of one texel, bound and enabled: modulates every colour to black.
GLuint blackTexture() {
    GLuint texture = 0;
    const uint8_t black[4] = {0, 0, 0, 255};
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    return texture;
}

struct Spoiler {
    const char* name;
    std::function<void()> spoil;
};

// What a context may have been left with by other drawing, each of which alone
// would change or lose ids were the label pass to trust it.
std::vector<Spoiler> spoilers() {
    return {
        {"blending that keeps the background",
         [] {
             glEnable(GL_BLEND);
             glBlendFunc(GL_ZERO, GL_ONE);
         }},
        {"lighting without lights", [] { glEnable(GL_LIGHTING); }},
        {"a black texture", [] { blackTexture(); }},
        {"dense black fog",
         [] {
             const float black[4] = {0, 0, 0, 1};
             glEnable(GL_FOG);
             glFogi(GL_FOG_MODE, GL_EXP);
             glFogf(GL_FOG_DENSITY, 10.0f);
             glFogfv(GL_FOG_COLOR, black);
         }},
        {"an alpha test that passes nothing",
         [] {
             glEnable(GL_ALPHA_TEST);
             glAlphaFunc(GL_NEVER, 0.0f);
         }},
        {"culling every face",
         [] {
             glEnable(GL_CULL_FACE);
             glCullFace(GL_FRONT_AND_BACK);
         }},
        {"a scissor box of one pixel",
         [] {
             glEnable(GL_SCISSOR_TEST);
             glScissor(0, 0, 1, 1);
         }},
        {"a logic operation that writes nothing",
         [] {
             glEnable(GL_COLOR_LOGIC_OP);
             glLogicOp(GL_NOOP);
         }},
        {"a polygon offset past the far plane",
         [] {
             glEnable(GL_POLYGON_OFFSET_FILL);
             glPolygonOffset(0.0f, 1e8f);
         }},
        {"a shader program", [] { glUseProgram(blackProgram()); }},
        {"outlines only", [] { glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); }},
        {"no colour written", [] { glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE); }},
        {"the depth test reversed", [] { glDepthFunc(GL_GREATER); }},
        {"no depth written", [] { glDepthMask(GL_FALSE); }},
        {"every depth the same", [] { glDepthRange(0.5, 0.5); }},
        {"depth cleared to the near plane", [] { glClearDepth(0.0); }},
        {"the background cleared to black", [] { glClearColor(0.0f, 0.0f, 0.0f, 1.0f); }},
        {"a viewport of one pixel", [] { glViewport(0, 0, 1, 1); }},
        {"matrices turned and moved",
         [] {
             glMatrixMode(GL_PROJECTION);
             glLoadIdentity();
             glScalef(0.5f, 2.0f, 1.0f);
             glMatrixMode(GL_MODELVIEW);
             glLoadIdentity();
             glTranslatef(3.0f, 1.0f, 0.0f);
             glRotatef(30.0f, 0.0f, 0.0f, 1.0f);
         }},
        {"rows packed with gaps",
         [] {
             glPixelStorei(GL_PACK_ALIGNMENT, 8);
             glPixelStorei(GL_PACK_ROW_LENGTH, 100);
             glPixelStorei(GL_PACK_SKIP_ROWS, 2);
             glPixelStorei(GL_PACK_SKIP_PIXELS, 3);
         }},
        {"a white secondary colour summed in",
         [] {
             glEnable(GL_COLOR_SUM);
             glSecondaryColor3f(1.0f, 1.0f, 1.0f);
         }},
        {"a stipple that lets nothing through",
         [] {
             const GLubyte none[128] = {};
             glPolygonStipple(none);
             glEnable(GL_POLYGON_STIPPLE);
         }},
        {"a clip plane that cuts everything away",
         [] {
             const GLdouble nowhere[4] = {0.0, 0.0, 0.0, -1.0};
             glClipPlane(GL_CLIP_PLANE0, nowhere);
             glEnable(GL_CLIP_PLANE0);
         }},
        {"rasterising switched off", [] { glEnable(GL_RASTERIZER_DISCARD); }},
        {"a black texture on the second unit",
         [] {
             glActiveTexture(GL_TEXTURE1);
             blackTexture();
             glActiveTexture(GL_TEXTURE0);
         }},
        {"colours scaled on read-back", [] { glPixelTransferf(GL_RED_SCALE, 0.5f); }},
        {"a pixel pack buffer",
         [] {
             GLuint buffer = 0;
             glGenBuffers(1, &buffer);
             glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
             glBufferData(GL_PIXEL_PACK_BUFFER, 1 << 20, nullptr, GL_STREAM_READ);
         }},
    };
}

// Puts back what the attribute stacks do not hold, and deletes what a spoiler made.
void undoSpoiler() {
    glDisable(GL_RASTERIZER_DISCARD);
    glActiveTexture(GL_TEXTURE1);
    GLint second = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &second);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    if (second != 0) {
        auto name = static_cast<GLuint>(second);
        glDeleteTextures(1, &name);
    }
    glActiveTexture(GL_TEXTURE0);
    GLint program = 0, buffer = 0, texture = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &buffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glUseProgram(0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (program != 0) glDeleteProgram(static_cast<GLuint>(program));
    if (buffer != 0) {
        auto name = static_cast<GLuint>(buffer);
        glDeleteBuffers(1, &name);
    }
    if (texture != 0) {
        auto name = static_cast<GLuint>(texture);
        glDeleteTextures(1, &name);
    }
    for (GLenum matrix : {GL_PROJECTION, GL_MODELVIEW}) {
        glMatrixMode(matrix);
        glLoadIdentity();
    }
}

// An odd width, so that any row padding shows, and stones on every pixel.
TEST(LabelRenderGl, SetsEveryStateTheIdsDependOn) {
    ASSERT_HEADLESS_GL();
    for (LabelShape shape : {LabelShape::plain, LabelShape::oriented}) {
        SCOPED_TRACE(shapeName(shape));
        Mosaic mosaic =
            randomMosaic(LayoutCase{"oddSize", 61, 37, 40, 0, 200, false}, 7, LabelRenderer::gl);
        renderLabelsGl(mosaic, shape);
        const std::vector<int32_t> clean = mosaic.labels;
        expectNearestShapes(mosaic, shape, toleranceOf(LabelRenderer::gl));
        for (const Spoiler& spoiler : spoilers()) {
            SCOPED_TRACE(spoiler.name);
            glPushAttrib(GL_ALL_ATTRIB_BITS);
            glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
            spoiler.spoil();
            ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the spoiler itself";
            mosaic.labels.assign(clean.size(), 0);
            renderLabelsGl(mosaic, shape);
            glPopClientAttrib();
            glPopAttrib();
            undoSpoiler();
            EXPECT_TRUE(mosaic.labels == clean);
        }
    }
}

// The program asks before it renders: a picture the context can hold is accepted,
// one a pixel wider or taller than its largest target gets the reason, in Portuguese.
TEST(LabelRenderGl, TargetProblemNamesTheLargestPictureTheContextHolds) {
    ASSERT_HEADLESS_GL();
    EXPECT_EQ(labelTargetProblem(61, 37), "");
    GLint largest = 0, viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    largest = std::min({largest, viewport[0], viewport[1]});
    ASSERT_GT(largest, 0);
    for (auto [width, height] : {std::pair{largest + 1, 1}, std::pair{1, largest + 1}}) {
        std::string problem = labelTargetProblem(width, height);
        EXPECT_NE(problem.find("grande demais"), std::string::npos) << problem;
        EXPECT_NE(problem.find(std::to_string(largest)), std::string::npos) << problem;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The check after the render runs in the builds the tests use: an error still
// pending when the render is done stops the program. The child starts afresh,
// since a forked copy would lack the driver's threads.
TEST(LabelRenderGlDeathTest, StopsOnAPendingOpenGLError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_HEADLESS_GL();
    Mosaic mosaic = emptyMosaic(8, 8, LabelRenderer::gl);
    addStone(mosaic, Point2{4, 4}, makeStone(1.0f, 0.0f));
    EXPECT_DEATH(
        {
            glEnable(GL_RGB);  // not a capability: GL_INVALID_ENUM
            renderLabelsGl(mosaic, LabelShape::plain);
        },
        "label render left an OpenGL error");
}

// In the pavement window's own context through GLUT, as the program renders:
// the window is not on screen (no event loop runs) and is wider than the screen
// (1920 pixels under scripts/with-xvfb.sh), yet every pixel is rendered. Mesa's
// software GLX keeps whole back buffers of any size, so only a hardware driver
// would also fail a render into the window itself; here it shows the render
// works in a GLUT window's context, after the headless one in the same process.
TEST(LabelRenderGl, RendersForAPavementWindowThatIsNotOnScreen) {
    XDisplay* display = openTestDisplay();
    ASSERT_NE(display, nullptr)
        << "no display of its own: Xvfb (scripts/install-deps.sh) did not start";
    const int width = 2400, height = 24;
    // A GLUT window's OpenGL driver keeps allocations of its own until the process
    // ends, as on the program's window path: no leak check for this test's process.
    skipLeakCheckAtExit();
    // glutInit may run once a process.
    if (glutGet(GLUT_INIT_STATE) == 0) {
        int argc = 1;
        char name[] = "tesselmar_tests";
        char* argv[] = {name, nullptr};
        ASSERT_TRUE(initWindowSystem(&argc, argv, width, height));
    }
    int window = createPavementWindow();
    closeTestDisplay(display);
    ASSERT_NE(window, 0);
    Mosaic mosaic =
        randomMosaic(LayoutCase{"wide", width, height, 60, 0, 200, false}, 7, LabelRenderer::gl);
    for (LabelShape shape : {LabelShape::plain, LabelShape::oriented}) {
        renderLabelsGl(mosaic, shape);
        expectNearestShapes(mosaic, shape, toleranceOf(LabelRenderer::gl));
    }
    // freeglut destroys windows in its event loop; leave none on the display.
    glutDestroyWindow(window);
    glutMainLoopEvent();
}

}  // namespace
