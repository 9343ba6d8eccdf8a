// The two points a zone is set out from, laid from its molde's first zone.
#include "site/moldePlacement.h"

#include <cmath>

Point2d secondPoint(const Zone& zone) {
    const Point2d reference = toDouble(zone.reference);
    Point2d best = reference;
    double farthest = -1.0;
    // Without rings both setting-out points coincide at the reference.
    if (zone.rings.empty()) return best;
    for (const Point2& p : zone.rings.front()) {
        const double d = std::hypot(p.x - reference.x, p.y - reference.y);
        // Strictly farther, so on a tie the earlier corner stays: distances 3, 5, 5 give the
        // second corner.
        if (d > farthest) farthest = d, best = toDouble(p);
    }
    return best;
}

ZonePlacement ownPlacement(const Zone& zone) {
    return {toDouble(zone.reference), secondPoint(zone), Lay{}};
}

// Needs k below molde.zones.size(), which also rules out an empty molde; neither is checked here.
ZonePlacement moldePlacement(const std::vector<Zone>& zones, const Molde& molde, std::size_t k) {
    const Zone& first = zones[static_cast<std::size_t>(molde.zones.front())];
    const Zone& zone = zones[static_cast<std::size_t>(molde.zones[k])];
    const Lay lay = k < molde.lays.size() ? molde.lays[k] : Lay{};
    ZonePlacement placement;
    placement.lay = lay;
    // Carried over from the first zone, since a fresh search on this one could settle a tie on a
    // corner that does not correspond.
    placement.second = laidPoint(first, zone, lay, secondPoint(first));
    placement.reference = lay == Lay{} ? toDouble(zone.reference)
                                       : laidPoint(first, zone, lay, toDouble(first.reference));
    return placement;
}
