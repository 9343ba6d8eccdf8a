// The templates' PDF: the moldes laid out on their sheets, then cairo's multi-page
// PDF surface writing the plan and the sheets to a stream, through the file that is
// renamed into place only once complete.
#include "output/templateFile.h"

#include <cairo-pdf.h>

#include <cassert>
#include <cstdio>
#include <new>

#include "output/gridPlanDrawing.h"
#include "output/outputFile.h"
#include "output/templateDrawing.h"

namespace {

cairo_status_t writeToFile(void* closure, const unsigned char* data, unsigned int length) {
    std::FILE* file = static_cast<std::FILE*>(closure);
    return std::fwrite(data, 1, length, file) == length ? CAIRO_STATUS_SUCCESS
                                                        : CAIRO_STATUS_WRITE_ERROR;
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
                   const TemplateJob& job) {
    const GridSheets& sheets = job.gridSheets;
    for (std::size_t page = 0; page < sheets.pages.size(); ++page) {
        cairo_pdf_surface_set_size(surface, sheets.pageWidth * pointsPerMm,
                                   sheets.pageHeight * pointsPerMm);
        drawGridPage(cr, pavement, job, page);
        cairo_show_page(cr);
    }
}

bool drawPages(cairo_surface_t* surface, const Pavement& pavement, const TemplateRequest& request,
               const TemplateJob& job) {
    const StoneOrder order = stoneOrder(pavement, request.order);
    const double width = pavement.width * pavement.realScale->metresPerPixel;
    const double height = pavement.height * pavement.realScale->metresPerPixel;
    const PlanFrame frame =
        choosePlanFrame(request.paper, planBlockHeight(pavement, request.paper), width, height);
    cairo_pdf_surface_set_size(surface, frame.pageWidth * pointsPerMm,
                               frame.pageHeight * pointsPerMm);
    cairo_t* cr = cairo_create(surface);
    drawPlanPage(cr, pavement, request, job, order, frame);
    cairo_show_page(cr);
    drawGridPages(surface, cr, pavement, job);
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
        for (place.sheet = 0; place.sheet < molde.sheets.sheets.size(); ++place.sheet) {
            ++place.sheetNumber;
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
        // The first page's size is set again before anything is drawn on it.
        cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(writeToFile, file, 1, 1);
        setMetadata(surface, request);
        // Memory that runs out while the pages are drawn leaves the surface as it is:
        // finishing it would write a file that is removed anyway.
        const bool written = drawPages(surface, pavement, request, job);
        cairo_surface_finish(surface);
        const cairo_status_t status = cairo_surface_status(surface);
        cairo_surface_destroy(surface);
        // cairo says so when memory ran out in its own work on the file.
        if (status == CAIRO_STATUS_NO_MEMORY) throw std::bad_alloc();
        return written && status == CAIRO_STATUS_SUCCESS && !std::ferror(file);
    });
}
