// Templates for the building site (--templates): one PDF with the setting-out plan
// of the whole pavement, then every molde at full size on sheets of office paper
// with overlaps, crop and registration marks, labels, a 10 cm check bar and a map.
// Written whole or not at all, the same run giving the same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/moldeRepeats.h"
#include "display/stoneOrder.h"
#include "display/templatePlan.h"
#include "display/templateSheets.h"
#include "layout/Pavement.h"

// More sheets than this are refused before the pavement is laid: nobody tapes more
// together, and a larger paper serves them better.
constexpr int64_t maxTemplateSheets = 2000;

// What the options say about the templates' file.
struct TemplateRequest {
    Paper paper = Paper::a4;
    std::string pictureName;       // the picture's file name, for the title block
    std::optional<uint32_t> seed;  // none: the clock's, which the plan cannot repeat
    OrderRequest order;            // the joint and the order's settings
};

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
    int64_t sheetCount = 0;  // the moldes' sheets; the plan's page is not one
};

// The moldes of the zones and their sheets on that paper.
TemplateJob planTemplates(const std::vector<Zone>& zones, double metresPerPixel, Paper paper);

// Why the job is refused ("" when it is not): too many sheets, with the count and a
// larger paper to try.
std::string sheetCountProblem(const TemplateJob& job, Paper paper);

// The PDF: the plan's page, then each molde's sheets. The pavement needs its real
// scale; the job must be within maxTemplateSheets.
bool writeTemplates(const Pavement& pavement, const TemplateRequest& request,
                    const TemplateJob& job, const std::string& path);
