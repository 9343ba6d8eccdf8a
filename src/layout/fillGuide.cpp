// The fills' rows: straight rows, rows parallel to the nearest outline, and the
// concentric arcs of a fan, each as the nearest row to a point. Worked in double:
// a pattern's phase over a large picture, or an arc's centre far below a wide
// chord, would lose its rows in float.
#include "layout/fillGuide.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double degreesPerRadian = 180.0 / std::numbers::pi;

// The narrowest chord taken, in spacings: a fan narrower than a few stones has no
// arcs to lay. The widest, in pixels, is ten times the widest picture: its arcs are
// already straight over any picture.
constexpr double narrowestChord = 4.0;
constexpr double widestChord = 163840.0;

double lineDegrees(double u, double v) {
    return std::atan2(v, u) * degreesPerRadian;
}

}  // namespace

FanArcs fanArcs(double chord) {
    FanArcs arcs;
    arcs.chord = chord;
    arcs.rise = chord / 5.0;
    double half = chord / 2.0;
    arcs.radius = (half * half + arcs.rise * arcs.rise) / (2.0 * arcs.rise);
    arcs.period = arcs.rise;
    return arcs;
}

FillGuide::FillGuide(const FillPattern& pattern, const FloatImage& field, float spacing)
    : kind_(pattern.kind), spacing_(spacing), turnDegrees_(pattern.angle), outlines_(field) {
    double radians = pattern.angle / degreesPerRadian;
    cosTurn_ = std::cos(radians);
    sinTurn_ = std::sin(radians);
    double chord = pattern.fanWidth > 0.0 ? pattern.fanWidth : fanStones * spacing_;
    fan_ = fanArcs(std::clamp(chord, narrowestChord * spacing_, widestChord));
}

RowPlacement FillGuide::place(Point2 centre) const {
    switch (kind_) {
        case FillKind::contour:
            if (outlines_.empty()) return straightRow(centre);
            return contourRow(outlines_.at(centre));
        case FillKind::fan:
            return fanRow(centre);
        default:
            return straightRow(centre);
    }
}

RowPlacement FillGuide::placeBeyond(Point2 centre, float d, Point2 g, Precision precision) const {
    // The edge distance field's own reading costs nothing more: its rows turn into
    // octagons far from a figure, but they serve while the stones find their rows.
    bool rough = kind_ == FillKind::contour && precision == Precision::rough && !outlines_.empty();
    RowPlacement row = rough ? contourRow({d, g}) : place(centre);
    auto landing = [&](Point2 move) { return d + dot(move, g); };
    if (landing(row.move) >= spacing_) return row;
    float out = dot(row.across, g) >= 0.0f ? 1.0f : -1.0f;
    Point2 further = row.move + (out * static_cast<float>(spacing_)) * row.across;
    if (landing(further) > landing(row.move)) row.move = further;
    return row;
}

// Rows along the turn, the first half a spacing from the picture's bottom-left
// corner: at 0 and 90 degrees they run half a stone in from the kerb.
RowPlacement FillGuide::straightRow(Point2 centre) const {
    double across = -sinTurn_ * centre.x + cosTurn_ * centre.y;
    double row = (std::floor(across / spacing_) + 0.5) * spacing_;
    double move = row - across;
    Point2 normal{static_cast<float>(-sinTurn_), static_cast<float>(cosTurn_)};
    return {static_cast<float>(move) * normal, normal, static_cast<float>(turnDegrees_)};
}

// Rows at half a spacing from the outline, then one spacing apart, as the rows
// along the outline continue.
RowPlacement FillGuide::contourRow(const OutlineReading& at) const {
    if (at.away == Point2{}) return {{}, {}, static_cast<float>(turnDegrees_)};
    double half = spacing_ * 0.5;
    double row = half + std::round((at.distance - half) / spacing_) * spacing_;
    auto move = static_cast<float>(row - at.distance);
    return {move * at.away, at.away, static_cast<float>(lineDegrees(at.away.x, at.away.y) - 90.0)};
}

// Columns of arcs: column j spans u = j c .. (j + 1) c; arc k of it rises from its
// two corners at v = k p to its crown at k p + rise. The ground between arc k and arc
// k + 1 is laid in arcs concentric with arc k, one spacing apart, outward from it
// until arc k + 1 cuts them off, as pavers lay behind a set-out arc.
RowPlacement FillGuide::fanRow(Point2 centre) const {
    const FanArcs& f = fan_;
    // p in the pattern's frame: x along u, y along v.
    const Point2d p{cosTurn_ * centre.x + sinTurn_ * centre.y,
                    -sinTurn_ * centre.x + cosTurn_ * centre.y};
    double middle = (std::floor(p.x / f.chord) + 0.5) * f.chord;
    // How high arc k stands over its corners at a given u.
    auto arcHeight = [&](double u) {
        double off = std::clamp(u - middle, -f.chord / 2.0, f.chord / 2.0);
        return std::sqrt(f.radius * f.radius - off * off) - (f.radius - f.rise);
    };
    double k = std::floor((p.y - arcHeight(p.x)) / f.period);
    auto centreOf = [&](double arc) { return Point2d{middle, arc * f.period + f.rise - f.radius}; };

    // The nearest ring of arc k's fan that arc k + 1 has not cut off.
    const Point2d c = centreOf(k);
    Point2d out = p - c;
    double r = length(out);
    if (r == 0.0) return {{}, {}, static_cast<float>(turnDegrees_)};
    double ring = std::max(0.0, std::round((r - f.radius) / spacing_));
    auto cutOff = [&](double m) {
        double scale = (f.radius + m * spacing_) / r;
        const Point2d q = c + scale * out;
        return q.y - (k + 1.0) * f.period >= arcHeight(q.x);
    };
    if (ring > 0.0 && cutOff(ring)) ring -= 1.0;
    double move = f.radius + ring * spacing_ - r;
    // Or arc k + 1 itself, the first ring of the next fan, when it is nearer.
    const Point2d next = centreOf(k + 1.0);
    const Point2d outNext = p - next;
    double rNext = length(outNext);
    if (rNext > 0.0 && std::fabs(f.radius - rNext) < std::fabs(move)) {
        out = outNext;
        r = rNext;
        move = f.radius - rNext;
    }
    const Point2d radial{out.x / r, out.y / r};
    Point2 normal{static_cast<float>(cosTurn_ * radial.x - sinTurn_ * radial.y),
                  static_cast<float>(sinTurn_ * radial.x + cosTurn_ * radial.y)};
    return {static_cast<float>(move) * normal, normal,
            static_cast<float>(lineDegrees(out.x, out.y) - 90.0 + turnDegrees_)};
}
