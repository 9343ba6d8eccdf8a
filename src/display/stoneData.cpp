// Stone data: one CSV row per stone (centre, turn, aspect, colour, area, vertex
// count) and the summary by colour that file-writing runs print.
#include "display/stoneData.h"

#include <cmath>
#include <vector>

#include "display/outputFile.h"
#include "image/stoneColours.h"
#include "layout/stoneSizing.h"

namespace {

// Measures each stone's polygon and reports it two ways: row by row into a CSV file, or added up
// by colour as printed text. Both take a stone's corners from regionPoints and its area from
// polygonArea, so they agree but for rounding. The summary gathers one ColourTotals per colour and
// hands the list to the printing helpers, which pair entry k with name k from colourNames. Lengths
// stay in pixels until a RealScale turns them into metres.
struct ColourTotals {
    int64_t count = 0;
    double area = 0.0;
};

void printColourLine(std::FILE* out, const std::string& name, const ColourTotals& totals) {
    // A colour of the picture may have no stones: its mean prints as 0.00 instead of dividing zero
    // by zero.
    double mean = totals.count > 0 ? totals.area / static_cast<double>(totals.count) : 0.0;
    std::fprintf(out, "  %s: %lld, area total %.1f pixels quadrados, area media %.2f\n",
                 name.c_str(), static_cast<long long>(totals.count), totals.area, mean);
}

std::vector<std::string> colourNames(const Mosaic& mosaic) {
    const ColourRegions* regions = mosaic.colours;
    // Two names, to match the two totals printStoneSummary makes when there are no regions; the
    // lists are read by the same index, so they must change together.
    if (regions == nullptr) return {"pretas", "brancas"};
    std::vector<std::string> names;
    for (const StoneColour& colour : regions->colours)
        names.push_back(colour.name.empty() ? hexText(colour)
                                            : colour.name + " " + hexText(colour));
    return names;
}

void printRealUnits(const Mosaic& mosaic, std::FILE* out, const RealScale& scale,
                    const std::vector<ColourTotals>& totals) {
    // Lengths take this factor once and areas twice: at 0.005, 2000 x 1000 pixels are 10 m x 5 m,
    // and a stone of 400 square pixels is 0.01 m2.
    const double m = scale.metresPerPixel;
    const double width = mosaic.width * m, height = mosaic.height * m;
    const double area = width * height;
    std::fprintf(out, "Pavimento: %.3f m x %.3f m, area %.3f m2\n", width, height, area);
    const double spacing = spacingPerStoneSize * static_cast<double>(scale.stoneSize);
    std::fprintf(out, "Espacamento das pedras: %.2f cm (%.3f pixels)%s\n", spacing * m * 100.0,
                 spacing, scale.spacingGiven ? "" : ", vindo do tamanho das pedras em pixels");
    // Divided by the whole rectangle, so the ground between stones counts too.
    std::fprintf(out, "Pedras por m2: %.1f\n", static_cast<double>(mosaic.stoneCount) / area);
    const std::vector<std::string> names = colourNames(mosaic);
    for (std::size_t k = 0; k < totals.size(); ++k)
        std::fprintf(out, "  %s: %lld pedras, %.4f m2\n", names[k].c_str(),
                     static_cast<long long>(totals[k].count), totals[k].area * m * m);
}

}  // namespace

double polygonArea(std::span<const Point2> points) {
    if (points.size() < 3) return 0.0;
    // Shoelace, in double: the stones are small but their coordinates are not.
    double twiceArea = 0.0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const Point2& a = points[k];
        // The remainder joins the last corner back to the first, closing the outline.
        const Point2& b = points[(k + 1) % points.size()];
        twiceArea += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    // The sum's sign only tells which way the corners run. A 2 x 3 rectangle gives 12 or -12, and
    // 6 either way.
    return std::fabs(twiceArea) * 0.5;
}

bool writeStonesCsv(const Mosaic& mosaic, const std::string& path,
                    const std::optional<RealScale>& scale) {
    return writeFileAtomically(path, [&](std::FILE* file) {
        // Header and rows test the same scale, giving 11 columns with it and 8 without.
        std::fputs(scale ? "id,x,y,angulo,aspecto,cor,area,vertices,x_m,y_m,area_m2\n"
                         : "id,x,y,angulo,aspecto,cor,area,vertices\n",
                   file);
        for (int32_t i = 0; i < mosaic.stoneCount; ++i) {
            const Stone& stone = mosaic.stones[i];
            std::span<const Point2> points = regionPoints(mosaic, i);
            const Point2& seed = mosaic.seeds[i];
            const double area = polygonArea(points);
            std::fprintf(file, "%d,%.3f,%.3f,%.3f,%.2f,%s,%.3f,%zu", i, seed.x, seed.y,
                         stoneTurn(stone), stone.aspect,
                         colourLabel(stoneColour(mosaic, i)).c_str(), area, points.size());
            if (scale) {
                const double m = scale->metresPerPixel;
                std::fprintf(file, ",%.6f,%.6f,%.8f", seed.x * m, seed.y * m, area * m * m);
            }
            std::fputc('\n', file);
        }
        // The stream's error flag stays set, so one test here covers every write above.
        return !std::ferror(file);
    });
}

void printStoneSummary(const Mosaic& mosaic, std::FILE* out,
                       const std::optional<RealScale>& scale) {
    // One line per colour of the picture, in the order of its colours; a plain
    // pavement has two, black then white.
    const ColourRegions* regions = mosaic.colours;
    std::vector<ColourTotals> totals(regions != nullptr ? regions->colours.size() : 2);
    for (int32_t i = 0; i < mosaic.stoneCount; ++i) {
        // The index must be below the size of totals, since the vector does not check it.
        ColourTotals& colour = totals[stoneColourIndex(mosaic, i)];
        ++colour.count;
        colour.area += polygonArea(regionPoints(mosaic, i));
    }
    std::fprintf(out, "Pedras: %d\n", mosaic.stoneCount);
    const std::vector<std::string> names = colourNames(mosaic);
    for (std::size_t k = 0; k < totals.size(); ++k) printColourLine(out, names[k], totals[k]);
    if (scale) printRealUnits(mosaic, out, *scale, totals);
    std::fprintf(out, "\n");
    std::fflush(out);
}
