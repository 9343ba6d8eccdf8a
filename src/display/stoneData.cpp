// Stone data: one CSV row per stone (centre, turn, aspect, colour, area, vertex
// count) and the summary by colour that file-writing runs print.
#include "display/stoneData.h"

#include <cmath>

#include "display/outputFile.h"

namespace {

struct ColourTotals {
    int64_t count = 0;
    double area = 0.0;
};

void printColourLine(std::FILE* out, const char* name, const ColourTotals& totals) {
    double mean = totals.count > 0 ? totals.area / static_cast<double>(totals.count) : 0.0;
    std::fprintf(out, "  %s: %lld, area total %.1f pixels quadrados, area media %.2f\n", name,
                 static_cast<long long>(totals.count), totals.area, mean);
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
                         stoneIsWhite(mosaic, i) ? "branco" : "preto", polygonArea(region),
                         region.pointCount);
        }
        return !std::ferror(file);
    });
}

void printStoneSummary(const Mosaic& mosaic, std::FILE* out) {
    ColourTotals black, white;
    for (int32_t i = 0; i < mosaic.stoneCount; ++i) {
        ColourTotals& totals = stoneIsWhite(mosaic, i) ? white : black;
        ++totals.count;
        totals.area += polygonArea(mosaic.regions[i]);
    }
    std::fprintf(out, "Pedras: %d\n", mosaic.stoneCount);
    printColourLine(out, "pretas", black);
    printColourLine(out, "brancas", white);
    std::fprintf(out, "\n");
    std::fflush(out);
}
