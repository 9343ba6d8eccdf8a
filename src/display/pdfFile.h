// A one-page PDF of filled polygons written as it is drawn: the page's content is
// compressed on its way to the file, so a page of a million polygons is never held
// in memory. Its bytes are those that cairo 1.16's PDF surface gives for the same
// drawing (a paint, then one winding-rule fill per polygon), which the pavement's
// PDF was before it streamed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>

#include "image/Point2.h"

// Red, green and blue from 0 to 1.
struct PdfColour {
    double red = 0.0, green = 0.0, blue = 0.0;
};

// The page, in points, and how picture coordinates (y up) land on it (y down):
// x' = scaleX x, y' = scaleY (pictureHeight - y).
struct PdfPage {
    double width = 0.0, height = 0.0;
    double scaleX = 1.0, scaleY = 1.0;
    double pictureHeight = 0.0;
    PdfColour ground;  // painted over the whole page first
};

// One polygon to fill, corners in picture coordinates; no corners: nothing drawn.
struct PdfPolygon {
    std::span<const Point2> corners;
    PdfColour colour;
};

// Polygon i of a page, asked for in order; asked for twice over, so it must give
// the same polygon each time.
using PdfPolygonSource = std::function<PdfPolygon(int64_t i)>;

// Writes the page and its polygons, later ones over earlier ones; false when the
// file could not take it.
bool writePdfPage(std::FILE* file, const PdfPage& page, int64_t polygonCount,
                  const PdfPolygonSource& polygonAt);
