// Draws a printed page as a camera sees it, for the threshold's examples and its
// legibility bench: text in a given font on paper, lit unevenly (a shadow falling over
// one side), softened by the lens and grained by the sensor, in grey.
// Usage: draw_page OUT.png FONT.ttf SIZE WIDTH HEIGHT TEXT [SHADOW] [LIGHT] [PAPER] [SEED]
//   SHADOW: how much light the shadowed part loses, 0 to 1 (default 0.55)
//   LIGHT: left (the left third in shadow, a soft edge; the default), top (the top
//          third), ramp (the light falls off evenly from right to left)
//   PAPER: the paper's grey under full light, 0 to 1 (default 0.88; ink is 0.10)
#include <Magick++.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Page {
    std::string font;
    double size = 16;
    int width = 0, height = 0;
    std::string text;
    double shadow = 0.55;
    std::string light = "left";
    double paper = 0.88;
    unsigned seed = 1;
};

// The words broken into lines that fit the page's width less its margins.
std::vector<std::string> wrapLines(Magick::Image& canvas, const Page& page, int margin) {
    std::istringstream words(page.text);
    std::vector<std::string> lines;
    std::string line, word;
    while (words >> word) {
        std::string longer = line.empty() ? word : line + " " + word;
        Magick::TypeMetric metric;
        canvas.fontTypeMetrics(longer, &metric);
        if (!line.empty() && metric.textWidth() > page.width - 2 * margin) {
            lines.push_back(line);
            longer = word;
        }
        line = longer;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The print itself: black anti-aliased text on white, as reflectance from 0 to 1.
std::vector<double> printedText(const Page& page) {
    Magick::Image canvas(Magick::Geometry(page.width, page.height), Magick::Color("white"));
    canvas.font(page.font);
    canvas.fontPointsize(page.size);
    canvas.antiAlias(true);
    canvas.fillColor("black");
    canvas.strokeColor(Magick::Color());
    const int margin = 10;
    const double lineHeight = std::ceil(page.size * 1.35);
    std::list<Magick::Drawable> drawing{Magick::DrawableFont(page.font),
                                        Magick::DrawablePointSize(page.size),
                                        Magick::DrawableFillColor("black")};
    double baseline = margin + page.size;
    for (const std::string& line : wrapLines(canvas, page, margin)) {
        drawing.push_back(Magick::DrawableText(margin, baseline, line));
        baseline += lineHeight;
    }
    canvas.draw(drawing);
    std::vector<double> reflectance(static_cast<std::size_t>(page.width) * page.height);
    std::vector<uint8_t> grey(reflectance.size());
    canvas.write(0, 0, page.width, page.height, "I", Magick::CharPixel, grey.data());
    for (std::size_t i = 0; i < grey.size(); ++i) reflectance[i] = grey[i] / 255.0;
    return reflectance;
}

// Where the shadow falls, and a little fall-off toward the bottom of the page.
double lightAt(const Page& page, int x, int y) {
    double inShadow = 1.0 - static_cast<double>(x) / page.width;
    if (page.light != "ramp") {
        const bool top = page.light == "top";
        const double extent = top ? page.height : page.width, at = top ? y : x;
        const double edge = extent / 3.0, softness = extent / 12.0;
        const double t = std::clamp((at - edge + softness) / (2 * softness), 0.0, 1.0);
        inShadow = 1.0 - t * t * (3 - 2 * t);
    }
    const double falloff = 1.0 - 0.15 * y / page.height;
    return (1.0 - page.shadow * inShadow) * falloff;
}

void drawPage(const Page& page, const std::string& path) {
    const std::vector<double> reflectance = printedText(page);
    // Paper is not white nor ink black under a lamp.
    const double paper = page.paper, ink = 0.10;
    std::vector<uint8_t> scene(reflectance.size());
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * page.width + x;
            double value = lightAt(page, x, y) * (ink + (paper - ink) * reflectance[i]);
            scene[i] = static_cast<uint8_t>(std::lround(255.0 * value));
        }
    Magick::Image photo(page.width, page.height, "I", Magick::CharPixel, scene.data());
    photo.gaussianBlur(0, 0.7);  // the lens
    std::vector<uint8_t> grey(scene.size());
    photo.write(0, 0, page.width, page.height, "I", Magick::CharPixel, grey.data());
    // The sensor's grain, the same for the same seed on every machine: the engine's
    // sequence is fixed by the standard, Box-Muller is written out.
    std::mt19937 engine(page.seed);
    auto uniform = [&engine] { return (engine() + 0.5) / 4294967296.0; };
    for (uint8_t& value : grey) {
        double noise = 5.0 * std::sqrt(-2.0 * std::log(uniform())) * std::cos(2 * M_PI * uniform());
        value = static_cast<uint8_t>(std::clamp(std::lround(value + noise), 0L, 255L));
    }
    Magick::Image out(page.width, page.height, "I", Magick::CharPixel, grey.data());
    out.type(Magick::GrayscaleType);
    out.depth(8);
    out.write("PNG:" + path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7 || argc > 11) {
        std::fprintf(stderr,
                     "uso: %s SAIDA.png FONTE.ttf TAMANHO LARGURA ALTURA TEXTO [SOMBRA] "
                     "[LUZ] [PAPEL] [SEMENTE]\n",
                     argv[0]);
        return 2;
    }
    Magick::InitializeMagick(argv[0]);
    Page page;
    page.font = argv[2];
    page.size = std::atof(argv[3]);
    page.width = std::atoi(argv[4]);
    page.height = std::atoi(argv[5]);
    page.text = argv[6];
    if (argc > 7) page.shadow = std::atof(argv[7]);
    if (argc > 8) page.light = argv[8];
    if (argc > 9) page.paper = std::atof(argv[9]);
    if (argc > 10) page.seed = static_cast<unsigned>(std::atoi(argv[10]));
    try {
        drawPage(page, argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
