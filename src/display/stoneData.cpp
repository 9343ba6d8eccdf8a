// Stone data: one CSV row per stone (centre, turn, aspect, colour, area, vertex
// count) and the summary by colour that file-writing runs print.
#include "display/stoneData.h"

#include <cmath>
#include <vector>

#include "display/outputFile.h"
#include "image/stoneColours.h"

namespace {

struct ColourTotals {
    int64_t count = 0;
    double area = 0.0;
};

void printColourLine(std::FILE* out, const std::string& name, const ColourTotals& totals) {
    double mean = totals.count > 0 ? totals.area / static_cast<double>(totals.count) : 0.0;
    std::fprintf(out, "  %s: %lld, area total %.1f pixels quadrados, area media %.2f\n",
                 name.c_str(), static_cast<long long>(totals.count), totals.area, mean);
}

}  // namespace

double polygonArea(const Region& region) {
    if (region.pointCount < 3) return 0.0;
    // Shoelace, in double: the stones are small but their coordinates are not.
    double twiceArea = 0.0;
    for (int32_t k = 0; k < region.pointCount; ++k) {
        const Point2& a = region.points[k];
        const Point2& b = region.points[(k + 1) % region.pointCount];
        twiceArea += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::fabs(twiceArea) * 0.5;
}

bool writeStonesCsv(const Mosaic& mosaic, const std::string& path) {
    return writeFileAtomically(path, [&](std::FILE* file) {
        std::fputs("id,x,y,angulo,aspecto,cor,area,vertices\n", file);
        for (int32_t i = 0; i < mosaic.stoneCount; ++i) {
            const Stone& stone = mosaic.stones[i];
            const Region& region = mosaic.regions[i];
            std::fprintf(file, "%d,%.3f,%.3f,%.3f,%.2f,%s,%.3f,%d\n", i, mosaic.seeds[i].x,
                         mosaic.seeds[i].y, stoneTurn(stone), stone.aspect,
                         colourLabel(stoneColour(mosaic, i)).c_str(), polygonArea(region),
                         region.pointCount);
        }
        return !std::ferror(file);
    });
}

void printStoneSummary(const Mosaic& mosaic, std::FILE* out) {
    // One line per colour of the picture, in the order of its colours; a plain
    // pavement has two, black then white.
    const ColourRegions* regions = mosaic.colours;
    std::vector<ColourTotals> totals(regions != nullptr ? regions->colours.size() : 2);
    for (int32_t i = 0; i < mosaic.stoneCount; ++i) {
        ColourTotals& colour = totals[stoneColourIndex(mosaic, i)];
        ++colour.count;
        colour.area += polygonArea(mosaic.regions[i]);
    }
    std::fprintf(out, "Pedras: %d\n", mosaic.stoneCount);
    if (regions == nullptr) {
        printColourLine(out, "pretas", totals[0]);
        printColourLine(out, "brancas", totals[1]);
    }
    for (std::size_t k = 0; regions != nullptr && k < regions->colours.size(); ++k) {
        const StoneColour& colour = regions->colours[k];
        std::string label =
            colour.name.empty() ? hexText(colour) : colour.name + " " + hexText(colour);
        printColourLine(out, label, totals[k]);
    }
    std::fprintf(out, "\n");
    std::fflush(out);
}
