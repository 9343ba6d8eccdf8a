// The owners of each junction from the regions' vertex lists; a move is tried, and
// undone when an owner's outline breaks.
#include "outline/junctionOwners.h"

#include <span>

#include "geometry/polygonArea.h"
#include "geometry/segments.h"

namespace {

// After junction k moved: the outline still runs counter-clockwise with an area, and
// neither edge that meets at k crosses another edge. Only those two edges changed, so
// an outline whole before is whole after; one that crossed itself elsewhere already
// is not made to pass.
bool stillWhole(const Mosaic& mosaic, int32_t r, int32_t k) {
    const std::span<const int32_t> vertices = regionVertices(mosaic, r);
    const std::size_t n = vertices.size();
    if (n < 3) return true;  // nothing to break
    auto at = [&](std::size_t i) { return mosaic.junctions[vertices[i % n]]; };
    if (twiceSignedArea(n, at) <= 0.0) return false;
    std::size_t moved = n;
    for (std::size_t i = 0; i < n; ++i)
        if (vertices[i] == k) moved = i;
    // The edges moved - 1 -> moved and moved -> moved + 1, against every edge that
    // shares no corner with them.
    for (std::size_t e : {moved + n - 1, moved}) {
        for (std::size_t j = 0; j < n; ++j) {
            const std::size_t d = (j + n - e % n) % n;
            if (d == 0 || d == 1 || d == n - 1) continue;
            if (properlyCross(at(e), at(e + 1), at(j), at(j + 1))) return false;
        }
    }
    return true;
}

}  // namespace

JunctionOwners junctionOwners(const Mosaic& mosaic) {
    JunctionOwners owners;
    std::array<int32_t, 4> none;
    none.fill(-1);
    owners.regions.assign(mosaic.junctions.size(), none);
    for (int32_t r = 0; r < static_cast<int32_t>(mosaic.regions.size()); ++r)
        for (int32_t k : regionVertices(mosaic, r))
            for (int32_t& slot : owners.regions[k])
                if (slot < 0) {
                    slot = r;
                    break;
                }
    return owners;
}

bool moveJunctionKeepingOutlines(Mosaic& mosaic, const JunctionOwners& owners, int32_t k,
                                 Point2 to) {
    const Point2 from = mosaic.junctions[k];
    mosaic.junctions[k] = to;
    for (int32_t r : owners.regions[k]) {
        if (r < 0) break;
        if (!stillWhole(mosaic, r, k)) {
            mosaic.junctions[k] = from;
            return false;
        }
    }
    return true;
}
