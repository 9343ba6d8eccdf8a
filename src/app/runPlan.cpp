// The plan of a run and its checks against the picture's header, in the order the
// user is told of them.
#include "app/runPlan.h"

#include <algorithm>
#include <string>

#include "app/buildingSite.h"
#include "app/chooseStoneSize.h"
#include "app/memory.h"
#include "app/runChecks.h"
#include "output/writePavement.h"

namespace {

bool writesDxf(const Options& options) {
    return std::any_of(options.outputs.begin(), options.outputs.end(), [](const std::string& path) {
        return formatForPath(path) == PavementFormat::dxf;
    });
}

// The header's own refusals: stones that do not fit, a working picture or a memory
// need beyond the limits.
std::string headerProblem(const RunPlan& plan, const PictureHeader& header) {
    const Options& options = plan.options;
    std::string problem = stoneSizeRangeProblem(options, plan.stoneSize);
    const auto size = static_cast<float>(plan.stoneSize);
    const int factor = plan.factor;
    // The count is the same on the resampled picture: it is told first.
    if (problem.empty())
        problem = stoneCountProblem(header.width * factor, header.height * factor,
                                    size * static_cast<float>(factor));
    if (problem.empty())
        problem = resampledSizeProblem(options, header.width, header.height, factor, size);
    if (!problem.empty()) return problem;
    // The stages after the reader work on the resampled picture.
    PictureHeader working = header;
    working.width *= factor;
    working.height *= factor;
    problem = memoryProblemFor(options, working, plan.stoneSize * factor);
    if (!problem.empty())
        problem += realScaleNote(options, header.width, header.height, factor, size);
    return problem;
}

}  // namespace

RunPlan planRun(const Options& options, int32_t width, int32_t height) {
    RunPlan plan;
    plan.options = options;
    plan.width = width;
    plan.height = height;
    plan.measuresStoneSize = options.autoStoneSize;
    // Stones finer than half a pixel, and real-units stones closer than the layout
    // keeps whole, are laid on the picture resampled.
    plan.stoneSize = headerStoneSize(options, width);
    plan.factor = headerResampleFactor(options, width);
    plan.wholeStones = options.pavementWidth.has_value();
    plan.tracesZones = options.pavementWidth.has_value() || writesDxf(options);
    plan.countsSheets = !options.templatesPdf.empty();
    plan.fill = fillPattern(options, width);
    return plan;
}

std::optional<Refusal> planRefusal(const RunPlan& plan, const PictureHeader& header) {
    std::string problem = headerProblem(plan, header);
    if (problem.empty()) problem = outputSizeProblem(plan.options, header.width, header.height);
    if (!problem.empty()) return Refusal{problem};
    // A size measured from the pixels has its joint checked once it is measured.
    if (plan.measuresStoneSize) return std::nullopt;
    problem = wideJointProblem(plan.options, header.width, static_cast<float>(plan.stoneSize));
    if (!problem.empty()) return Refusal{problem, 2};
    return std::nullopt;
}
