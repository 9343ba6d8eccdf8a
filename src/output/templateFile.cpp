// The templates' PDF: the moldes laid out on their sheets, then cairo's multi-page
// PDF surface writing the plan and the sheets, with their outline, to memory, and
// qpdf adding the page boxes on its way to the file that is renamed into place only
// once complete.
#include "output/templateFile.h"

#include <cairo-pdf.h>

#include <cassert>
#include <cstdio>
#include <new>

#include "image/stoneColours.h"
#include "output/gridPlanDrawing.h"
#include "output/outputFile.h"
#include "output/pdfPageBoxes.h"
#include "output/templateDrawing.h"

namespace {

// No exception may cross cairo's C frames: memory that runs out here is cairo's
// own status, which the caller turns back into std::bad_alloc.
cairo_status_t writeToString(void* closure, const unsigned char* data, unsigned int length) {
    try {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        return CAIRO_STATUS_NO_MEMORY;
    }
    return CAIRO_STATUS_SUCCESS;
}

// The whole page, for the plan, which is not cut.
PageBoxes wholePage(double width, double height) {
    const PageBox page{0.0, 0.0, width, height};
    return {height, page, page};
}

// A sheet is cut at its window, and nothing of the molde is drawn past it.
PageBoxes sheetBoxes(const SheetFrame& frame) {
    const PageBox window{frame.windowLeft, frame.windowTop, frame.windowWidth, frame.windowHeight};
    return {frame.pageHeight, window, window};
}

std::string pageLink(std::size_t page) {
    return "page=" + std::to_string(page);
}

// The outline's entry for a molde: its number, its first zone and its stone.
std::string moldeTitle(const Pavement& pavement, const MoldePrint& molde, std::size_t index) {
    const Zone& first = pavement.zones[static_cast<std::size_t>(molde.molde.zones.front())];
    const StoneColour& colour = pavement.palette[first.colour];
    return printableText("Molde " + std::to_string(index + 1) + ": " + zoneName(first) + ", " +
                         colourLabel(colour) + " (" + stoneKind(colour).name + "), " +
                         std::to_string(molde.sheets.sheets.size()) +
                         (molde.sheets.sheets.size() == 1 ? " folha" : " folhas"));
}

// The file says what made it, and no date: the same run must give the same bytes.
// cairo 1.16 writes the time of the run unless a creation date is set, and drops the
// entry for a date it cannot read, such as "".
void setMetadata(cairo_surface_t* surface, const TemplateRequest& request) {
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR,
                                   "Tesselmar " TESSELMAR_VERSION);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "");
    const std::string title = printableText("Planta de locacao e moldes: " + request.pictureName);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
}

// The grid plan's pages, after the plan and before the moldes: the large zones are set
// out first, the moldes laid in them after.
void drawGridPages(cairo_surface_t* surface, cairo_t* cr, const Pavement& pavement,
                   const TemplateJob& job, std::vector<PageBoxes>& boxes) {
    const GridSheets& sheets = job.gridSheets;
    if (sheets.pages.empty()) return;
    const int parent = cairo_pdf_surface_add_outline(
        surface, CAIRO_PDF_OUTLINE_ROOT, "Malha de locacao", pageLink(boxes.size() + 1).c_str(),
        cairo_pdf_outline_flags_t{});
    for (std::size_t page = 0; page < sheets.pages.size(); ++page) {
        const std::string title = "Folha da malha " + std::to_string(page + 1);
        cairo_pdf_surface_add_outline(surface, parent, title.c_str(),
                                      pageLink(boxes.size() + 1).c_str(),
                                      cairo_pdf_outline_flags_t{});
        // A grid page is read whole against the site's grid, not cut and joined.
        boxes.push_back(wholePage(sheets.pageWidth, sheets.pageHeight));
        cairo_pdf_surface_set_size(surface, sheets.pageWidth * pointsPerMm,
                                   sheets.pageHeight * pointsPerMm);
        drawGridPage(cr, pavement, job, page);
        cairo_show_page(cr);
    }
}

bool drawPages(cairo_surface_t* surface, const Pavement& pavement, const TemplateRequest& request,
               const TemplateJob& job, std::vector<PageBoxes>& boxes) {
    const StoneOrder order = stoneOrder(pavement, request.order);
    const double width = pavement.width * pavement.realScale->metresPerPixel;
    const double height = pavement.height * pavement.realScale->metresPerPixel;
    const PlanFrame frame =
        choosePlanFrame(request.paper, planBlockHeight(pavement, request.paper), width, height);
    cairo_pdf_surface_set_size(surface, frame.pageWidth * pointsPerMm,
                               frame.pageHeight * pointsPerMm);
    cairo_t* cr = cairo_create(surface);
    const bool table = drawPlanPage(cr, pavement, request, job, order, frame);
    cairo_show_page(cr);
    boxes.push_back(wholePage(frame.pageWidth, frame.pageHeight));
    cairo_pdf_surface_add_outline(surface, CAIRO_PDF_OUTLINE_ROOT, "Planta de locacao",
                                  pageLink(1).c_str(), cairo_pdf_outline_flags_t{});
    if (table) {
        cairo_pdf_surface_add_outline(surface, CAIRO_PDF_OUTLINE_ROOT, "Tabela das zonas",
                                      pageLink(2).c_str(), cairo_pdf_outline_flags_t{});
        for (int page = 0; page < zoneTablePages(pavement, frame); ++page) {
            drawZoneTablePage(cr, pavement, job, frame, page);
            cairo_show_page(cr);
            boxes.push_back(wholePage(frame.pageWidth, frame.pageHeight));
        }
    }
    drawGridPages(surface, cr, pavement, job, boxes);
    cairo_surface_t* furniture[2] = {sheetFurniture(sheetFrame(request.paper, false)),
                                     sheetFurniture(sheetFrame(request.paper, true))};
    SheetPlace place;
    for (place.molde = 0; place.molde < job.moldes.size(); ++place.molde) {
        const MoldePrint& molde = job.moldes[place.molde];
        const SheetFrame sheet = sheetFrame(molde.sheets.grid);
        place.map = moldeMap(pavement, job, place.molde);
        // A roll's sheets are cut to each molde: their furniture is the molde's own.
        cairo_surface_t* own = isRoll(request.paper) ? sheetFurniture(sheet) : nullptr;
        place.furniture = own ? own : furniture[molde.sheets.grid.landscape ? 1 : 0];
        const int parent = cairo_pdf_surface_add_outline(
            surface, CAIRO_PDF_OUTLINE_ROOT, moldeTitle(pavement, molde, place.molde).c_str(),
            pageLink(boxes.size() + 1).c_str(), cairo_pdf_outline_flags_t{});
        for (place.sheet = 0; place.sheet < molde.sheets.sheets.size(); ++place.sheet) {
            ++place.sheetNumber;
            const std::string sheetTitle = "Folha " + sheetName(molde.sheets.sheets[place.sheet]);
            cairo_pdf_surface_add_outline(surface, parent, sheetTitle.c_str(),
                                          pageLink(boxes.size() + 1).c_str(),
                                          cairo_pdf_outline_flags_t{});
            boxes.push_back(sheetBoxes(sheet));
            cairo_pdf_surface_set_size(surface, sheet.pageWidth * pointsPerMm,
                                       sheet.pageHeight * pointsPerMm);
            drawMoldeSheet(cr, pavement, job, place);
            cairo_show_page(cr);
        }
        cairo_surface_destroy(place.map);
        if (own) cairo_surface_destroy(own);
    }
    for (cairo_surface_t* piece : furniture) cairo_surface_destroy(piece);
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status == CAIRO_STATUS_NO_MEMORY) throw std::bad_alloc();
    return status == CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool writeTemplates(const Pavement& pavement, const TemplateRequest& request,
                    const TemplateJob& job, const std::string& path) {
    assert(pavement.realScale && "templates need the pavement in real units");
    assert(job.sheetCount <= maxTemplateSheets && "the sheet count is refused before the work");
    return writeFileAtomically(path, [&](std::FILE* file) {
        std::string pdf;
        std::vector<PageBoxes> boxes;
        // The first page's size is set again before anything is drawn on it.
        cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(writeToString, &pdf, 1, 1);
        setMetadata(surface, request);
        // Memory that runs out while the pages are drawn leaves the surface as it is:
        // finishing it would write a file that is removed anyway.
        const bool written = drawPages(surface, pavement, request, job, boxes);
        cairo_surface_finish(surface);
        const cairo_status_t status = cairo_surface_status(surface);
        cairo_surface_destroy(surface);
        // cairo says so when memory ran out in its own work on the file.
        if (status == CAIRO_STATUS_NO_MEMORY) throw std::bad_alloc();
        if (!written || status != CAIRO_STATUS_SUCCESS) return false;
        return writeWithPageBoxes(pdf, boxes, file);
    });
}
