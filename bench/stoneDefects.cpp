// stone_defects [tesselmar options] PICTURE: the program's pipeline as the options ask
// for it, then how whole and apart its stones are (outlines missing, crossing
// themselves, overlapping or nested), the stones per square metre and the mean face
// side, with the wall time and the picture the stones were laid on.
// bench/realScale.sh runs it at real sizes.
#include <cmath>
#include <cstdio>

#include "outline/stoneDefects.h"
#include "timedPipeline.h"

int main(int argc, char** argv) {
    TimedPipeline timed;
    if (!runTimedPipeline(argc, argv, timed)) return 2;
    const std::unique_ptr<PipelineRun>& run = timed.run;
    const double seconds = timed.seconds;
    const Pavement& pavement = run->pavement;
    const StoneDefects d = findStoneDefects(pavement);
    const double spacing = stoneSpacing(run->mosaic);  // in the working picture's pixels
    std::printf(
        "factor %d  spacing %.3f px (working %.3f)  %.2f s  mended: %lld cut, %lld removed\n",
        run->factor, spacing / run->factor, spacing, seconds,
        static_cast<long long>(run->separated.clipped),
        static_cast<long long>(run->separated.removed));
    std::printf(
        "stones %lld  no outline %lld  no area %lld  turned over %lld  self-crossing %lld  "
        "overlapping pairs %lld  nested %lld\n",
        static_cast<long long>(d.stones), static_cast<long long>(d.withoutOutline),
        static_cast<long long>(d.withoutArea), static_cast<long long>(d.turnedOver),
        static_cast<long long>(d.selfCrossing), static_cast<long long>(d.overlappingPairs),
        static_cast<long long>(d.nested));
    for (auto [inner, outer] : d.nestedPairs) {
        const Point2 a = pavement.stones[inner].centre, b = pavement.stones[outer].centre;
        std::printf("  %d (%.1f, %.1f) inside %d (%.1f, %.1f)\n", inner, a.x, a.y, outer, b.x, b.y);
    }
    if (pavement.realScale) {
        const double m = pavement.realScale->metresPerPixel;
        const double area = pavement.width * m * pavement.height * m;
        std::printf("stones per m2 %.1f  mean face side %.2f cm  faces %.1f%%\n",
                    static_cast<double>(d.stones - d.withoutOutline) / area,
                    100.0 * d.meanFaceSide * m,
                    100.0 * d.faceArea / (static_cast<double>(pavement.width) * pavement.height));
    } else {
        std::printf("mean face side %.3f px\n", d.meanFaceSide);
    }
    return 0;
}
