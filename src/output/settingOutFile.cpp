// One row a point: the zone, its colour, the ring (1 the outer one, then the holes),
// the point's place in the order of joining, on a grid line (x=3 or y=4.5) with its
// distance along it or between lines, and the point in metres.
#include "output/settingOutFile.h"

#include <cstdio>

#include "image/stoneColours.h"
#include "output/outputFile.h"

bool writeSettingOutCsv(const Pavement& pavement, const TemplateJob& job, const std::string& path) {
    return writeFileAtomically(path, [&](std::FILE* file) {
        std::fputs("zona,cor,contorno,ordem,linha,distancia_cm,x_m,y_m,malha_m\n", file);
        for (const ZoneSettingOut& zone : job.setOut) {
            const Zone& traced = pavement.zones[static_cast<std::size_t>(zone.zone)];
            const std::string colour = colourLabel(pavement.palette[traced.colour]);
            for (std::size_t r = 0; r < zone.rings.size(); ++r)
                for (std::size_t k = 0; k < zone.rings[r].size(); ++k) {
                    const SetOutPoint& point = zone.rings[r][k];
                    char line[32] = "", along[16] = "";
                    if (point.kind == PointKind::crossing) {
                        std::snprintf(line, sizeof line, "%s=%g", point.vertical ? "x" : "y",
                                      point.line);
                        std::snprintf(along, sizeof along, "%d", point.alongCm);
                    }
                    std::fprintf(file, "%s,%s,%zu,%zu,%s,%s,%.2f,%.2f,%g\n",
                                 zoneName(traced).c_str(), colour.c_str(), r + 1, k + 1, line,
                                 along, point.at.x, point.at.y, zone.spacing);
                }
        }
        return !std::ferror(file);
    });
}
