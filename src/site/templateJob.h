// The templates' planning, before any stone exists: the zones grouped into moldes
// (a repeated figure is one molde) and each molde laid out on sheets of the paper, with
// the count that a run is refused for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "layout/Pavement.h"
#include "site/gridSheets.h"
#include "site/moldeRepeats.h"
#include "site/settingOut.h"
#include "site/templatePlan.h"
#include "site/templateSheets.h"

// More sheets than this are refused before the pavement is laid: nobody tapes more
// together, and a larger paper serves them better.
constexpr int64_t maxTemplateSheets = 2000;

// Zones larger than this, in square metres, are set out from the pavement's grid
// instead of cut from moldes: a molde of more sheets than a crew tapes together
// (a square metre is some 25 A4 sheets) is slower to lay than the grid's measured
// points, and the grid's pages serve every large zone they show at once.
constexpr double defaultGridArea = 1.0;

// A molde as it is printed: its zones, the first one's outline in millimetres on
// the ground, and its sheets.
struct MoldePrint {
    Molde molde;
    std::vector<RingMm> rings;
    MoldeSheets sheets;
};

struct TemplateJob {
    Paper paper = Paper::a4;
    int ground = -1;  // the colour laid without moldes
    std::vector<MoldePrint> moldes;
    // The zones set out from the grid, in id order, and the grid plan's pages.
    std::vector<ZoneSettingOut> setOut;
    GridSheets gridSheets;
    int64_t moldeSheetCount = 0;
    int64_t sheetCount = 0;  // the moldes' sheets and the grid plan's; the plan's page is not one
};

// The moldes of the zones and their sheets on that paper; the zones larger than
// gridArea square metres set out from the grid instead.
TemplateJob planTemplates(const std::vector<Zone>& zones, double metresPerPixel, Paper paper,
                          double gridArea = defaultGridArea);

// Why the job is refused ("" when it is not): too many sheets, with the count and a
// larger paper to try.
std::string sheetCountProblem(const TemplateJob& job, Paper paper);
