// The design of bench/drawingOutlines.sh: a ring and a disc, written as an SVG 4 x 2
// inches (384 x 192 CSS pixels), and the same shapes drawn crisp by cairo into a PNG of
// that nominal size, as an export of the SVG would be. The shapes are
// bench/drawingOutlines.py's truth.
#include <cairo.h>

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s PASTA\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::ofstream(folder + "/design.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4in\" height=\"2in\" "
           "viewBox=\"0 0 384 192\"><rect width=\"384\" height=\"192\" fill=\"white\"/>"
           "<circle cx=\"110\" cy=\"96\" r=\"60\"/><circle cx=\"110\" cy=\"96\" r=\"40\" "
           "fill=\"white\"/><circle cx=\"280\" cy=\"96\" r=\"50\"/></svg>\n";
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 384, 192);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    const double tau = 6.283185307179586;
    const struct {
        double x, y, r, grey;
    } discs[] = {{110, 96, 60, 0}, {110, 96, 40, 1}, {280, 96, 50, 0}};
    for (const auto& disc : discs) {
        cairo_set_source_rgb(cr, disc.grey, disc.grey, disc.grey);
        cairo_arc(cr, disc.x, disc.y, disc.r, 0, tau);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(surface, (folder + "/design.png").c_str()) ==
                         CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written ? 0 : 1;
}
