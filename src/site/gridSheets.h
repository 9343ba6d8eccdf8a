// The grid plan's sheets: the ground of the zones set out from the grid, cut into
// pages of whole half metres at 1:10 or 1:20, and the pages their points fall on.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/Box2d.h"
#include "site/settingOut.h"
#include "site/templatePlan.h"
#include "site/templateSheets.h"

// A grid page's parts, in millimetres: the margin no printer's edge comes near, the
// heading with the page's name and how to read it, and the room left of and below
// the drawing for the grid lines' coordinates.
constexpr double gridPageMargin = 10.0;
constexpr double gridPageHeading = 12.0;
constexpr double gridLabelRoom = 8.0;

// The scales a grid plan is drawn at, largest first.
constexpr int gridScales[] = {10, 20};

struct GridSheets {
    int scale = 20;
    bool landscape = false;
    double pageWidth = 0.0, pageHeight = 0.0;  // mm, as the page stands
    double drawLeft = 0.0, drawTop = 0.0;      // the drawing's top-left corner on the page, mm
    double tileWidth = 0.0, tileHeight = 0.0;  // the ground a page shows, metres
    double left = 0.0, top = 0.0;              // metres: column 0's left edge, row 0's top edge
    int32_t columns = 0, rows = 0;
    std::vector<SheetCell> pages;  // those a point or a joining line falls on, by rows
};

// The fewest pages on that paper that show every zone's points; on a tie the larger
// scale, then the page upright. Nothing for no zones.
GridSheets layGridSheets(const std::vector<ZoneSettingOut>& zones, Paper paper);

// The ground a page shows, in metres.
Box2d gridPageGround(const GridSheets& sheets, SheetCell cell);
