// The line between two courses lies half a spacing from each course's own line, as
// the fill's guide gives the nearest one; a junction close to that line is moved
// onto it, across the courses only.
#include "outline/alignCourses.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "image/edgeDistance.h"
#include "layout/fillGuide.h"
#include "outline/junctionOwners.h"
#include "outline/junctions.h"

namespace {

// How far a junction may lie off the line between two courses, in spacings: the
// label image's pixel corners put it up to 0.71 pixels off, an eighth of a spacing
// at the default size; farther off, it is a corner inside a course.
constexpr float alignReach = 0.15f;
// Straight rows' lines are exact all along them: a junction up to this far off one,
// where a row's stones meet askew, lies on it too.
constexpr float straightAlignReach = 0.22f;
// Junctions nearer an outline than this many spacings belong to the outline's own
// row or the course that closes against it.
constexpr float beyondOutline = 1.75f;
// A corner sharper than this, in degrees, makes a sliver of a stone; pavers judge
// stones by it.
constexpr float sliverCorner = 30.0f;

// Moves junction k, keeping every outline around it whole when the stones must be.
void moveJunction(Mosaic& mosaic, const std::optional<JunctionOwners>& owners, int32_t k,
                  Point2 to) {
    if (owners)
        moveJunctionKeepingOutlines(mosaic, *owners, k, to);
    else
        mosaic.junctions[k] = to;
}

// Each junction near the line between two courses onto it; says which lie on one.
std::vector<char> alignToCourseLines(Mosaic& mosaic, const FillGuide& guide,
                                     const std::optional<JunctionOwners>& owners) {
    const float spacing = stoneSpacing(mosaic);
    const float w = static_cast<float>(mosaic.width), h = static_cast<float>(mosaic.height);
    const float half = 0.5f * spacing;
    const FloatImage& field = *mosaic.distance;
    std::vector<char> onLine(mosaic.junctions.size(), 0);
    const float reach = mosaic.fill.kind == FillKind::rows ? straightAlignReach : alignReach;
    for (std::size_t k = 0; k < mosaic.junctions.size(); ++k) {
        const Point2 p = mosaic.junctions[k];
        if (onBorder(p, w, h)) continue;
        // The outline's own row and the first course beyond it are left as they lie.
        const PixelPlace at = pixelUnder(p.x, p.y, field.width, field.height);
        if (sampleClamped(field, at.col, at.row) < beyondOutline * spacing) continue;
        const RowPlacement row = guide.place(p);
        const float off = length(row.move);
        if (off == 0.0f || std::fabs(off - half) > reach * spacing) continue;
        moveJunction(mosaic, owners, static_cast<int32_t>(k), p + (1.0f - half / off) * row.move);
        onLine[k] = 1;
    }
    return onLine;
}

// The joint between two stones of one course, from one course line to the other,
// turned square across the course about its middle: the pixel corners set its two
// ends apart along the course each its own way.
void squareJointsAcross(Mosaic& mosaic, const FillGuide& guide, const std::vector<char>& onLine,
                        const std::optional<JunctionOwners>& owners) {
    const float spacing = stoneSpacing(mosaic);
    // Each joint once, from the lower junction of the two, with its course's
    // direction; a junction that ends two joints (four stones meeting) is left as it
    // lies.
    struct Joint {
        int32_t a, b;
        float angle;
    };
    std::vector<Joint> joints;
    std::vector<int32_t> ends(mosaic.junctions.size(), 0);
    for (int32_t r = 0; r < static_cast<int32_t>(mosaic.regions.size()); ++r) {
        const std::span<const int32_t> v = regionVertices(mosaic, r);
        for (std::size_t k = 0; k < v.size(); ++k) {
            const int32_t a = v[k], b = v[(k + 1) % v.size()];
            if (a >= b || !onLine[a] || !onLine[b]) continue;
            const Point2 pa = mosaic.junctions[a], pb = mosaic.junctions[b];
            if (length(pb - pa) > 1.5f * spacing) continue;
            const RowPlacement row = guide.place(0.5f * (pa + pb));
            if (length(row.move) > 0.25f * spacing) continue;
            joints.push_back({a, b, row.angle});
        }
    }
    auto byEnds = [](const Joint& x, const Joint& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; };
    std::sort(joints.begin(), joints.end(), byEnds);
    joints.erase(
        std::unique(joints.begin(), joints.end(),
                    [](const Joint& x, const Joint& y) { return x.a == y.a && x.b == y.b; }),
        joints.end());
    for (const Joint& joint : joints) ++ends[joint.a], ++ends[joint.b];
    for (const auto& [a, b, angle] : joints) {
        if (ends[a] != 1 || ends[b] != 1) continue;
        const Point2 pa = mosaic.junctions[a], pb = mosaic.junctions[b];
        const Point2 middle = 0.5f * (pa + pb);
        const float turn = angle * roundedPi / 180.0f;
        const Point2 along{std::cos(turn), std::sin(turn)};
        // Along a curved course, a joint farther askew than the pixel corners set it
        // closes a course, where the arcs of a fan meet or a contour row ends.
        const float askew = dot(pa - middle, along);
        if (mosaic.fill.kind != FillKind::rows && std::fabs(askew) > alignReach * spacing) continue;
        moveJunction(mosaic, owners, a, pa - askew * along);
        moveJunction(mosaic, owners, b, pb + askew * along);
    }
}

// Where a course runs into the outline's own row at a shallow angle, its last stone
// ends in a sliver, within a few spacings of the outline. A paver cuts that stone short across the
// course and lets the stones beside it close the rest: the sliver's tip goes onto the line between
// its two neighbouring corners, and the stones around it share what it leaves.
void cutSlivers(Mosaic& mosaic, const std::optional<JunctionOwners>& owners) {
    const float spacing = stoneSpacing(mosaic);
    const float w = static_cast<float>(mosaic.width), h = static_cast<float>(mosaic.height);
    const FloatImage& field = *mosaic.distance;
    for (int32_t r = 0; r < static_cast<int32_t>(mosaic.regions.size()); ++r) {
        const std::span<const int32_t> v = regionVertices(mosaic, r);
        const auto n = v.size();
        if (n < 4) continue;
        for (std::size_t k = 0; k < n; ++k) {
            const Point2 p = mosaic.junctions[v[(k + n - 1) % n]];
            const Point2 c = mosaic.junctions[v[k]];
            const Point2 q = mosaic.junctions[v[(k + 1) % n]];
            if (onBorder(c, w, h)) continue;
            const PixelPlace at = pixelUnder(c.x, c.y, field.width, field.height);
            const float d = sampleClamped(field, at.col, at.row);
            if (d < 0.5f * spacing || d > 3.0f * spacing) continue;
            Point2 a = p - c, b = q - c;
            if (normalize2(a) == 0.0f || normalize2(b) == 0.0f) continue;
            if (a.x * b.y - a.y * b.x >= 0.0f) continue;  // a reflex corner: b is clockwise of a
            if (toDegrees(std::acos(std::clamp(dot(a, b), -1.0f, 1.0f))) >= sliverCorner) continue;
            Point2 u = q - p;
            if (normalize2(u) == 0.0f) continue;
            const Point2 foot = p + dot(c - p, u) * u;
            moveJunction(mosaic, owners, v[k], foot);
        }
    }
}

}  // namespace

void alignCourses(Mosaic& mosaic) {
    if (mosaic.fill.kind == FillKind::noise || mosaic.stoneCount <= 0) return;
    const FillGuide guide(mosaic.fill, *mosaic.distance, stoneSpacing(mosaic));
    const std::optional<JunctionOwners> owners =
        mosaic.wholeStones ? std::optional(junctionOwners(mosaic)) : std::nullopt;
    const std::vector<char> onLine = alignToCourseLines(mosaic, guide, owners);
    squareJointsAcross(mosaic, guide, onLine, owners);
}

void cutCourseSlivers(Mosaic& mosaic) {
    if (mosaic.fill.kind == FillKind::noise || mosaic.stoneCount <= 0) return;
    // A tip moved onto the line between its neighbours bends the stones around it
    // more than the pixel steps the other moves take back: it moves only where their
    // outlines stay whole.
    cutSlivers(mosaic, std::optional(junctionOwners(mosaic)));
}
