// stone_geometry [tesselmar options] PICTURE: the program's pipeline as the options
// ask for it, and what its stones are worth to a cutter or a CAD query: how many lie
// wholly inside a larger stone of their colour, how many pairs overlap, how many
// outlines cross themselves, per 1000 stones as well.
#include <cstdio>

#include "app/makePavement.h"
#include "app/options.h"
#include "app/readPicture.h"
#include "stoneGeometry.h"

int main(int argc, char** argv) {
    Options options;
    if (parseOptions(argc, argv, options) != ParseOutcome::run) return 2;
    const RgbImage picture = readPicture(options);
    const Pavement pavement = makePavement(picture, options);
    const StoneGeometryCounts counts = countStoneGeometry(pavement);
    const double perMille = 1000.0 / static_cast<double>(stoneCount(pavement));
    std::printf("stones %d  nested %lld (%.2f per 1000)  overlapping %lld  self-crossing %lld\n",
                stoneCount(pavement), static_cast<long long>(counts.nested),
                static_cast<double>(counts.nested) * perMille,
                static_cast<long long>(counts.overlapping),
                static_cast<long long>(counts.selfCrossing));
    for (auto [inner, outer] : counts.nestedPairs) {
        const Point2 a = pavement.stones[inner].centre, b = pavement.stones[outer].centre;
        std::printf("  %d (%.1f, %.1f) %d points inside %d (%.1f, %.1f) %d points\n", inner, a.x,
                    a.y, pavement.stones[inner].pointCount, outer, b.x, b.y,
                    pavement.stones[outer].pointCount);
    }
    return 0;
}
