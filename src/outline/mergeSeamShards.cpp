// The shards are judged from their corners as a paver judges a stone: its smallest
// bounding rectangle's aspect, its area against the median stone's, its sharpest
// corner. A shard joins a neighbour only where the two share one run of joint and the
// stone they make is sound; each stone takes part in one merge at most, so that no
// stone grows by more than one shard.
#include "outline/mergeSeamShards.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "geometry/polygonArea.h"
#include "image/edgeDistance.h"
#include "layout/narrowBands.h"
#include "layout/scatterStones.h"
#include "outline/cleanOutline.h"
#include "outline/junctionOwners.h"
#include "outline/junctions.h"

namespace {

// The seam band, in spacings from the outline: beyond the outline's own row, up to
// where the courses run free of it.
constexpr float seamFrom = 0.6f;
constexpr float seamTo = 3.0f;
// A shard, a little inside what a paver rejects (aspect over 3, under 0.3 of the
// median area, a corner under 30 degrees): opening the joints draws a small stone in
// by a larger share than a whole one, and thinning its outline may sharpen a corner.
constexpr float shardAspect = 2.6f;
constexpr float shardArea = 0.45f;
constexpr float shardCorner = 36.0f;
// A merged stone must be sound with room to spare, or the merge is not worth it.
constexpr float soundAspect = 2.5f;
constexpr float soundArea = 2.2f;
constexpr float soundCorner = 35.0f;
// Closers of straight courses, in spacings from the outline and shares of the median
// stone; a closer turned this far off its course, degrees, joins a neighbour that
// makes a stone within closerInLine of it.
constexpr float closerFrom = 1.0f;
constexpr float closerTo = 2.5f;
constexpr float closerArea = 0.75f;
constexpr float closerAskew = 20.0f;
constexpr float closerInLine = 15.0f;
// A wedge's tip this near the outline, in spacings, is left where it lies.
constexpr float bluntFrom = 0.3f;
// The longest cut across a wedge's end, in spacings, that its tip is moved over.
constexpr float shortCut = 0.7f;
// A stone of the seam band over a sound stone's area is cut in two, by a cut that
// meets its sides at least this far, in spacings, from their corners.
constexpr float cutClear = 0.15f;
// Below this share of a sound stone's area, a stone is not looked at for a cut.
constexpr float oversizedFirst = 0.9f;

struct Shape {
    float area = 0.0f;
    float aspect = 1.0f;
    float sharpest = 180.0f;  // degrees, over the convex corners
    float turn = 0.0f;        // of the smallest bounding rectangle, degrees modulo 90
};

// Twice the area of the triangle o, a, b: positive where a to b turns left about o.
float turnAbout(Point2 o, Point2 a, Point2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

float areaOf(std::span<const Point2> p) {
    return static_cast<float>(0.5 * twiceSignedArea(p));
}

// A stone's corners, in the room a region has: judging the stones of the seam band
// allocates nothing.
struct Corners {
    std::array<Point2, regionRoom> points{};
    std::size_t count = 0;
    std::span<const Point2> view() const { return {points.data(), count}; }
};

// The hull counter-clockwise, into `hull`; returns its size.
std::size_t convexHull(std::span<const Point2> corners, std::array<Point2, 2 * regionRoom>& hull) {
    std::array<Point2, regionRoom> sorted{};
    const std::size_t n = std::min(corners.size(), sorted.size());
    std::copy_n(corners.begin(), n, sorted.begin());
    std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(n),
              [](Point2 a, Point2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    if (n < 3) {
        std::copy_n(sorted.begin(), n, hull.begin());
        return n;
    }
    std::size_t k = 0;
    for (std::size_t i = 0; i < n; ++i) {
        while (k >= 2 && turnAbout(hull[k - 2], hull[k - 1], sorted[i]) <= 0.0f) --k;
        hull[k++] = sorted[i];
    }
    for (std::size_t i = n - 1, t = k + 1; i > 0; --i) {
        while (k >= t && turnAbout(hull[k - 2], hull[k - 1], sorted[i - 1]) <= 0.0f) --k;
        hull[k++] = sorted[i - 1];
    }
    return k - 1;
}

// The outline runs counter-clockwise, as every region's does.
Shape shapeOf(std::span<const Point2> p) {
    Shape shape;
    const std::size_t n = p.size();
    shape.area = areaOf(p);
    for (std::size_t k = 0; k < n; ++k) {
        const Point2 prev = p[(k + n - 1) % n], at = p[k], next = p[(k + 1) % n];
        if (turnAbout(prev, at, next) <= 0.0f) continue;  // straight or reflex
        Point2 a = prev - at, b = next - at;
        if (normalize2(a) == 0.0f || normalize2(b) == 0.0f) continue;
        shape.sharpest =
            std::min(shape.sharpest, toDegrees(std::acos(std::clamp(dot(a, b), -1.0f, 1.0f))));
    }
    // The smallest bounding rectangle has a side along a side of the hull.
    std::array<Point2, 2 * regionRoom> hull;
    const std::size_t sides = convexHull(p, hull);
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t k = 0; k < sides; ++k) {
        Point2 u = hull[(k + 1) % sides] - hull[k];
        if (normalize2(u) == 0.0f) continue;
        float lo = 0.0f, hi = 0.0f, lo2 = 0.0f, hi2 = 0.0f;
        for (std::size_t m = 0; m < sides; ++m) {
            const Point2 q = hull[m];
            const Point2 v = q - hull[k];
            const float s = dot(v, u), t = u.x * v.y - u.y * v.x;
            lo = std::min(lo, s), hi = std::max(hi, s), lo2 = std::min(lo2, t),
            hi2 = std::max(hi2, t);
        }
        const float w = hi - lo, h = hi2 - lo2;
        if (w * h < best) {
            best = w * h;
            shape.aspect = std::max(w, h) / std::max(1e-6f, std::min(w, h));
            shape.turn = std::fmod(toDegrees(std::atan2(u.y, u.x)) + 360.0f, 90.0f);
        }
    }
    return shape;
}

Corners cornersOf(const Mosaic& mosaic, std::span<const int32_t> vertices) {
    Corners corners;
    corners.count = std::min(vertices.size(), corners.points.size());
    for (std::size_t k = 0; k < corners.count; ++k)
        corners.points[k] = mosaic.junctions[vertices[k]];
    return corners;
}

// The corners as the outline's clean-up will leave them: dropping a point that bends
// a little sharpens the corner beside it, which a paver then sees.
Corners laidCorners(const Mosaic& mosaic, std::span<const int32_t> vertices) {
    Corners corners = cornersOf(mosaic, vertices);
    corners.count = static_cast<std::size_t>(thinOutline(
        std::span(corners.points.data(), corners.count), static_cast<int16_t>(corners.count),
        static_cast<float>(mosaic.width), static_cast<float>(mosaic.height), mosaic.wholeStones));
    // Two corners at one place are one corner: the angle there is the stone's.
    const auto end =
        std::unique(corners.points.begin(),
                    corners.points.begin() + static_cast<std::ptrdiff_t>(corners.count));
    corners.count = static_cast<std::size_t>(end - corners.points.begin());
    while (corners.count > 1 && corners.points[corners.count - 1] == corners.points[0])
        --corners.count;
    return corners;
}

bool listedBy(const JunctionOwners& owners, int32_t k, int32_t r) {
    return std::find(owners.regions[k].begin(), owners.regions[k].end(), r) !=
           owners.regions[k].end();
}

// The outline of regions a and b joined, or nothing unless they share exactly one run
// of joint, whose inner corners no third stone touches.
std::vector<int32_t> joinedOutline(const Mosaic& mosaic, const JunctionOwners& owners, int32_t a,
                                   int32_t b) {
    const std::span<const int32_t> va = regionVertices(mosaic, a), vb = regionVertices(mosaic, b);
    const std::size_t na = va.size(), nb = vb.size();
    std::vector<char> shared(na, 0);
    std::size_t m = 0;
    for (std::size_t i = 0; i < na; ++i)
        if (std::find(vb.begin(), vb.end(), va[i]) != vb.end()) shared[i] = 1, ++m;
    if (m < 2 || m >= na || m >= nb) return {};
    std::size_t start = na, runs = 0;
    for (std::size_t i = 0; i < na; ++i)
        if (shared[i] && !shared[(i + na - 1) % na]) start = i, ++runs;
    if (runs != 1) return {};
    const std::size_t end = (start + m - 1) % na;
    // b runs the shared joint the other way round.
    const auto t = static_cast<std::size_t>(std::find(vb.begin(), vb.end(), va[end]) - vb.begin());
    for (std::size_t j = 0; j < m; ++j)
        if (vb[(t + j) % nb] != va[(end + na - j) % na]) return {};
    for (std::size_t j = 1; j + 1 < m; ++j) {
        const int32_t k = va[(start + j) % na];
        for (int32_t r : owners.regions[k])
            if (r >= 0 && r != a && r != b) return {};
    }
    std::vector<int32_t> joined;
    for (std::size_t i = end;; i = (i + 1) % na) {
        joined.push_back(va[i]);
        if (i == start) break;
    }
    for (std::size_t j = m; j < nb; ++j) joined.push_back(vb[(t + j) % nb]);
    return joined;
}

bool isShard(const Shape& s, float median) {
    return s.aspect > shardAspect || s.area < shardArea * median || s.sharpest < shardCorner;
}

bool isSound(const Shape& s, float median) {
    return s.aspect <= soundAspect && s.area <= soundArea * median && s.sharpest >= soundCorner;
}

// The convex corner of region r's outline that is sharpest, by its place in the list;
// the list's size when none is.
std::size_t sharpestCorner(std::span<const Point2> p) {
    std::size_t at = p.size();
    float sharpest = 180.0f;
    for (std::size_t k = 0; k < p.size(); ++k) {
        const Point2 prev = p[(k + p.size() - 1) % p.size()], c = p[k],
                     next = p[(k + 1) % p.size()];
        if (turnAbout(prev, c, next) <= 0.0f) continue;
        Point2 a = prev - c, b = next - c;
        if (normalize2(a) == 0.0f || normalize2(b) == 0.0f) continue;
        const float corner = toDegrees(std::acos(std::clamp(dot(a, b), -1.0f, 1.0f)));
        if (corner < sharpest) sharpest = corner, at = k;
    }
    return at;
}

// Junction `moved` now lies on `kept`: the stones that listed both side by side, the
// short cut between them, list `kept` alone, so that no outline holds a side of no
// length.
void dropFromCut(Mosaic& mosaic, JunctionOwners& owners, int32_t moved, int32_t kept) {
    auto& list = owners.regions[moved];
    for (int32_t& o : list) {
        if (o < 0) break;
        Region& region = mosaic.regions[o];
        const std::span<int32_t> ring(mosaic.vertexPool.data() + region.first,
                                      static_cast<std::size_t>(region.vertexCount));
        const std::size_t n = ring.size();
        const auto at =
            static_cast<std::size_t>(std::find(ring.begin(), ring.end(), moved) - ring.begin());
        if (n <= 3 || at == n || (ring[(at + 1) % n] != kept && ring[(at + n - 1) % n] != kept))
            continue;
        std::copy(ring.begin() + static_cast<std::ptrdiff_t>(at) + 1, ring.end(),
                  ring.begin() + static_cast<std::ptrdiff_t>(at));
        --region.vertexCount;
        o = -1;
    }
    std::stable_partition(list.begin(), list.end(), [](int32_t x) { return x >= 0; });
}

// A wedge that no neighbour can take whole: its tip is cut back toward the line
// between the corners beside it, as far as it takes to blunt it, where every stone
// around the tip stays whole and none of them is left with a corner as sharp. Where
// the tip's end is a short cut (the corner beside it near, and the line between the
// corners beside it passing beyond the tip), that cut is what sharpens it, and no
// cutting back mends it: the cut's two corners become one, at either's place, so that
// the wedge ends in the corner its two long sides make, where the wedge comes out no
// shard and the stones about the moved corner no sharper and no larger than sound.
void bluntWedge(Mosaic& mosaic, JunctionOwners& owners, int32_t r, float spacing, float median) {
    const std::vector<int32_t> own(regionVertices(mosaic, r).begin(),
                                   regionVertices(mosaic, r).end());
    if (own.size() < 4) return;  // a triangle cut back loses its area
    const Corners found = cornersOf(mosaic, own);
    const std::span<const Point2> corners = found.view();
    const std::size_t k = sharpestCorner(corners);
    if (k == corners.size() || shapeOf(corners).sharpest >= shardCorner) return;
    const int32_t tip = own[k];
    const Point2 from = mosaic.junctions[tip];
    const float w = static_cast<float>(mosaic.width), h = static_cast<float>(mosaic.height);
    if (onBorder(from, w, h)) return;
    // A tip on the outline is where the snapping set it: the colours meet there.
    const FloatImage& field = *mosaic.distance;
    const PixelPlace at = pixelUnder(from.x, from.y, field.width, field.height);
    if (sampleClamped(field, at.col, at.row) < bluntFrom * spacing) return;
    const std::size_t prevAt = (k + corners.size() - 1) % corners.size(),
                      nextAt = (k + 1) % corners.size();
    const Point2 p = corners[prevAt];
    const Point2 q = corners[nextAt];
    Point2 u = q - p;
    const float span = normalize2(u);
    if (span == 0.0f) return;
    const float along = dot(from - p, u);
    const Point2 foot = p + along * u;
    auto laid = [&mosaic](int32_t o) {
        return shapeOf(laidCorners(mosaic, regionVertices(mosaic, o)).view());
    };
    // The sharpest corner of each stone about a junction, before it moves.
    auto sharpestAbout = [&](int32_t junction) {
        std::array<float, 4> sharpest{};
        for (std::size_t j = 0; j < sharpest.size(); ++j)
            if (const int32_t o = owners.regions[junction][j]; o >= 0)
                sharpest[j] = laid(o).sharpest;
        return sharpest;
    };
    // After a junction moved, the stones about it other than the wedge: none sharper
    // than a shard or than it was, and, when `whole`, none grown past a sound stone.
    auto aroundSound = [&](int32_t junction, const std::array<float, 4>& before, bool whole) {
        for (std::size_t j = 0; j < before.size(); ++j) {
            const int32_t o = owners.regions[junction][j];
            if (o < 0 || o == r) continue;
            const Shape shape = laid(o);
            if (shape.sharpest < std::min(before[j], shardCorner)) return false;
            if (whole && shape.area > soundArea * median) return false;
        }
        return true;
    };
    const std::array<float, 4> aboutTip = sharpestAbout(tip);
    for (const float share : {0.25f, 0.5f, 0.75f}) {
        if (!moveJunctionKeepingOutlines(mosaic, owners, tip, from + share * (foot - from))) break;
        if (laid(r).sharpest >= shardCorner && aroundSound(tip, aboutTip, false)) return;
    }
    mosaic.junctions[tip] = from;
    // The line between the corners beside the tip passes beyond its end on the side
    // of the near corner: the tip and that corner become one, at either's place.
    const bool pastNext = along > span, pastPrev = along < 0.0f;
    if (!pastNext && !pastPrev) return;
    const std::size_t near = pastNext ? nextAt : prevAt;
    const int32_t cut = own[near];
    const Point2 cutAt = mosaic.junctions[cut];
    if (length(cutAt - from) > shortCut * spacing || onBorder(cutAt, w, h)) return;
    for (const auto& [moved, onto] : {std::pair{tip, cutAt}, std::pair{cut, from}}) {
        const Point2 was = mosaic.junctions[moved];
        const std::array<float, 4> about = sharpestAbout(moved);
        if (!moveJunctionKeepingOutlines(mosaic, owners, moved, onto)) continue;
        if (!isShard(laid(r), median) && aroundSound(moved, about, true)) {
            dropFromCut(mosaic, owners, moved, moved == tip ? cut : tip);
            return;
        }
        mosaic.junctions[moved] = was;
    }
}

// What the merges share: the stones' owners of each junction and which stones have
// taken part in a merge.
struct Seam {
    Mosaic& mosaic;
    JunctionOwners owners;
    std::vector<char> merged;
    float median;
};

int colourOf(const Mosaic& mosaic, int32_t r) {
    const Point2 c = mosaic.regions[r].centroid;
    return colourIndexAt(*mosaic.source, mosaic.colours, c.x, c.y);
}

// The neighbour of region r of its own colour that makes the stone of least aspect
// with it among those `accept` takes, and their joined outline; -1 for none.
template <typename Accept>
int32_t bestPartner(Seam& seam, int32_t r, const Accept& accept, std::vector<int32_t>& outline) {
    Mosaic& mosaic = seam.mosaic;
    const int colour = colourOf(mosaic, r);
    int32_t best = -1;
    float bestAspect = std::numeric_limits<float>::infinity();
    const std::vector<int32_t> own(regionVertices(mosaic, r).begin(),
                                   regionVertices(mosaic, r).end());
    for (int32_t k : own)
        for (int32_t o : seam.owners.regions[k]) {
            if (o < 0 || o == r || o == best || seam.merged[o] || mosaic.regions[o].vertexCount < 3)
                continue;
            updateCentroid(mosaic, o);
            if (colourOf(mosaic, o) != colour) continue;
            std::vector<int32_t> joined = joinedOutline(mosaic, seam.owners, r, o);
            if (joined.empty() || joined.size() > static_cast<std::size_t>(regionRoom)) continue;
            const Shape shape = shapeOf(laidCorners(mosaic, joined).view());
            if (!accept(shape) || shape.aspect >= bestAspect) continue;
            best = o, bestAspect = shape.aspect, outline = std::move(joined);
        }
    return best;
}

// Region r joins region into, whose outline becomes `outline`.
void join(Seam& seam, int32_t r, int32_t into, const std::vector<int32_t>& outline) {
    Mosaic& mosaic = seam.mosaic;
    const std::vector<int32_t> own(regionVertices(mosaic, r).begin(),
                                   regionVertices(mosaic, r).end());
    // The joined outline goes at the pool's end: neither region's room holds it.
    Region& region = mosaic.regions[into];
    region.first = static_cast<int32_t>(mosaic.vertexPool.size());
    region.vertexCount = static_cast<int16_t>(outline.size());
    mosaic.vertexPool.insert(mosaic.vertexPool.end(), outline.begin(), outline.end());
    mosaic.regions[r].vertexCount = 0;
    ++mosaic.joinedShards;
    for (int32_t k : own) {
        auto& list = seam.owners.regions[k];
        const bool both = listedBy(seam.owners, k, into);
        for (int32_t& slot : list)
            if (slot == r) slot = both ? -1 : into;
        std::stable_partition(list.begin(), list.end(), [](int32_t x) { return x >= 0; });
    }
    updateCentroid(mosaic, into);
    seam.merged[r] = seam.merged[into] = 1;
}

// How far two rectangles' turns lie apart, modulo 90 degrees.
float turnGap(float a, float b) {
    const float gap = std::fmod(std::fabs(a - b), 90.0f);
    return std::min(gap, 90.0f - gap);
}

// The area's centroid of a counter-clockwise outline.
Point2 areaCentroid(std::span<const Point2> p) {
    double a = 0.0, cx = 0.0, cy = 0.0;
    for (std::size_t k = 0; k < p.size(); ++k) {
        const Point2 u = p[k], v = p[(k + 1) % p.size()];
        const double c = static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
        a += c, cx += (u.x + v.x) * c, cy += (u.y + v.y) * c;
    }
    if (a == 0.0) return p.empty() ? Point2{} : p[0];
    return {static_cast<float>(cx / (3.0 * a)), static_cast<float>(cy / (3.0 * a))};
}

// A stone's extent along a turn (degrees) over its extent across it.
float aspectAlong(std::span<const Point2> p, float turn) {
    const float t = turn * std::numbers::pi_v<float> / 180.0f;
    const Point2 u{std::cos(t), std::sin(t)};
    float lo = std::numeric_limits<float>::infinity(), hi = -lo, lo2 = lo, hi2 = -lo;
    for (const Point2 q : p) {
        const float s = dot(q, u), c = u.x * q.y - u.y * q.x;
        lo = std::min(lo, s), hi = std::max(hi, s), lo2 = std::min(lo2, c), hi2 = std::max(hi2, c);
    }
    return (hi - lo) / std::max(1e-6f, hi2 - lo2);
}

// One way of cutting a stone in two: the two outlines, as junction lists, and the
// cut's new corners, numbered on from the mosaic's junctions.
struct Cut {
    std::vector<Point2> added;
    std::vector<int32_t> first, second;
    float worstAspect = std::numeric_limits<float>::infinity();
};

// Drops a corner listed twice in a row, the outline being a ring.
void dropRepeats(std::vector<int32_t>& ring) {
    ring.erase(std::unique(ring.begin(), ring.end()), ring.end());
    while (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();
}

// The cut of region r through `through` along direction u (unit), or nothing when
// the line does not cross the outline exactly twice or a stone would outgrow its
// room. A cut that meets a side within `clear` of a corner runs to that corner,
// which leaves no stone a short side.
std::optional<Cut> cutAcross(const Mosaic& mosaic, std::span<const int32_t> own, Point2 through,
                             Point2 u, float clear) {
    const std::size_t n = own.size();
    std::array<std::size_t, 2> sides{};
    std::array<int32_t, 2> ends{};
    std::size_t found = 0;
    Cut cut;
    auto sideOf = [&](Point2 a) { return u.x * (a.y - through.y) - u.y * (a.x - through.x); };
    for (std::size_t i = 0; i < n; ++i) {
        const Point2 a = mosaic.junctions[own[i]], b = mosaic.junctions[own[(i + 1) % n]];
        const float sa = sideOf(a), sb = sideOf(b);
        if ((sa < 0.0f) == (sb < 0.0f)) continue;
        if (found == 2) return std::nullopt;
        const Point2 at = a + (sa / (sa - sb)) * (b - a);
        if (length(at - a) < clear)
            ends[found] = own[i];
        else if (length(b - at) < clear)
            ends[found] = own[(i + 1) % n];
        else {
            ends[found] = static_cast<int32_t>(mosaic.junctions.size() + cut.added.size());
            cut.added.push_back(at);
        }
        sides[found++] = i;
    }
    if (found != 2 || ends[0] == ends[1]) return std::nullopt;
    // From the first cut end along the outline to the second, and back.
    cut.first.push_back(ends[0]);
    for (std::size_t i = sides[0] + 1; i <= sides[1]; ++i) cut.first.push_back(own[i]);
    cut.first.push_back(ends[1]);
    cut.second.push_back(ends[1]);
    for (std::size_t i = sides[1] + 1; i != sides[0] + 1 + n; ++i) cut.second.push_back(own[i % n]);
    cut.second.push_back(ends[0]);
    dropRepeats(cut.first);
    dropRepeats(cut.second);
    const auto room = static_cast<std::size_t>(regionRoom);
    if (cut.first.size() < 3 || cut.second.size() < 3 || cut.first.size() > room ||
        cut.second.size() > room)
        return std::nullopt;
    return cut;
}

// An oversized stone of the seam band, where courses meeting at an angle left one
// stone the room of two: cut in two as a paver lays two, across its length or, in
// straight rows, in line with the course or square to it, whichever leaves the two
// stones of least aspect, where both are sound and of its colour. The second stone
// goes at the pavement's end.
bool splitOversized(Seam& seam, int32_t r, float spacing) {
    Mosaic& mosaic = seam.mosaic;
    // The second stone takes the next id, past every region's.
    const std::size_t count = mosaic.regions.size();
    if (mosaic.stoneCount >= maxStoneCount ||
        static_cast<std::size_t>(mosaic.stoneCount) != count || mosaic.stones.size() != count ||
        mosaic.seeds.size() != count)
        return false;
    const std::vector<int32_t> own(regionVertices(mosaic, r).begin(),
                                   regionVertices(mosaic, r).end());
    const Shape shape = shapeOf(laidCorners(mosaic, own).view());
    if (shape.area <= soundArea * seam.median) return false;
    const Corners corners = cornersOf(mosaic, own);
    const Point2 through = areaCentroid(corners.view());
    const int colour = colourOf(mosaic, r);
    std::vector<float> turns{shape.turn, shape.turn + 90.0f};
    if (mosaic.fill.kind == FillKind::rows) {
        const auto course = static_cast<float>(mosaic.fill.angle);
        turns.push_back(course);
        turns.push_back(course + 90.0f);
    }
    std::optional<Cut> best;
    for (const float turn : turns) {
        const float t = turn * std::numbers::pi_v<float> / 180.0f;
        std::optional<Cut> cut =
            cutAcross(mosaic, own, through, {std::cos(t), std::sin(t)}, cutClear * spacing);
        if (!cut) continue;
        mosaic.junctions.insert(mosaic.junctions.end(), cut->added.begin(), cut->added.end());
        bool sound = true;
        float worst = 0.0f;
        for (const std::vector<int32_t>* half : {&cut->first, &cut->second}) {
            const Shape piece = shapeOf(laidCorners(mosaic, *half).view());
            Point2 mean{};
            for (const int32_t k : *half) mean = mean + mosaic.junctions[k];
            mean = (1.0f / static_cast<float>(half->size())) * mean;
            sound = sound && !isShard(piece, seam.median) && piece.aspect <= soundAspect &&
                    colourIndexAt(*mosaic.source, mosaic.colours, mean.x, mean.y) == colour;
            worst = std::max(worst, piece.aspect);
        }
        mosaic.junctions.resize(mosaic.junctions.size() - cut->added.size());
        if (sound && worst < (best ? best->worstAspect : soundAspect + 1.0f)) {
            cut->worstAspect = worst;
            best = std::move(cut);
        }
    }
    if (!best) return false;
    mosaic.junctions.insert(mosaic.junctions.end(), best->added.begin(), best->added.end());
    if (mosaic.spacingCount == 0) mosaic.spacingCount = mosaic.stoneCount;
    const auto added = static_cast<int32_t>(mosaic.regions.size());
    // Both outlines go at the pool's end: the region's room holds neither with the
    // cut's two corners.
    auto place = [&mosaic](int32_t into, const std::vector<int32_t>& outline) {
        Region& region = mosaic.regions[into];
        region.first = static_cast<int32_t>(mosaic.vertexPool.size());
        region.vertexCount = static_cast<int16_t>(outline.size());
        mosaic.vertexPool.insert(mosaic.vertexPool.end(), outline.begin(), outline.end());
        updateCentroid(mosaic, into);
        const Corners laid = cornersOf(mosaic, outline);
        mosaic.seeds[into] = areaCentroid(laid.view());
        Stone& stone = mosaic.stones[into];
        stone.aspect = aspectAlong(laid.view(), stoneTurn(stone));
    };
    mosaic.regions.push_back(mosaic.regions[r]);
    mosaic.stones.push_back(mosaic.stones[r]);
    mosaic.seeds.push_back(mosaic.seeds[r]);
    seam.merged.push_back(1);
    ++mosaic.stoneCount;
    place(r, best->first);
    place(added, best->second);
    seam.merged[r] = 1;
    return true;
}

}  // namespace

void mergeSeamShards(Mosaic& mosaic) {
    if (mosaic.fill.kind == FillKind::noise || mosaic.stoneCount <= 0) return;
    const float spacing = stoneSpacing(mosaic);
    const FloatImage& field = *mosaic.distance;
    const auto regions = static_cast<int32_t>(mosaic.regions.size());
    std::vector<float> areas;
    areas.reserve(mosaic.regions.size());
    for (int32_t r = 0; r < regions; ++r)
        if (mosaic.regions[r].vertexCount >= 3)
            areas.push_back(areaOf(cornersOf(mosaic, regionVertices(mosaic, r)).view()));
    if (areas.empty()) return;
    std::nth_element(areas.begin(), areas.begin() + areas.size() / 2, areas.end());
    Seam seam{mosaic, junctionOwners(mosaic), std::vector<char>(mosaic.regions.size(), 0),
              areas[areas.size() / 2]};
    const float median = seam.median;
    auto fromOutline = [&](int32_t r) {
        updateCentroid(mosaic, r);
        const Point2 c = mosaic.regions[r].centroid;
        const PixelPlace at = pixelUnder(c.x, c.y, field.width, field.height);
        return sampleClamped(field, at.col, at.row) / spacing;
    };
    std::vector<int32_t> outline;
    for (int32_t r = 0; r < regions; ++r) {
        if (seam.merged[r] || mosaic.regions[r].vertexCount < 3) continue;
        const float d = fromOutline(r);
        if (d < seamFrom || d > seamTo) continue;
        if (!isShard(shapeOf(laidCorners(mosaic, regionVertices(mosaic, r)).view()), median))
            continue;
        const int32_t best = bestPartner(
            seam, r, [median](const Shape& shape) { return isSound(shape, median); }, outline);
        if (best >= 0)
            join(seam, r, best, outline);
        else
            bluntWedge(mosaic, seam.owners, r, spacing, median);
    }
    if (mosaic.fill.kind == FillKind::rows) {
        // Straight courses closing against an outline at an angle: a short closer whose
        // cut, not its course, sets its lie joins the stone before it in the course.
        const auto course = static_cast<float>(mosaic.fill.angle);
        for (int32_t r = 0; r < regions; ++r) {
            if (seam.merged[r] || mosaic.regions[r].vertexCount < 3) continue;
            const float d = fromOutline(r);
            if (d < closerFrom || d > closerTo) continue;
            // A narrow band's stones lie along the band, not along the fill's courses.
            if (bandHalfWidth(field, mosaic.regions[r].centroid,
                              0.5f * narrowBandSpacings * spacing))
                continue;
            const Shape shape = shapeOf(laidCorners(mosaic, regionVertices(mosaic, r)).view());
            if (shape.area > closerArea * median || turnGap(shape.turn, course) <= closerAskew)
                continue;
            const int32_t best = bestPartner(
                seam, r,
                [median, course](const Shape& joined) {
                    return isSound(joined, median) && turnGap(joined.turn, course) <= closerInLine;
                },
                outline);
            if (best >= 0) join(seam, r, best, outline);
        }
    }
    // Last: the joins above leave no stone past a sound one's area, and the two
    // stones of a cut take part in nothing after.
    for (int32_t r = 0; r < regions; ++r) {
        if (seam.merged[r] || mosaic.regions[r].vertexCount < 3) continue;
        // The clean-up's thinning leaves an outline's area nearly as it is: most stones
        // are passed over on their corners' area alone.
        if (areaOf(cornersOf(mosaic, regionVertices(mosaic, r)).view()) <
            oversizedFirst * soundArea * median)
            continue;
        const float d = fromOutline(r);
        if (d >= seamFrom && d <= seamTo) splitOversized(seam, r, spacing);
    }
}
