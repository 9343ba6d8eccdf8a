// The studio's downloads, written by the command line's own writers.
#include "studio/downloads.h"

#include <cerrno>

#include "app/buildingSite.h"
#include "app/runChecks.h"
#include "output/orderFile.h"
#include "output/stoneData.h"
#include "output/templateFile.h"
#include "output/writePavement.h"
#include "site/templateJob.h"

namespace {

constexpr DownloadSpec table[] = {
    {DownloadKind::svg, "svg", "SVG", "-o", ".svg", "image/svg+xml"},
    {DownloadKind::png, "png", "PNG", "-o", ".png", "image/png"},
    {DownloadKind::pdf, "pdf", "PDF", "-o", ".pdf", "application/pdf"},
    {DownloadKind::dxf, "dxf", "DXF (CAD)", "-o", ".dxf", "application/dxf"},
    {DownloadKind::stones, "stones", "Pedras (CSV)", "--stones", ".csv", "text/csv"},
    {DownloadKind::order, "order", "Encomenda (CSV)", "--order", ".csv", "text/csv"},
    {DownloadKind::templates, "templates", "Moldes (PDF)", "--templates", ".pdf",
     "application/pdf"},
};

std::string writeTemplatesFile(const Pavement& pavement, const Options& options,
                               const std::string& path) {
    if (!pavement.realScale) return "Os moldes precisam de --pavement-width.";
    const std::string problem = sheetCountProblem(options, pavement.zones, pavement.width, 1);
    if (!problem.empty()) return problem;
    const TemplateJob job =
        planTemplates(pavement.zones, pavement.realScale->metresPerPixel, options.paper);
    if (!writeTemplates(pavement, templateRequest(options), job, path))
        return cannotWriteMessage(path, errno);
    return "";
}

}  // namespace

std::span<const DownloadSpec> downloadTable() {
    return table;
}

const DownloadSpec* downloadNamed(const std::string& id) {
    for (const DownloadSpec& spec : table)
        if (id == spec.id) return &spec;
    return nullptr;
}

std::vector<std::string> downloadArguments(const DownloadSpec& spec, const std::string& path) {
    return {spec.option, path};
}

std::string writeDownload(const DownloadSpec& spec, const Pavement& pavement,
                          const Options& options, const std::string& path) {
    bool written = false;
    switch (spec.kind) {
        case DownloadKind::svg:
        case DownloadKind::png:
        case DownloadKind::pdf:
        case DownloadKind::dxf:
            written = writePavement(pavement, path, options.scale);
            break;
        case DownloadKind::stones:
            written = writeStonesCsv(pavement, path);
            break;
        case DownloadKind::order:
            written = writeOrderCsv(pavement, stoneOrder(pavement, orderRequest(options)), path);
            break;
        case DownloadKind::templates:
            return writeTemplatesFile(pavement, options, path);
    }
    return written ? "" : cannotWriteMessage(path, errno);
}
