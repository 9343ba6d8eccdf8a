// The page boxes and print scaling qpdf adds to what cairo wrote, read back with
// pdfinfo and qpdf: each page's boxes where they were asked, a page past the list
// whole, nothing of cairo's lost; a file that cannot be written is said to fail.
#include "output/pdfPageBoxes.h"

#include <cairo-pdf.h>
#include <gtest/gtest.h>

#include <regex>

#include "childProcess.h"
#include "pavementFiles.h"

namespace {

cairo_status_t toString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Two A4 pages from cairo, a line on each.
std::string twoPages() {
    std::string pdf;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(toString, &pdf, 595.0, 842.0);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "");
    cairo_t* cr = cairo_create(surface);
    for (int page = 0; page < 2; ++page) {
        cairo_move_to(cr, 100, 100);
        cairo_line_to(cr, 200, 200);
        cairo_stroke(cr);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return pdf;
}

std::string output(const std::string& command, const std::vector<std::string>& args) {
    ChildProcess child;
    if (!startChild(child, command, args)) return "";
    waitForExit(child, 60);
    return child.out;
}

TEST(PdfPageBoxes, EachPageItsBoxesAndThePrintAtActualSize) {
    ScratchFolder folder;
    const std::string path = folder / "boxes.pdf";
    // 10 mm in from the left, 20 mm down from the top, 100 x 50 mm; bleed 2 mm wider.
    PageBoxes first;
    first.pageHeight = 842.0 * 25.4 / 72.0;
    first.trim = {10.0, 20.0, 100.0, 50.0};
    first.bleed = {8.0, 18.0, 104.0, 54.0};
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    EXPECT_TRUE(writeWithPageBoxes(twoPages(), {first}, file));
    std::fclose(file);

    const std::string check = output("/usr/bin/qpdf", {"--check", path});
    EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
    const std::string boxes = output("/usr/bin/pdfinfo", {"-box", "-l", "2", path});
    const double pt = 72.0 / 25.4;
    char trim[96], bleed[96];
    std::snprintf(trim, sizeof trim, "Page    1 TrimBox: +%.2f +%.2f +%.2f +%.2f", 10.0 * pt,
                  842.0 - 70.0 * pt, 110.0 * pt, 842.0 - 20.0 * pt);
    std::snprintf(bleed, sizeof bleed, "Page    1 BleedBox: +%.2f +%.2f +%.2f +%.2f", 8.0 * pt,
                  842.0 - 72.0 * pt, 112.0 * pt, 842.0 - 18.0 * pt);
    EXPECT_TRUE(std::regex_search(boxes, std::regex(trim))) << trim << "\n" << boxes;
    EXPECT_TRUE(std::regex_search(boxes, std::regex(bleed))) << bleed << "\n" << boxes;
    // The page without boxes of its own is cut nowhere.
    EXPECT_TRUE(
        std::regex_search(boxes, std::regex("Page    2 TrimBox: +0.00 +0.00 +595.00 +842.00")))
        << boxes;
    const std::string objects =
        output("/usr/bin/qpdf", {"--qdf", "--object-streams=disable", path, "-"});
    EXPECT_TRUE(std::regex_search(objects, std::regex("/PrintScaling /None")));
    EXPECT_NE(objects.find("/Producer (cairo "), std::string::npos);
}

TEST(PdfPageBoxes, AFileThatCannotBeWrittenFails) {
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_TRUE(full);
    EXPECT_FALSE(writeWithPageBoxes(twoPages(), {}, full));
    std::fclose(full);
}

}  // namespace
