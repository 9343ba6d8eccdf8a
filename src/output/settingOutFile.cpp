// One row a point: the zone, its colour, the ring (1 the outer one, then the holes),
// the point's place in the order of joining, on a grid line (x=3 or y=4.5) with its
// distance along it or between lines, the point in metres, the grid's spacing, and
// how the zone is laid. The zones cut from moldes are set out alike from the same
// grid, so that the table alone gives the whole figure.
#include "output/settingOutFile.h"

#include <cstdio>

#include "image/stoneColours.h"
#include "output/outputFile.h"

namespace {

void writeZone(std::FILE* file, const Pavement& pavement, const ZoneSettingOut& zone,
               const char* laid) {
    const Zone& traced = pavement.zones[static_cast<std::size_t>(zone.zone)];
    const std::string colour = colourLabel(pavement.palette[traced.colour]);
    for (std::size_t r = 0; r < zone.rings.size(); ++r)
        for (std::size_t k = 0; k < zone.rings[r].size(); ++k) {
            const SetOutPoint& point = zone.rings[r][k];
            char line[32] = "", along[16] = "";
            if (point.kind == PointKind::crossing) {
                std::snprintf(line, sizeof line, "%s=%g", point.vertical ? "x" : "y", point.line);
                std::snprintf(along, sizeof along, "%d", point.alongCm);
            }
            std::fprintf(file, "%s,%s,%zu,%zu,%s,%s,%.2f,%.2f,%g,%s\n", zoneName(traced).c_str(),
                         colour.c_str(), r + 1, k + 1, line, along, point.at.x, point.at.y,
                         zone.spacing, laid);
        }
}

}  // namespace

bool writeSettingOutCsv(const Pavement& pavement, const TemplateJob& job, const std::string& path) {
    const double metresPerPixel = pavement.realScale->metresPerPixel;
    return writeFileAtomically(path, [&](std::FILE* file) {
        std::fputs("zona,cor,contorno,ordem,linha,distancia_cm,x_m,y_m,malha_m,assentamento\n",
                   file);
        std::size_t next = 0;  // the next zone of the grid plan, in zone order
        for (std::size_t z = 0; z < pavement.zones.size(); ++z) {
            const int32_t index = static_cast<int32_t>(z);
            if (next < job.setOut.size() && job.setOut[next].zone == index) {
                writeZone(file, pavement, job.setOut[next++], "malha");
            } else if (pavement.zones[z].colour != job.ground) {
                const ZoneSettingOut zone =
                    job.setOut.empty() ? setOutZone(pavement.zones, index, metresPerPixel)
                                       : setOutZoneOn(pavement.zones, index, metresPerPixel,
                                                      job.setOut.front().spacing);
                writeZone(file, pavement, zone, "molde");
            }
        }
        return !std::ferror(file);
    });
}
