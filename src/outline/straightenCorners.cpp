// Corner straightening: five passes over every region, moving shared junctions
// whose corner is wider than 120 degrees onto the line between their neighbours.
#include "outline/straightenCorners.h"

#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "image/edgeDistance.h"
#include "outline/junctions.h"

namespace {

// Whether the corner is wider than 120 degrees, its angle in degrees; a zero
// neighbour vector gives 90, and a dot product that rounding pushes past 1 gives NaN,
// which no comparison accepts. A cosine above -0.45 is an angle below 117 degrees,
// whatever the rounding of the arc cosine: most corners are told without it.
bool wideCorner(Point2 previous, Point2 corner, Point2 next) {
    Point2 a = previous - corner;
    Point2 b = next - corner;
    normalize2(a);
    normalize2(b);
    const float cosine = dot(a, b);
    if (!(cosine < -0.45f)) return false;
    return toDegrees(std::acos(cosine)) > 120.0f;
}

// The foot of the perpendicular from corner onto the line through previous and next.
Point2 footOnLine(Point2 previous, Point2 corner, Point2 next) {
    Point2 u = next - previous;
    normalize2(u);
    float t = dot(corner - previous, u);
    return previous + t * u;
}

}  // namespace

void straightenRegion(Mosaic& mosaic, int32_t r, const JunctionOwners* owners) {
    std::span<const int32_t> vertices = regionVertices(mosaic, r);
    auto n = static_cast<int32_t>(vertices.size());
    if (n <= 4) return;
    std::vector<Point2>& junctions = mosaic.junctions;
    float w = static_cast<float>(mosaic.source->width);
    float h = static_cast<float>(mosaic.source->height);
    int32_t budget = n;
    for (int32_t i = 0; i < n; ++i) {
        Point2& corner = junctions[vertices[i]];
        Point2 previous = junctions[vertices[i == 0 ? n - 1 : i - 1]];
        Point2 next = junctions[vertices[i == n - 1 ? 0 : i + 1]];
        // Border junctions stay put: the picture's frame keeps its straight sides.
        if (!wideCorner(previous, corner, next) || onBorder(corner, w, h)) continue;
        const Point2 foot = footOnLine(previous, corner, next);
        if (owners == nullptr)
            corner = foot;
        else if (!moveJunctionKeepingOutlines(mosaic, *owners, vertices[i], foot))
            continue;
        // A polygon must keep at least four corners of its own.
        if (--budget == 4) return;
    }
}

void straightenCorners(Mosaic& mosaic) {
    const std::optional<JunctionOwners> owners =
        mosaic.wholeStones ? std::optional(junctionOwners(mosaic)) : std::nullopt;
    for (int pass = 0; pass < straightenPasses; ++pass) {
        for (std::size_t r = 0; r < mosaic.regions.size(); ++r)
            straightenRegion(mosaic, static_cast<int32_t>(r), owners ? &*owners : nullptr);
    }
}
