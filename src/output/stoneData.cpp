// Stone data: one CSV row per stone (centre, turn, aspect, colour, area, vertex
// count) and the summary by colour that file-writing runs print, both read from
// the finished pavement.
#include "output/stoneData.h"

#include <cmath>
#include <vector>

#include "image/stoneColours.h"
#include "layout/stoneSizing.h"
#include "output/outputFile.h"

namespace {

// Both entry points walk the stones by index and measure each polygon in square pixels; metres
// come in only at printing, lengths times metresPerPixel and areas times its square. The table
// goes through writeFileAtomically, while the summary goes straight to the caller's stream. The
// summary first adds up one total per palette entry, and the helpers then match totals to names by
// position, so both lists must keep the palette's order. Real units and the order are printed only
// for a pavement with a real scale.
struct ColourTotals {
    int64_t count = 0;
    double area = 0.0;
};

void printColourLine(std::FILE* out, const std::string& name, const ColourTotals& totals) {
    // A colour that no stone took prints a mean of 0.00 instead of dividing by zero.
    double mean = totals.count > 0 ? totals.area / static_cast<double>(totals.count) : 0.0;
    std::fprintf(out, "  %s: %lld, area total %.1f pixels quadrados, area media %.2f\n",
                 name.c_str(), static_cast<long long>(totals.count), totals.area, mean);
}

// Callers index the result by palette position without a bounds check, so the fixed pair of names
// fits only a palette of two entries.
std::vector<std::string> colourNames(const Pavement& pavement) {
    if (pavement.blackAndWhite) return {"pretas", "brancas"};
    std::vector<std::string> names;
    // The hex text is added even to a named colour, so two shades sharing a name can still be told
    // apart.
    for (const StoneColour& colour : pavement.palette)
        names.push_back(colour.name.empty() ? hexText(colour)
                                            : colour.name + " " + hexText(colour));
    return names;
}

// What the order was worked out with: the joint, the depth and the allowance.
void printOrderSettings(std::FILE* out, const StoneOrder& order) {
    // Lengths in the order are in metres: a joint of 0.005 prints as 5.0 mm, a depth of 0.05 as
    // 5.00 cm.
    std::fprintf(out, "Encomenda: juntas de %.1f mm", order.jointWidth * 1000.0);
    std::fprintf(out, ", pedras de %.2f cm de altura%s, ", order.stoneDepth * 100.0,
                 order.depthGiven ? "" : " (cubos)");
    if (order.wastePercent > 0.0)
        std::fprintf(out, "%g%% de perda nas toneladas\n", order.wastePercent);
    else
        std::fprintf(out, "sem perda\n");
}

void printOrderLine(std::FILE* out, const std::string& name, const OrderLine& line) {
    // Each %.*f takes two arguments, the number of decimals as an int and then the value, so the
    // pairs must stay together and in step with the text.
    std::fprintf(out, "%s: %.*f m2 a pavimentar, %lld pedras, faces %.*f m2, %.*f m3, %.*f t",
                 name.c_str(), areaDecimals, line.areaToPave, static_cast<long long>(line.stones),
                 areaDecimals, line.faces, volumeDecimals, line.volume, tonneDecimals, line.tonnes);
    // Left out when there is no area to divide by. For example, 2.6 t over 20 m2 gives 130.0 kg
    // per m2.
    if (line.areaToPave > 0.0)
        std::fprintf(out, " (%.1f kg por m2 a pavimentar)", line.tonnes * 1000.0 / line.areaToPave);
    std::fputc('\n', out);
}

void printOrder(const Pavement& pavement, std::FILE* out, const StoneOrder& order) {
    printOrderSettings(out, order);
    const std::vector<std::string> names = colourNames(pavement);
    for (const OrderLine& line : order.lines) {
        const StoneKind& kind = orderStoneKind(pavement, line.colour);
        // snprintf cuts a longer label to 159 characters and the terminator, so a long colour name
        // shortens the line's heading and cannot overrun the buffer.
        char name[160];
        std::snprintf(name, sizeof name, "  %s, %s %.1f t/m3",
                      names[static_cast<std::size_t>(line.colour)].c_str(), kind.name,
                      kind.density);
        printOrderLine(out, name, line);
    }
    printOrderLine(out, "  total", order.total);
    if (order.droppedZones > 0)
        std::fprintf(out,
                     "  zonas menores que uma pedra: %d, %.*f m2, cobertas pelas pedras em volta "
                     "e fora das linhas acima\n",
                     order.droppedZones, areaDecimals, order.droppedArea);
}

void printRealUnits(const Pavement& pavement, std::FILE* out, const RealScale& scale,
                    const std::vector<ColourTotals>& totals) {
    // At 0.01 m a pixel, a pavement of 1000 x 500 pixels is 10 m x 5 m, 50 m2.
    const double m = scale.metresPerPixel;
    const double width = pavement.width * m, height = pavement.height * m;
    const double area = width * height;
    std::fprintf(out, "Pavimento: %.3f m x %.3f m, area %.3f m2\n", width, height, area);
    if (scale.widthFromDrawing)
        std::fprintf(out, "Largura do pavimento: %.3f m, a do desenho (sem --pavement-width)\n",
                     width);
    // Kept in pixels, since the line below prints both units: 12 pixels at 0.005 m each are 6.00
    // cm.
    const double spacing = spacingPerStoneSize * static_cast<double>(scale.stoneSize);
    std::fprintf(out, "Espacamento das pedras: %.2f cm (%.3f pixels)%s\n", spacing * m * 100.0,
                 spacing, scale.spacingGiven ? "" : ", vindo do tamanho das pedras em pixels");
    std::fprintf(out, "Pedras por m2: %.1f\n", static_cast<double>(stoneCount(pavement)) / area);
    const std::vector<std::string> names = colourNames(pavement);
    for (std::size_t k = 0; k < totals.size(); ++k)
        std::fprintf(out, "  %s: %lld pedras, %.4f m2\n", names[k].c_str(),
                     static_cast<long long>(totals[k].count), totals[k].area * m * m);
}

}  // namespace

bool writeStonesCsv(const Pavement& pavement, const std::string& path,
                    std::optional<uint32_t> seed) {
    const std::optional<RealScale>& scale = pavement.realScale;
    return writeFileAtomically(path, [&](std::FILE* file) {
        std::fputs(scale ? "id,x,y,angulo,aspecto,cor,area,vertices,x_m,y_m,area_m2"
                         : "id,x,y,angulo,aspecto,cor,area,vertices",
                   file);
        // The header and the rows test the same two optionals in the same order, scale then seed,
        // which keeps the columns aligned; a new column has to be added in both places.
        std::fputs(seed ? ",semente\n" : "\n", file);
        for (int32_t i = 0; i < stoneCount(pavement); ++i) {
            const PavementStone& stone = pavement.stones[i];
            std::span<const Point2> points = stonePolygon(pavement, i);
            const Point2& centre = stone.centre;
            const double area = polygonArea(points);
            std::fprintf(file, "%d,%.3f,%.3f,%.3f,%.2f,%s,%.3f,%zu", i, centre.x, centre.y,
                         stone.turn, stone.aspect, colourLabel(stoneColour(pavement, i)).c_str(),
                         area, points.size());
            if (scale) {
                const double m = scale->metresPerPixel;
                std::fprintf(file, ",%.6f,%.6f,%.8f", centre.x * m, centre.y * m, area * m * m);
            }
            if (seed) std::fprintf(file, ",%u", static_cast<unsigned>(*seed));
            std::fputc('\n', file);
        }
        // The writes above go unchecked one by one: the stream's error flag stays set after a
        // failure, so one test at the end covers every row.
        return !std::ferror(file);
    });
}

void printStoneSummary(const Pavement& pavement, std::FILE* out, const OrderRequest& order) {
    // One line per colour of the palette, in its order; a black-and-white pavement
    // has two, black then white.
    std::vector<ColourTotals> totals(pavement.palette.size());
    // A palette colour with no stones keeps its zero total and still gets its line.
    for (int32_t i = 0; i < stoneCount(pavement); ++i) {
        ColourTotals& colour = totals[pavement.stones[i].colour];
        ++colour.count;
        colour.area += polygonArea(stonePolygon(pavement, i));
    }
    std::fprintf(out, "Pedras: %d\n", stoneCount(pavement));
    const std::vector<std::string> names = colourNames(pavement);
    for (std::size_t k = 0; k < totals.size(); ++k) printColourLine(out, names[k], totals[k]);
    // Without a real scale the order request is not used at all.
    if (pavement.realScale) {
        printRealUnits(pavement, out, *pavement.realScale, totals);
        printOrder(pavement, out, stoneOrder(pavement, order));
    }
    std::fprintf(out, "\n");
    std::fflush(out);
}
