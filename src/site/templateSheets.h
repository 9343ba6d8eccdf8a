// The sheets a molde is printed on at 1:1: the paper's drawing window, the grid of
// overlapping windows laid over a zone, the sheets its outline or interior touches,
// and their names (column letter, row number: "B2").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/Box2d.h"
#include "geometry/Point2.h"
#include "site/templatePlan.h"

// A point of a molde in millimetres on the ground, y up, and a box of them.
using PointMm = Point2d;
using RingMm = std::vector<PointMm>;
using BoxMm = Box2d;

// A sheet's parts, in millimetres. The drawing window fills the page but for the
// margin the printer cannot reach and the band at the foot that holds the label,
// the scale bar, the arrow and the assembly map. Neighbouring windows share a strip
// sheetOverlap wide, where the registration marks are.
constexpr double sheetMargin = 8.0;
// Nothing is drawn this near the paper's edge, where office printers print nothing
// (4 to 5 mm): the crop marks stand in the margin between it and the window.
constexpr double unprintedEdge = 5.0;
constexpr double sheetBand = 14.0;
constexpr double sheetOverlap = 10.0;

struct SheetFrame {
    double pageWidth = 0.0, pageHeight = 0.0;  // as the page stands
    double windowWidth = 0.0, windowHeight = 0.0;
    // The window's top-left corner on the page, from the page's top-left, y down.
    double windowLeft = sheetMargin, windowTop = sheetMargin;
};
SheetFrame sheetFrame(Paper paper, bool landscape);

// The windows laid over a molde: `columns` x `rows`, column 0 at the left and row 0
// at the top, each window the next one's step (its size less the overlap) along.
struct SheetGrid {
    bool landscape = false;
    int32_t columns = 0, rows = 0;
    double left = 0.0, top = 0.0;  // the left edge of column 0, the top edge of row 0
    double windowWidth = 0.0, windowHeight = 0.0;
};

struct SheetCell {
    int32_t column = 0, row = 0;
    bool operator==(const SheetCell&) const = default;
};

// The page a grid's windows are printed on: on a roll, as long as they need.
SheetFrame sheetFrame(const SheetGrid& grid);

// The fewest windows of that size that cover the box, centred on it.
SheetGrid gridOver(const BoxMm& box, double windowWidth, double windowHeight);
BoxMm sheetWindow(const SheetGrid& grid, SheetCell cell);
BoxMm ringsBox(const std::vector<RingMm>& rings);

// The grid's windows that the region (outer ring, then holes) touches, outline or
// interior, windows taken closed; row by row from the top, left to right.
std::vector<SheetCell> touchedSheets(const std::vector<RingMm>& rings, const SheetGrid& grid);

// A grid this large is never listed: a connected region across it touches at least
// a sheet per column and per row, which is over any refusal's bound already.
constexpr int64_t maxListedGrid = 4'000'000;

// A molde's sheets on one paper: the grid in the standing that needs fewer sheets
// (portrait on a tie) and the sheets it touches. Past maxListedGrid windows the
// sheets are not listed and `count` is the least the region can touch.
struct MoldeSheets {
    SheetGrid grid;
    std::vector<SheetCell> sheets;
    int64_t count = 0;
    bool listed = true;
};
MoldeSheets laySheets(const std::vector<RingMm>& rings, Paper paper);

// What a sheet draws of a ring, so that a page holds only its own stretch of a long
// outline: the ring clipped to a box (clipToBox: a ring that leaves the box and comes
// back runs along its edge in between, which draws nothing when the box is larger
// than the window the page clips to), and the runs of consecutive edges that come
// near the box, closed when every edge does.
struct Stretch {
    std::vector<PointMm> points;
    bool closed = false;
};
std::vector<Stretch> stretchesNear(const RingMm& ring, const BoxMm& box);

// "A", ..., "Z", "AA", "AB", ...: the column's letters.
std::string columnLetters(int32_t column);
// "B2": column letters and row number from 1.
std::string sheetName(SheetCell cell);
