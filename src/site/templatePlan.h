// The setting-out plan's arithmetic: paper sizes, the drawing scale that fits the
// whole pavement on one sheet, the metre grid and the scale bar, the zones' names,
// and which colour is the ground that the moldes leave out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "layout/Pavement.h"

// The A sizes, then plotter rolls by their width, cut to the length a sheet needs.
enum class Paper { a4, a3, a2, a1, a0, roll610, roll914, roll1067 };

// A sheet cut from a roll is at most this long, in millimetres: longer sheets are
// hard to lay flat and to handle on site.
constexpr double rollSheetLength = 3000.0;

// Millimetres, as the sheet stands in portrait; a roll's length is the longest sheet.
struct PaperSize {
    double width = 0.0;
    double height = 0.0;
};

PaperSize paperSize(Paper paper);
const char* paperName(Paper paper);  // "A4", "roll-914"
bool isRoll(Paper paper);
// The plan's page: the paper itself, or on a roll a sheet as long as an A size of
// that width (the width times the square root of two).
PaperSize planPaperSize(Paper paper);
// A4, A3, ..., roll-610, ... in either case; nothing for any other name.
std::optional<Paper> paperNamed(const std::string& name);
// The next paper up, for the refusal that suggests one; A0 and the widest roll have
// none.
std::optional<Paper> largerPaper(Paper paper);

// The scales drawings of pavements are made at, largest first: 1:10 ... 1:500.
const std::vector<int>& usualScales();

// The largest usual scale at which width x height metres fit an area of
// areaWidth x areaHeight millimetres. A pavement too big for 1:500 goes on to
// 1:1000, 1:2000, 1:5000, 1:10000, ... so that any pavement gets a drawing.
int drawingScale(double widthMetres, double heightMetres, double areaWidthMm, double areaHeightMm);

// The grid's spacing in metres: every metre, or the first of 2, 5, 10, 20, 50, ...
// whose lines stand at least minimumMm apart on paper at 1:scale.
double gridSpacing(int scale, double minimumMm);

// A scale bar's length in metres: the longest of 1, 2, 5, 10, 20, ... times 10^k
// that is at most maximumMm on paper at 1:scale.
double scaleBarLength(int scale, double maximumMm);

// A zone's name wherever it is shown, on the plan, the moldes and the CAD drawing: "Z7".
std::string zoneName(const Zone& zone);

// The colour that covers most of the pavement, by the area of its zones (the lower
// index on a tie); -1 without zones. Its zones are the ground, laid without moldes.
int groundColour(const std::vector<Zone>& zones);

// The plan's page: how it stands and where its parts go, in millimetres from the
// page's top-left corner. The legend and title block run across the page's foot,
// blockHeight tall; the drawing takes what the margins, the grid's labels and the
// heading leave above it.
struct PlanFrame {
    bool landscape = false;
    double pageWidth = 0.0, pageHeight = 0.0;
    double drawLeft = 0.0, drawTop = 0.0, drawWidth = 0.0, drawHeight = 0.0;
    double blockTop = 0.0;
    int scale = 0;  // 1:scale, the pavement's drawing in the room above
};

constexpr double planMargin = 10.0;    // mm around the page: office printers leave 4 to 6
constexpr double planHeading = 8.0;    // mm above the drawing for its title
constexpr double planLabelRoom = 9.0;  // mm left of and below the drawing for the grid's labels
constexpr double planBlockGap = 4.0;   // mm between the labels and the block

PlanFrame planFrame(Paper paper, bool landscape, double blockHeight, double widthMetres,
                    double heightMetres);
// The standing that draws the pavement at the larger scale; on a tie, the one whose
// long side runs along the pavement's.
PlanFrame choosePlanFrame(Paper paper, double blockHeight, double widthMetres, double heightMetres);
