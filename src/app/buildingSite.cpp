// The building site's options turned into pixels and into the order's and the
// templates' requests; why a joint is too wide for a stone size in pixels, and why
// templates would take too many sheets.
#include "app/buildingSite.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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

std::string wideJointProblem(const Options& options, int32_t pictureWidth, float stoneSize) {
    if (!options.jointWidth || options.stoneSpacing) return "";
    const double spacing = spacingPerStoneSize * static_cast<double>(stoneSize) *
                           metresPerPixel(options, pictureWidth);
    if (*options.jointWidth < 0.5 * spacing) return "";
    return wideJointMessage(options.jointWidthText, spacing) + "\n";
}

double smallestZoneArea(const RgbImage& source, float stoneSize) {
    // The smallest zone kept is a stone spacing squared, the spacing as the mosaic will
    // have it (the picture's area over its stone count).
    const int64_t area = static_cast<int64_t>(source.width) * source.height;
    const float spacing = static_cast<float>(std::sqrt(
        static_cast<double>(area / stoneCountFor(source.width, source.height, stoneSize))));
    return static_cast<double>(spacing) * spacing;
}

std::string sheetCountProblem(const Options& options, const std::vector<Zone>& zones,
                              int32_t pictureWidth, int factor) {
    const double metres = metresPerPixel(options, pictureWidth) / factor;
    return sheetCountProblem(planTemplates(zones, metres, options.paper, options.gridArea),
                             options.paper);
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
