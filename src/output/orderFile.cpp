// One row a colour as the summary prints it, then the total.
#include "output/orderFile.h"

#include <cstdio>

#include "image/stoneColours.h"
#include "output/outputFile.h"

// The callback's result decides the file's fate: on false, writeFileAtomically discards the
// temporary file and leaves path as it was.
bool writeOrderCsv(const Pavement& pavement, const StoneOrder& order, const std::string& path) {
    return writeFileAtomically(path, [&](std::FILE* file) {
        std::fputs("cor,pedras,area_m2,faces_m2,volume_m3,toneladas,densidade_t_m3,perda_pct\n",
                   file);
        // Density comes as text so that a row can leave it blank; the waste percentage is the
        // order's own, the same on each row.
        auto row = [&](const std::string& name, const OrderLine& line, const std::string& density) {
            std::fprintf(file, "%s,%lld,%.*f,%.*f,%.*f,%.*f,%s,%g\n", name.c_str(),
                         static_cast<long long>(line.stones), areaDecimals, line.areaToPave,
                         areaDecimals, line.faces, volumeDecimals, line.volume, tonneDecimals,
                         line.tonnes, density.c_str(), order.wastePercent);
        };
        for (const OrderLine& line : order.lines) {
            char density[16];
            std::snprintf(density, sizeof density, "%.2f",
                          orderStoneKind(pavement, line.colour).density);
            // line.colour indexes the palette unchecked, so the order must come from this
            // pavement.
            row(colourLabel(pavement.palette[static_cast<std::size_t>(line.colour)]), line,
                density);
        }
        // An empty density still keeps its commas, so with 5 % waste the row ends in ",,5" and has
        // eight fields like the others.
        row("total", order.total, "");
        // The stream's error flag stays set after a failed print, so one test here covers the rows
        // above.
        return !std::ferror(file);
    });
}
