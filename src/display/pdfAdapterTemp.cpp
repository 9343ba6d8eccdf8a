/*
 * Collects a page's polygons in memory: fill copies corners and colour into two lists that share
 * an index, and finish passes writePdfPage their count and a callback that pairs the two lists'
 * entries by index.
 */
#include <vector>
#include "display/pdfFile.h"
struct PdfPageWriter::State {
    std::FILE* file;
    PdfPage page;
    std::vector<std::vector<Point2>> polys;
    std::vector<PdfColour> colours;
};
PdfPageWriter::PdfPageWriter(std::FILE* file, const PdfPage& page)
    : state_(std::make_unique<State>()) {
    state_->file = file;
    state_->page = page;
}
PdfPageWriter::~PdfPageWriter() = default;
void PdfPageWriter::fill(std::span<const Point2> corners, const PdfColour& colour) {
    state_->polys.emplace_back(corners.begin(), corners.end());
    state_->colours.push_back(colour);
}
bool PdfPageWriter::finish() {
    State& s = *state_;
    return writePdfPage(s.file, s.page, s.polys.size(), [&s](int64_t i) {
        return PdfPolygon{s.polys[i], s.colours[i]};
    });
}
