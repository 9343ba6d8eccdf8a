// Page boxes and the print scaling through qpdf's library, streams copied as they are.
#include "output/pdfPageBoxes.h"

// qpdf's headers without their old PointerHolder, which this file never uses.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <new>

namespace {

constexpr double pointsPerMm = 72.0 / 25.4;

QPDFObjectHandle rectangle(const PageBox& box, double pageHeight) {
    const double bottom = pageHeight - box.top - box.height;
    return QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(
        box.left * pointsPerMm, bottom * pointsPerMm, (box.left + box.width) * pointsPerMm,
        (bottom + box.height) * pointsPerMm));
}

}  // namespace

bool writeWithPageBoxes(const std::string& pdf, const std::vector<PageBoxes>& boxes,
                        std::FILE* file) {
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.setAttemptRecovery(false);
        document.processMemoryFile("templates", pdf.data(), pdf.size());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
        for (std::size_t k = 0; k < pages.size(); ++k) {
            QPDFObjectHandle page = pages[k].getObjectHandle();
            if (k >= boxes.size()) {
                // A page drawn without its boxes is cut nowhere: the whole page.
                QPDFObjectHandle media = pages[k].getMediaBox();
                page.replaceKey("/TrimBox", media.shallowCopy());
                page.replaceKey("/BleedBox", media.shallowCopy());
                continue;
            }
            page.replaceKey("/TrimBox", rectangle(boxes[k].trim, boxes[k].pageHeight));
            page.replaceKey("/BleedBox", rectangle(boxes[k].bleed, boxes[k].pageHeight));
        }
        QPDFObjectHandle preferences = QPDFObjectHandle::newDictionary();
        preferences.replaceKey("/PrintScaling", QPDFObjectHandle::newName("/None"));
        document.getRoot().replaceKey("/ViewerPreferences", preferences);

        QPDFWriter writer(document);
        writer.setOutputFile("templates", file, false);
        // What cairo compressed goes out as it came; the ID from the content, not
        // the clock.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setCompressStreams(false);
        writer.setDeterministicID(true);
        writer.setMinimumPDFVersion("1.6");  // PrintScaling's version
        writer.write();
        if (std::ferror(file)) return false;
        // qpdf reads what cairo has just written in memory: a warning on it, or a
        // failure other than the file's, comes from qpdf's own work, which fails only
        // for lack of memory (it catches bad_alloc deep inside and carries on).
        if (document.anyWarnings()) throw std::bad_alloc();
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        if (std::ferror(file)) return false;
        throw std::bad_alloc();
    }
}
