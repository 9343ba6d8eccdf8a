// The templates' pages drawn with cairo: the setting-out plan and a molde's sheet.
// Each draws one page of the PDF surface, in millimetres from the page's top-left.
#pragma once

#include <cairo.h>

#include <string>

#include "output/templateFile.h"
#include "site/stoneOrder.h"

constexpr double pointsPerMm = 72.0 / 25.4;

// The font every text of the templates is set in; fontconfig finds it or its
// nearest match, which cairo embeds.
constexpr const char* templateFont = "DejaVu Sans";

// The plan: the pavement at its scale with its zones, ids, reference points and
// metre grid, the legend with the order, the title block and the scale bar.
// Whether the table of zones must follow: the zones' labels did not all fit in full
// without overprinting, and the plan shows their ids alone.
bool drawPlanPage(cairo_t* cr, const Pavement& pavement, const TemplateRequest& request,
                  const TemplateJob& job, const StoneOrder& order, const PlanFrame& frame);

// The numbered table of zones, on pages of the plan's size: each zone's id, colour,
// area, reference point and the second point that fixes the molde's turn, its molde
// and how it is laid.
int zoneTablePages(const Pavement& pavement, const PlanFrame& frame);
void drawZoneTablePage(cairo_t* cr, const Pavement& pavement, const TemplateJob& job,
                       const PlanFrame& frame, int page);

// Which sheet of which molde a page shows, for its label and its map.
struct SheetPlace {
    std::size_t molde = 0;                 // index in the job
    std::size_t sheet = 0;                 // index in the molde's sheets
    int64_t sheetNumber = 0;               // 1, 2, ... across the whole file
    cairo_surface_t* map = nullptr;        // the molde's map, from moldeMap
    cairo_surface_t* furniture = nullptr;  // the sheet's own, from sheetFurniture
};
// What every sheet of one size shows alike: the crop marks, the 10 cm check bar and
// the axes, drawn once, as moldeMap's map. The caller destroys it.
cairo_surface_t* sheetFurniture(const SheetFrame& frame);
// What every sheet of a molde shows alike in its assembly map (the grid, the outline,
// the reference point), drawn once: painted on each sheet, the PDF holds it once. The
// caller destroys it.
cairo_surface_t* moldeMap(const Pavement& pavement, const TemplateJob& job, std::size_t molde);
void drawMoldeSheet(cairo_t* cr, const Pavement& pavement, const TemplateJob& job,
                    const SheetPlace& place);

// The legend's and title block's height on the plan's page, from its count of lines.
double planBlockHeight(const Pavement& pavement, Paper paper);

// Text that cairo takes: valid UTF-8 as it is, anything else with its bytes past
// ASCII as '?' (a file name need not be UTF-8).
std::string printableText(const std::string& text);
