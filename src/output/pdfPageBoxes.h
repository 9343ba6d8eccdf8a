// What cairo's PDF surface cannot say itself: each page's TrimBox and BleedBox, where
// the paper is cut and what is printed past it, and that the file be printed at its
// actual size. The finished PDF is read back and written again through qpdf, whose
// writer keeps every object cairo wrote (the Producer and the outline included).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Millimetres from the page's top-left corner, y down, as the pages are drawn.
struct PageBox {
    double left = 0.0, top = 0.0, width = 0.0, height = 0.0;
};

struct PageBoxes {
    double pageHeight = 0.0;  // mm, to turn the boxes into PDF space, y up
    PageBox trim, bleed;
};

// The PDF in `pdf` written to `file` with the boxes of each page (one per page, in
// order; a page past the list is taken whole) and the viewer asked not to scale it when printing,
// deterministically: the same input gives the same bytes. False when the file cannot be written;
// std::bad_alloc when memory runs out in qpdf's own work.
bool writeWithPageBoxes(const std::string& pdf, const std::vector<PageBoxes>& boxes,
                        std::FILE* file);
