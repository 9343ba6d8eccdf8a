// The building site's options turned into pixels and into the order's and the
// templates' requests; a joint too wide for a stone size in pixels is refused like a
// bad option value, and templates of too many sheets before the stones are laid.
#include "app/buildingSite.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/fatalError.h"
#include "layout/scatterStones.h"
#include "layout/stoneSizing.h"
#include "site/traceZones.h"

namespace {

double metresPerPixel(const Options& options, int32_t pictureWidth) {
    return *options.pavementWidth / static_cast<double>(pictureWidth);
}

}  // namespace

float jointInPixels(const Options& options, int32_t pictureWidth, float stoneSize) {
    if (!options.pavementWidth) return 0.0f;
    const double metres = metresPerPixel(options, pictureWidth);
    const double joint = options.jointWidth.value_or(
        defaultJointWidth(spacingPerStoneSize * static_cast<double>(stoneSize) * metres));
    return static_cast<float>(joint / metres);
}

void refuseJointWiderThanStones(const Options& options, int32_t pictureWidth, float stoneSize) {
    if (!options.jointWidth || options.stoneSpacing) return;
    const double spacing = spacingPerStoneSize * static_cast<double>(stoneSize) *
                           metresPerPixel(options, pictureWidth);
    if (*options.jointWidth < 0.5 * spacing) return;
    throw OptionRefused{wideJointMessage(options.jointWidthText, spacing) + "\n"};
}

void refuseTooManySheets(const Options& options, const PipelineRun& run, int32_t pictureWidth) {
    if (options.templatesPdf.empty()) return;
    // The picture the stages work on, in its pixels: the zones are traced there, the
    // smallest one kept a stone spacing squared, the spacing as the mosaic will have it
    // (the picture's area over its stone count).
    const RgbImage& source = *run.source;
    const float stoneSize = run.stoneSize * static_cast<float>(run.factor);
    const int64_t area = static_cast<int64_t>(source.width) * source.height;
    const float spacing = static_cast<float>(std::sqrt(
        static_cast<double>(area / stoneCountFor(source.width, source.height, stoneSize))));
    Pavement zones;
    traceZones(source, run.colours ? &*run.colours : nullptr,
               static_cast<double>(spacing) * spacing, zones);
    const double metres = metresPerPixel(options, pictureWidth) / run.factor;
    const TemplateJob job = planTemplates(zones.zones, metres, options.paper);
    const std::string problem = sheetCountProblem(job, options.paper);
    if (!problem.empty()) fatalError(problem);
}

OrderRequest orderRequest(const Options& options) {
    return {options.jointWidth, options.stoneDepth, options.waste};
}

TemplateRequest templateRequest(const Options& options) {
    TemplateRequest request;
    request.paper = options.paper;
    request.pictureName = std::filesystem::path(options.picture).filename().string();
    request.seed = options.seed;
    request.order = orderRequest(options);
    return request;
}
