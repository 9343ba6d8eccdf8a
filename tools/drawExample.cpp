// Draws the example pictures of examples/: pure black figures on white, with curves and
// straight edges, no anti-aliasing, so that every pixel is plainly black or white; and
// one picture of the same figures in flat colours, for colour pavements.
// Usage: draw_example DIRECTORY
#include <Magick++.h>

#include <cmath>
#include <cstdio>
#include <list>
#include <string>

namespace {

using Shapes = std::list<Magick::Drawable>;

Magick::Image blankCanvas(int width, int height) {
    Magick::Image canvas(Magick::Geometry(width, height), Magick::Color("white"));
    canvas.antiAlias(false);
    canvas.strokeAntiAlias(false);
    canvas.fillColor("black");
    canvas.strokeColor("black");
    canvas.strokeWidth(0);
    return canvas;
}

// A band between two sine curves, left edge to right edge, in picture coordinates (y down).
Magick::DrawablePolygon waveBand(int width, double middle, double amplitude, double thickness) {
    std::list<Magick::Coordinate> outline;
    for (int x = 0; x <= width; x += 4)
        outline.emplace_back(x, middle + amplitude * std::sin(x * 0.025) - thickness / 2);
    for (int x = width; x >= 0; x -= 4)
        outline.emplace_back(x, middle + amplitude * std::sin(x * 0.025) + thickness / 2);
    return Magick::DrawablePolygon(outline);
}

// A five-pointed star: its concave corners give the outlines sharp turns.
Magick::DrawablePolygon star(double cx, double cy, double outer, double inner) {
    std::list<Magick::Coordinate> outline;
    for (int i = 0; i < 10; ++i) {
        double radius = i % 2 == 0 ? outer : inner;
        double angle = -M_PI / 2 + i * M_PI / 5;
        outline.emplace_back(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    }
    return Magick::DrawablePolygon(outline);
}

void drawAndWrite(Magick::Image canvas, const Shapes& shapes, const std::string& path) {
    canvas.draw(shapes);
    canvas.type(Magick::BilevelType);
    canvas.write("PNG:" + path);
}

// Each figure in its own colour: a blue wave, a yellow disc, a red star, a black block.
void drawColours(const std::string& path) {
    Magick::Image canvas = blankCanvas(512, 384);
    auto coloured = [](const char* colour, const Magick::Drawable& shape) {
        return Shapes{Magick::DrawableFillColor(colour), Magick::DrawableStrokeColor(colour),
                      shape};
    };
    Shapes shapes;
    for (const Shapes& figure : {coloured("#2f6db0", waveBand(512, 300, 30, 36)),
                                 coloured("#e8b52c", Magick::DrawableCircle(130, 130, 130, 60)),
                                 coloured("#b8322a", star(300, 130, 85, 35)),
                                 coloured("#1e1e1e", Magick::DrawableRectangle(400, 60, 470, 200))})
        shapes.insert(shapes.end(), figure.begin(), figure.end());
    canvas.draw(shapes);
    canvas.type(Magick::TrueColorType);
    canvas.write("PNG:" + path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s PASTA\n", argv[0]);
        return 2;
    }
    Magick::InitializeMagick(argv[0]);
    std::string dir = argv[1];
    try {
        drawAndWrite(blankCanvas(512, 384),
                     {waveBand(512, 300, 30, 36), Magick::DrawableCircle(130, 130, 130, 60),
                      star(300, 130, 85, 35), Magick::DrawableRectangle(400, 60, 470, 200)},
                     dir + "/tesselmar.png");
        drawAndWrite(blankCanvas(256, 191),
                     {Magick::DrawableCircle(80, 95, 80, 40), star(180, 95, 60, 25)},
                     dir + "/odd-height.png");
        // Figures cut by the picture's edges: the border rows and columns hold black too.
        drawAndWrite(blankCanvas(256, 192),
                     {Magick::DrawableCircle(0, 0, 0, 70),
                      Magick::DrawableRectangle(180, 100, 255, 191), waveBand(256, 110, 20, 24)},
                     dir + "/border.png");
        drawColours(dir + "/colours.png");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
