// The grid plan's pages: for each scale and standing, the ground cut into tiles of
// whole half metres that fit the page's drawing, on a roll as long as the ground
// needs, and the tiles the joined points cross.
#include "site/gridSheets.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double tileStep = 0.5;  // metres: a page ends on a grid line of either spacing

double downToStep(double metres) {
    return std::floor(metres / tileStep + 1e-9) * tileStep;
}

double upToStep(double metres) {
    return std::ceil(metres / tileStep - 1e-9) * tileStep;
}

Box2d pointsBox(const std::vector<ZoneSettingOut>& zones) {
    Box2d box = emptyBox;
    for (const ZoneSettingOut& zone : zones)
        for (const SetOutRing& ring : zone.rings)
            for (const SetOutPoint& point : ring) extend(box, point.at);
    return box;
}

// The room a page leaves for the drawing, in millimetres, from its size.
double roomAcross(double pageWidth) {
    return pageWidth - 2.0 * gridPageMargin - gridLabelRoom;
}
double roomDown(double pageHeight) {
    return pageHeight - 2.0 * gridPageMargin - gridPageHeading - gridLabelRoom;
}

// Tiles of at most `most` metres over `extent`, evenly long: on a roll the page is cut
// to the tile.
double evenTile(double extent, double most) {
    const double count = std::max(1.0, std::ceil(extent / most - 1e-9));
    return std::min(most, upToStep(extent / count));
}

// The tiles whose closed extent meets a segment's box: every tile a joining line runs
// through is among them.
void markSegment(std::vector<SheetCell>& cells, const GridSheets& sheets, Point2d a, Point2d b) {
    const double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    const auto column = [&](double x) {
        return std::clamp(static_cast<int32_t>(std::floor((x - sheets.left) / sheets.tileWidth)), 0,
                          sheets.columns - 1);
    };
    const auto row = [&](double y) {
        return std::clamp(static_cast<int32_t>(std::floor((sheets.top - y) / sheets.tileHeight)), 0,
                          sheets.rows - 1);
    };
    for (int32_t j = row(y1); j <= row(y0); ++j)
        for (int32_t i = column(x0); i <= column(x1); ++i) cells.push_back({i, j});
}

GridSheets sheetsAt(const std::vector<ZoneSettingOut>& zones, const Box2d& ground, Paper paper,
                    int scale, bool landscape) {
    GridSheets sheets;
    sheets.scale = scale;
    sheets.landscape = landscape;
    const PaperSize size = paperSize(paper);
    sheets.pageWidth = landscape ? size.height : size.width;
    sheets.pageHeight = landscape ? size.width : size.height;
    const double mmPerMetre = 1000.0 / scale;
    const double width = ground.x1 - ground.x0, height = ground.y1 - ground.y0;
    sheets.tileWidth = downToStep(roomAcross(sheets.pageWidth) / mmPerMetre);
    sheets.tileHeight = downToStep(roomDown(sheets.pageHeight) / mmPerMetre);
    if (isRoll(paper) && landscape) {
        sheets.tileWidth = evenTile(width, sheets.tileWidth);
        sheets.pageWidth = sheets.tileWidth * mmPerMetre + 2.0 * gridPageMargin + gridLabelRoom;
    }
    if (isRoll(paper) && !landscape) {
        sheets.tileHeight = evenTile(height, sheets.tileHeight);
        sheets.pageHeight =
            sheets.tileHeight * mmPerMetre + 2.0 * gridPageMargin + gridPageHeading + gridLabelRoom;
    }
    sheets.drawLeft = gridPageMargin + gridLabelRoom;
    sheets.drawTop = gridPageMargin + gridPageHeading;
    sheets.left = ground.x0;
    sheets.top = ground.y1;
    sheets.columns = std::max(1, static_cast<int32_t>(std::ceil(width / sheets.tileWidth - 1e-9)));
    sheets.rows = std::max(1, static_cast<int32_t>(std::ceil(height / sheets.tileHeight - 1e-9)));

    std::vector<SheetCell>& cells = sheets.pages;
    for (const ZoneSettingOut& zone : zones)
        for (const SetOutRing& ring : zone.rings)
            for (std::size_t k = 0; k < ring.size(); ++k)
                markSegment(cells, sheets, ring[k].at, ring[(k + 1) % ring.size()].at);
    const auto byRows = [](SheetCell a, SheetCell b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    };
    std::sort(cells.begin(), cells.end(), byRows);
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return sheets;
}

}  // namespace

GridSheets layGridSheets(const std::vector<ZoneSettingOut>& zones, Paper paper) {
    const Box2d box = pointsBox(zones);
    if (box.x0 > box.x1) return {};  // no points
    // The ground from the grid lines round the points, so that a page's edges are lines.
    const Box2d ground{std::floor(box.x0), std::floor(box.y0),
                       std::max(std::ceil(box.x1), std::floor(box.x0) + tileStep),
                       std::max(std::ceil(box.y1), std::floor(box.y0) + tileStep)};
    GridSheets best;
    bool first = true;
    for (const int scale : gridScales)
        for (const bool landscape : {false, true}) {
            GridSheets sheets = sheetsAt(zones, ground, paper, scale, landscape);
            if (first || sheets.pages.size() < best.pages.size()) best = std::move(sheets);
            first = false;
        }
    return best;
}

Box2d gridPageGround(const GridSheets& sheets, SheetCell cell) {
    Box2d box;
    box.x0 = sheets.left + cell.column * sheets.tileWidth;
    box.x1 = box.x0 + sheets.tileWidth;
    box.y1 = sheets.top - cell.row * sheets.tileHeight;
    box.y0 = box.y1 - sheets.tileHeight;
    return box;
}
