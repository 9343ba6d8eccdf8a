// The setting-out plan's arithmetic: paper, drawing scale, grid, scale bar, ground.
#include "site/templatePlan.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// Turns a paper choice and a pavement's size into the numbers a setting-out plan is drawn with.
// The tables here and the functions over them treat a Paper as an index, so both tables must keep
// the enum's order and length. The drawing scale past the usual list, the grid spacing and the
// scale bar all step through one ascending 1-2-5 series, and each search relies on that order. To
// choose a page, both standings are framed in full, each with its own scale, and the two scales
// are compared.
constexpr PaperSize paperSizes[] = {{210, 297},
                                    {297, 420},
                                    {420, 594},
                                    {594, 841},
                                    {841, 1189},
                                    {610, rollSheetLength},
                                    {914, rollSheetLength},
                                    {1067, rollSheetLength}};
constexpr const char* paperNames[] = {"A4", "A3",       "A2",       "A1",
                                      "A0", "roll-610", "roll-914", "roll-1067"};
constexpr int paperCount = 8;

// 1, 2, 5, 10, 20, 50, ...: the k-th of the round numbers from `first` on.
double roundNumber(int k) {
    static constexpr double steps[] = {1.0, 2.0, 5.0};
    // Integer division keeps the power of ten whole: k = 7 gives 2 * 10^2 = 200. A negative k
    // would index before the table.
    return steps[k % 3] * std::pow(10.0, k / 3);
}

}  // namespace

PaperSize paperSize(Paper paper) {
    return paperSizes[static_cast<int>(paper)];
}

const char* paperName(Paper paper) {
    return paperNames[static_cast<int>(paper)];
}

bool isRoll(Paper paper) {
    // Holds only while the rolls stand last in the enum.
    return paper >= Paper::roll610;
}

PaperSize planPaperSize(Paper paper) {
    const PaperSize size = paperSize(paper);
    if (!isRoll(paper)) return size;
    // A roll 914 mm wide gives 914 * 1.4142 = 1292.6, rounded to 1293 mm.
    return {size.width, std::round(size.width * std::sqrt(2.0))};
}

std::optional<Paper> paperNamed(const std::string& name) {
    for (int k = 0; k < paperCount; ++k) {
        const std::string known = paperNames[k];
        bool same = name.size() == known.size();
        for (std::size_t i = 0; same && i < name.size(); ++i)
            same = std::toupper(static_cast<unsigned char>(name[i])) ==
                   std::toupper(static_cast<unsigned char>(known[i]));
        if (same) return static_cast<Paper>(k);
    }
    return std::nullopt;
}

std::optional<Paper> largerPaper(Paper paper) {
    // A0 needs its own test: the next enum value is the narrowest roll, not a larger sheet.
    if (paper == Paper::a0 || paper == Paper::roll1067) return std::nullopt;
    return static_cast<Paper>(static_cast<int>(paper) + 1);
}

const std::vector<int>& usualScales() {
    static const std::vector<int> scales = {10, 20, 25, 50, 100, 200, 500};
    return scales;
}

int drawingScale(double widthMetres, double heightMetres, double areaWidthMm, double areaHeightMm) {
    // Metres become millimetres on paper: 30 m at 1:100 takes 300 mm.
    auto fits = [&](double scale) {
        return widthMetres * 1000.0 / scale <= areaWidthMm &&
               heightMetres * 1000.0 / scale <= areaHeightMm;
    };
    for (int scale : usualScales())
        if (fits(scale)) return scale;
    // Past the list, site plans go on in round numbers: 1:1000, 1:2000, 1:5000, ...
    for (int k = 9;; ++k) {
        const double scale = roundNumber(k);
        // k = 9 starts at 1000, the first round number after 500. The cap ends the search for any
        // size and keeps the result within an int.
        if (fits(scale) || scale >= 1e9) return static_cast<int>(scale);
    }
}

double gridSpacing(int scale, double minimumMm) {
    for (int k = 0;; ++k) {
        const double spacing = roundNumber(k);
        // At 1:100 with a 15 mm minimum, 1 m gives 10 mm and fails, 2 m gives 20 mm and is
        // returned.
        if (spacing * 1000.0 / scale >= minimumMm || spacing >= 1e9) return spacing;
    }
}

double scaleBarLength(int scale, double maximumMm) {
    // From a millimetre of ground up: a bar for a plan at 1:10 may be shorter than a metre.
    double best = 0.001;
    for (int k = 0; k < 40; ++k) {
        const double length = roundNumber(k) / 1000.0;
        // Lengths ascend, so the first one too long ends the search: at 1:100 with 60 mm, 5 m (50
        // mm) stays and 10 m (100 mm) stops it.
        if (length * 1000.0 / scale > maximumMm) break;
        best = length;
    }
    return best;
}

std::string zoneName(const Zone& zone) {
    std::string name = "Z";  // appended, not "Z" + ...: GCC 12 warns falsely on that
    return name += std::to_string(zone.id);
}

int groundColour(const std::vector<Zone>& zones) {
    // Without this, the all-zero totals would name colour 0 as the ground.
    if (zones.empty()) return -1;
    std::vector<double> areas(256);  // a colour index is a byte
    for (const Zone& zone : zones) areas[zone.colour] += zone.area;
    // max_element returns the first of equal maxima, hence the lower index on a tie.
    return static_cast<int>(std::max_element(areas.begin(), areas.end()) - areas.begin());
}

PlanFrame planFrame(Paper paper, bool landscape, double blockHeight, double widthMetres,
                    double heightMetres) {
    const PaperSize size = planPaperSize(paper);
    PlanFrame frame;
    frame.landscape = landscape;
    frame.pageWidth = landscape ? size.height : size.width;
    frame.pageHeight = landscape ? size.width : size.height;
    frame.drawLeft = planMargin + planLabelRoom;
    frame.drawTop = planMargin + planHeading;
    // Label room comes off both sides, which centres the drawing: on portrait A4 it is 210 - 20 -
    // 18 = 172 mm wide, with 19 mm either side.
    frame.drawWidth = frame.pageWidth - 2.0 * planMargin - 2.0 * planLabelRoom;
    frame.blockTop = frame.pageHeight - planMargin - blockHeight;
    frame.drawHeight = frame.blockTop - planBlockGap - planLabelRoom - frame.drawTop;
    frame.drawHeight = std::max(frame.drawHeight, 10.0);  // a crowded legend still leaves a drawing
    frame.scale = drawingScale(widthMetres, heightMetres, frame.drawWidth, frame.drawHeight);
    return frame;
}

PlanFrame choosePlanFrame(Paper paper, double blockHeight, double widthMetres,
                          double heightMetres) {
    const PlanFrame portrait = planFrame(paper, false, blockHeight, widthMetres, heightMetres);
    const PlanFrame landscape = planFrame(paper, true, blockHeight, widthMetres, heightMetres);
    // The smaller number is the larger drawing: 1:50 beats 1:100.
    if (portrait.scale != landscape.scale)
        return portrait.scale < landscape.scale ? portrait : landscape;
    return widthMetres > heightMetres ? landscape : portrait;
}
