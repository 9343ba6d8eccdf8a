// A one-page PDF of filled polygons written as it is drawn: the page's content is
// compressed on its way to the file, so a page of a million polygons is never held
// in memory.
#pragma once

#include <cstdio>
#include <memory>
#include <span>

#include "geometry/Point2.h"
#include "output/roundCorner.h"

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

// Streams one page to a file: the ground is painted when the writer opens, each
// fill lands over the ones before it, and finish closes the file's structure.
class PdfPageWriter {
public:
    PdfPageWriter(std::FILE* file, const PdfPage& page);
    ~PdfPageWriter();
    PdfPageWriter(const PdfPageWriter&) = delete;
    PdfPageWriter& operator=(const PdfPageWriter&) = delete;

    // Fills the polygon by the non-zero winding rule; fewer than three corners
    // draw nothing.
    void fill(std::span<const Point2> corners, const PdfColour& colour);
    // Fills the outline of rounded corners, each edge straight from one corner's end to
    // the next one's start; fewer than three corners draw nothing.
    void fillRounded(std::span<const RoundCorner> corners, const PdfColour& colour);
    // Ends the page and writes the rest of the file; false when anything could not
    // be written, here or in an earlier fill.
    bool finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};
