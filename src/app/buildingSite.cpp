// The building site's options turned into pixels and into the order's request; a
// joint too wide for a stone size in pixels is refused like a bad option value.
#include "app/buildingSite.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "layout/stoneSizing.h"

namespace {

double metresPerPixel(const Options& options, int32_t pictureWidth) {
    return *options.pavementWidth / static_cast<double>(pictureWidth);
}

}  // namespace

float jointInPixels(const Options& options, int32_t pictureWidth) {
    if (!options.jointWidth) return 0.0f;
    return static_cast<float>(*options.jointWidth / metresPerPixel(options, pictureWidth));
}

void refuseJointWiderThanStones(const Options& options, int32_t pictureWidth, float stoneSize) {
    if (!options.jointWidth || options.stoneSpacing) return;
    const double spacing = spacingPerStoneSize * static_cast<double>(stoneSize) *
                           metresPerPixel(options, pictureWidth);
    if (*options.jointWidth < 0.5 * spacing) return;
    char joint[32];
    std::snprintf(joint, sizeof joint, "%gmm", *options.jointWidth * 1000.0);
    const std::string message = wideJointMessage(joint, spacing) + "\n";
    std::fputs(message.c_str(), stderr);
    std::fflush(stderr);
    std::fflush(stdout);
    std::exit(2);
}

OrderRequest orderRequest(const Options& options) {
    return {options.jointWidth, options.stoneDepth, options.waste};
}
