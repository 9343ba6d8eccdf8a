// The pavement as SVG, written directly rather than through cairo's SVG surface,
// whose element ids count every surface the process made (so the bytes would depend
// on the other outputs) and whose fills hide in style attributes: here each stone is
// one path with its own fill, the form vector editors show as one object per stone.
#include <cstdio>
#include <span>
#include <string>

#include "image/stoneColours.h"
#include "output/drawPavement.h"
#include "output/pavementFormats.h"

namespace {

// Coordinates to a thousandth of a pixel, trailing zeros dropped: exact enough to
// redraw the stones, short enough to keep the file small.
std::string svgNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string number = text;
    number.erase(number.find_last_not_of('0') + 1);
    if (number.back() == '.') number.pop_back();
    return number == "-0" ? "0" : number;
}

struct SvgSink {
    std::FILE* file;
    int width, height;

    void ground(double grey) {
        const int level = greyByte(grey);
        std::fprintf(file,
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                     "viewBox=\"0 0 %d %d\">\n"
                     "<rect x=\"0\" y=\"0\" width=\"%d\" height=\"%d\" fill=\"#%02x%02x%02x\"/>\n",
                     width, height, width, height, width, height, level, level, level);
    }
    void stone(std::span<const Point2> corners, const StoneColour& colour) {
        std::fputs("<path d=\"", file);
        for (std::size_t k = 0; k < corners.size(); ++k) {
            // The pavement's y runs up, SVG's down.
            std::string x = svgNumber(corners[k].x);
            std::string y = svgNumber(height - static_cast<double>(corners[k].y));
            std::fprintf(file, "%s%s %s", k == 0 ? "M" : "L", x.c_str(), y.c_str());
        }
        std::fprintf(file, "Z\" fill=\"%s\"/>\n", hexText(colour).c_str());
    }
};

}  // namespace

bool writeSvg(std::FILE* file, const Pavement& pavement) {
    SvgSink sink{file, pavement.width, pavement.height};
    drawPavement(pavement, sink);
    std::fputs("</svg>\n", file);
    return !std::ferror(file);
}
