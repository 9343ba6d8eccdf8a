// The moldes of a job: zones grouped by repeats, each laid on sheets in millimetres on
// the ground.
#include "site/templateJob.h"

#include <algorithm>

namespace {

std::vector<RingMm> ringsInMm(const Zone& zone, double metresPerPixel) {
    const double mm = metresPerPixel * 1000.0;
    std::vector<RingMm> rings;
    for (const std::vector<Point2>& ring : zone.rings) {
        RingMm out;
        out.reserve(ring.size());
        for (const Point2& p : ring) out.push_back({p.x * mm, p.y * mm});
        rings.push_back(std::move(out));
    }
    return rings;
}

}  // namespace

TemplateJob planTemplates(const std::vector<Zone>& zones, double metresPerPixel, Paper paper,
                          double gridArea) {
    TemplateJob job;
    job.paper = paper;
    job.ground = groundColour(zones);
    const double tolerance = repeatToleranceMetres / metresPerPixel;
    const double squareMetres = metresPerPixel * metresPerPixel;
    for (Molde& molde : groupMoldes(zones, job.ground, tolerance)) {
        // Copies of one shape have one area: all of them are set out alike.
        const Zone& first = zones[static_cast<std::size_t>(molde.zones.front())];
        if (first.area * squareMetres > gridArea) {
            for (int32_t zone : molde.zones)
                job.setOut.push_back(setOutZone(zones, zone, metresPerPixel));
            continue;
        }
        MoldePrint print;
        print.rings =
            ringsInMm(zones[static_cast<std::size_t>(molde.zones.front())], metresPerPixel);
        print.sheets = laySheets(print.rings, paper);
        print.molde = std::move(molde);
        job.moldeSheetCount += print.sheets.count;
        job.moldes.push_back(std::move(print));
    }
    std::sort(job.setOut.begin(), job.setOut.end(),
              [](const ZoneSettingOut& a, const ZoneSettingOut& b) { return a.zone < b.zone; });
    // One grid for the whole plan: where one zone needs the half metre's lines, every
    // zone is measured from them, so that a measure always reads from the nearest
    // line drawn.
    const bool fine =
        std::any_of(job.setOut.begin(), job.setOut.end(),
                    [](const ZoneSettingOut& zone) { return zone.spacing < wideGrid; });
    for (ZoneSettingOut& zone : job.setOut)
        if (fine && zone.spacing >= wideGrid)
            zone = setOutZoneOn(zones, zone.zone, metresPerPixel, fineGrid);
    job.gridSheets = layGridSheets(job.setOut, paper);
    job.sheetCount = job.moldeSheetCount + static_cast<int64_t>(job.gridSheets.pages.size());
    return job;
}

std::string sheetCountProblem(const TemplateJob& job, Paper paper) {
    if (job.sheetCount <= maxTemplateSheets) return "";
    bool exact = true;
    for (const MoldePrint& molde : job.moldes) exact = exact && molde.sheets.listed;
    std::string message = "Moldes demais para imprimir: ";
    if (!exact) message += "ao menos ";
    message += std::to_string(job.sheetCount) + " folhas " + paperName(paper);
    message += ", e o maximo e " + std::to_string(maxTemplateSheets) + "; ";
    if (std::optional<Paper> larger = largerPaper(paper)) {
        message += "use um papel maior (--paper ";
        message += paperName(*larger);
        return message + ", por exemplo) ou um pavimento menor.";
    }
    if (isRoll(paper))
        return message +
               "o rolo de 1067 mm ja e o maior papel: diminua --grid-above, para que "
               "mais zonas saiam na malha de locacao, ou use um pavimento menor.";
    return message + "o A0 ja e o maior papel: os moldes deste pavimento pedem um plotter.";
}
