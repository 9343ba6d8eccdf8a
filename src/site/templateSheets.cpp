// The sheets of a molde: windows, the grid over a zone, the sheets it touches.
// Neighbouring windows overlap, so the axis is cut at every window's edges into
// elementary strips: overlaps and cores in turn. A window is touched when one of
// its three by three elementary cells is, and those are found exactly: the cells
// the outline crosses, then the runs of cells between them that lie inside.
#include "site/templateSheets.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

// The count of windows of size `window` stepping by window - overlap over `extent`.
int32_t windowsOver(double extent, double window) {
    const double step = window - sheetOverlap;
    if (extent <= window) return 1;
    return static_cast<int32_t>(std::ceil((extent - sheetOverlap) / step - 1e-9));
}

// The edges of every window along one axis, ascending: start + k step and
// start + k step + overlap for k = 0 .. count. Interval i lies between edges i and i + 1;
// window k covers intervals 2k, 2k + 1 and 2k + 2.
std::vector<double> elementaryEdges(double start, double step, int32_t count) {
    std::vector<double> edges;
    for (int32_t k = 0; k <= count; ++k) {
        edges.push_back(start + k * step);
        edges.push_back(start + k * step + sheetOverlap);
    }
    return edges;
}

// The intervals [first, last] whose closed extent meets [low, high].
std::pair<int32_t, int32_t> intervalsMeeting(const std::vector<double>& edges, double low,
                                             double high) {
    const int32_t intervals = static_cast<int32_t>(edges.size()) - 1;
    // The first interval whose right edge is at or past low; the last whose left edge
    // is at or before high.
    int32_t first = static_cast<int32_t>(std::lower_bound(edges.begin() + 1, edges.end(), low) -
                                         edges.begin()) -
                    1;
    int32_t last = static_cast<int32_t>(std::upper_bound(edges.begin(), edges.end() - 1, high) -
                                        edges.begin()) -
                   1;
    return {std::max(first, 0), std::min(last, intervals - 1)};
}

struct CellMarks {
    std::vector<double> xs, ys;  // elementary edges, ascending (ys from the bottom up)
    int32_t width = 0, height = 0;
    std::vector<uint8_t> marked;  // row-major from the bottom
    void mark(int32_t i, int32_t j) { marked[static_cast<std::size_t>(j) * width + i] = 1; }
    bool at(int32_t i, int32_t j) const { return marked[static_cast<std::size_t>(j) * width + i]; }
};

// The elementary cells a segment meets: per column of cells along it, the segment's
// stretch in that column gives the rows.
void markSegment(CellMarks& cells, PointMm a, PointMm b) {
    const auto [i0, i1] = intervalsMeeting(cells.xs, std::min(a.x, b.x), std::max(a.x, b.x));
    for (int32_t i = i0; i <= i1; ++i) {
        double ya = a.y, yb = b.y;
        if (a.x != b.x) {
            const double xa = std::max(std::min(a.x, b.x), cells.xs[i]);
            const double xb = std::min(std::max(a.x, b.x), cells.xs[i + 1]);
            ya = a.y + (b.y - a.y) * (xa - a.x) / (b.x - a.x);
            yb = a.y + (b.y - a.y) * (xb - a.x) / (b.x - a.x);
        }
        const auto [j0, j1] = intervalsMeeting(cells.ys, std::min(ya, yb), std::max(ya, yb));
        for (int32_t j = j0; j <= j1; ++j) cells.mark(i, j);
    }
}

// Cells no outline crosses lie wholly inside or wholly outside, and so does a run of
// them along a row: the parity of the crossings left of a run's first centre decides.
void markInterior(CellMarks& cells, const std::vector<RingMm>& rings) {
    std::vector<double> crossings;
    for (int32_t j = 0; j < cells.height; ++j) {
        const double y = 0.5 * (cells.ys[j] + cells.ys[j + 1]);
        crossings.clear();
        for (const RingMm& ring : rings)
            for (std::size_t k = 0; k < ring.size(); ++k) {
                const PointMm a = ring[k], b = ring[(k + 1) % ring.size()];
                if ((a.y > y) != (b.y > y))
                    crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
            }
        std::sort(crossings.begin(), crossings.end());
        bool runInside = false, inRun = false;
        for (int32_t i = 0; i < cells.width; ++i) {
            if (cells.at(i, j)) {
                inRun = false;
                continue;
            }
            if (!inRun) {
                const double x = 0.5 * (cells.xs[i] + cells.xs[i + 1]);
                const auto left = std::lower_bound(crossings.begin(), crossings.end(), x);
                runInside = (left - crossings.begin()) % 2 == 1;
                inRun = true;
            }
            if (runInside) cells.mark(i, j);
        }
    }
}

int64_t gridSize(const SheetGrid& grid) {
    return static_cast<int64_t>(grid.columns) * grid.rows;
}

// On a roll the sheets are cut as short as the molde allows: along the roll, its
// rows (or columns, the sheet turned) share its extent evenly, a centimetre to spare.
double cutLength(double extent, double window) {
    const int32_t count = windowsOver(extent, window);
    const double length = count == 1 ? extent : (extent - sheetOverlap) / count + sheetOverlap;
    return std::min(window, std::ceil(length) + 10.0);
}

MoldeSheets sheetsOn(const std::vector<RingMm>& rings, const SheetFrame& frame, bool landscape,
                     bool roll) {
    MoldeSheets result;
    const BoxMm box = ringsBox(rings);
    double windowWidth = frame.windowWidth, windowHeight = frame.windowHeight;
    if (roll && landscape) windowWidth = cutLength(box.x1 - box.x0, windowWidth);
    if (roll && !landscape) windowHeight = cutLength(box.y1 - box.y0, windowHeight);
    result.grid = gridOver(box, windowWidth, windowHeight);
    result.grid.landscape = landscape;
    if (gridSize(result.grid) > maxListedGrid) {
        result.listed = false;
        result.count = std::max(result.grid.columns, result.grid.rows);
        return result;
    }
    result.sheets = touchedSheets(rings, result.grid);
    result.count = static_cast<int64_t>(result.sheets.size());
    return result;
}

}  // namespace

SheetFrame sheetFrame(Paper paper, bool landscape) {
    const PaperSize size = paperSize(paper);
    SheetFrame frame;
    frame.pageWidth = landscape ? size.height : size.width;
    frame.pageHeight = landscape ? size.width : size.height;
    frame.windowWidth = frame.pageWidth - 2.0 * sheetMargin;
    frame.windowHeight = frame.pageHeight - 2.0 * sheetMargin - sheetBand;
    return frame;
}

SheetFrame sheetFrame(const SheetGrid& grid) {
    SheetFrame frame;
    frame.windowWidth = grid.windowWidth;
    frame.windowHeight = grid.windowHeight;
    frame.pageWidth = grid.windowWidth + 2.0 * sheetMargin;
    frame.pageHeight = grid.windowHeight + 2.0 * sheetMargin + sheetBand;
    return frame;
}

BoxMm ringsBox(const std::vector<RingMm>& rings) {
    BoxMm box = emptyBox;
    for (const RingMm& ring : rings)
        for (const PointMm& p : ring) extend(box, p);
    return box;
}

SheetGrid gridOver(const BoxMm& box, double windowWidth, double windowHeight) {
    SheetGrid grid;
    grid.windowWidth = windowWidth;
    grid.windowHeight = windowHeight;
    const double width = box.x1 - box.x0, height = box.y1 - box.y0;
    grid.columns = windowsOver(width, windowWidth);
    grid.rows = windowsOver(height, windowHeight);
    const double coveredWidth = grid.columns * (windowWidth - sheetOverlap) + sheetOverlap;
    const double coveredHeight = grid.rows * (windowHeight - sheetOverlap) + sheetOverlap;
    grid.left = box.x0 - 0.5 * (coveredWidth - width);
    grid.top = box.y1 + 0.5 * (coveredHeight - height);
    return grid;
}

BoxMm sheetWindow(const SheetGrid& grid, SheetCell cell) {
    BoxMm box;
    box.x0 = grid.left + cell.column * (grid.windowWidth - sheetOverlap);
    box.x1 = box.x0 + grid.windowWidth;
    box.y1 = grid.top - cell.row * (grid.windowHeight - sheetOverlap);
    box.y0 = box.y1 - grid.windowHeight;
    return box;
}

std::vector<SheetCell> touchedSheets(const std::vector<RingMm>& rings, const SheetGrid& grid) {
    assert(gridSize(grid) <= maxListedGrid && "a grid too large to list");
    CellMarks cells;
    const double stepX = grid.windowWidth - sheetOverlap, stepY = grid.windowHeight - sheetOverlap;
    const double bottom = grid.top - (grid.rows * stepY + sheetOverlap);
    cells.xs = elementaryEdges(grid.left, stepX, grid.columns);
    cells.ys = elementaryEdges(bottom, stepY, grid.rows);
    cells.width = static_cast<int32_t>(cells.xs.size()) - 1;
    cells.height = static_cast<int32_t>(cells.ys.size()) - 1;
    cells.marked.assign(static_cast<std::size_t>(cells.width) * cells.height, 0);
    for (const RingMm& ring : rings)
        for (std::size_t k = 0; k < ring.size(); ++k)
            markSegment(cells, ring[k], ring[(k + 1) % ring.size()]);
    markInterior(cells, rings);

    std::vector<SheetCell> sheets;
    for (int32_t row = 0; row < grid.rows; ++row)
        for (int32_t column = 0; column < grid.columns; ++column) {
            const int32_t j0 = 2 * (grid.rows - 1 - row), i0 = 2 * column;
            bool touched = false;
            for (int32_t j = j0; j <= j0 + 2 && !touched; ++j)
                for (int32_t i = i0; i <= i0 + 2 && !touched; ++i) touched = cells.at(i, j);
            if (touched) sheets.push_back({column, row});
        }
    return sheets;
}

MoldeSheets laySheets(const std::vector<RingMm>& rings, Paper paper) {
    const bool roll = isRoll(paper);
    const MoldeSheets portrait = sheetsOn(rings, sheetFrame(paper, false), false, roll);
    const MoldeSheets landscape = sheetsOn(rings, sheetFrame(paper, true), true, roll);
    if (landscape.count != portrait.count)
        return landscape.count < portrait.count ? landscape : portrait;
    return gridSize(landscape.grid) < gridSize(portrait.grid) ? landscape : portrait;
}

std::vector<Stretch> stretchesNear(const RingMm& ring, const BoxMm& box) {
    const std::size_t n = ring.size();
    auto near = [&](std::size_t k) {
        const PointMm a = ring[k], b = ring[(k + 1) % n];
        return std::max(a.x, b.x) >= box.x0 && std::min(a.x, b.x) <= box.x1 &&
               std::max(a.y, b.y) >= box.y0 && std::min(a.y, b.y) <= box.y1;
    };
    std::vector<bool> kept(n);
    std::size_t first = n;  // an edge that is left out: the runs start after it
    for (std::size_t k = 0; k < n; ++k) {
        kept[k] = near(k);
        if (!kept[k] && first == n) first = k;
    }
    if (first == n) return n > 0 ? std::vector<Stretch>{{ring, true}} : std::vector<Stretch>{};
    std::vector<Stretch> stretches;
    for (std::size_t step = 1; step <= n; ++step) {
        const std::size_t k = (first + step) % n;
        if (!kept[k]) continue;
        if (!kept[(k + n - 1) % n]) stretches.push_back({{ring[k]}, false});
        stretches.back().points.push_back(ring[(k + 1) % n]);
    }
    return stretches;
}

std::string columnLetters(int32_t column) {
    std::string letters;  // last letter first
    for (int32_t k = column + 1; k > 0; k = (k - 1) / 26)
        letters.push_back(static_cast<char>('A' + (k - 1) % 26));
    return {letters.rbegin(), letters.rend()};
}

std::string sheetName(SheetCell cell) {
    return columnLetters(cell.column) + std::to_string(cell.row + 1);
}
