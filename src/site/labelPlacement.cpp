// The greedy label placer, with a grid of buckets so that a label meets only what
// lies near it.
#include "site/labelPlacement.h"

#include <algorithm>
#include <cmath>

namespace {

// What lies where: boxes and segments by the buckets of a uniform grid they touch.
struct Buckets {
    double left = 0.0, top = 0.0, size = 5.0;
    int columns = 1, rows = 1;
    std::vector<std::vector<std::size_t>> boxes, segments;

    Buckets(const LabelBox& bounds, double bucket) : left(bounds.x0), top(bounds.y0), size(bucket) {
        columns = std::max(1, static_cast<int>(std::ceil((bounds.x1 - bounds.x0) / size)) + 1);
        rows = std::max(1, static_cast<int>(std::ceil((bounds.y1 - bounds.y0) / size)) + 1);
        boxes.resize(static_cast<std::size_t>(columns) * rows);
        segments.resize(boxes.size());
    }
    template <typename Visit>
    void over(const LabelBox& box, Visit visit) const {
        auto column = [&](double x) {
            return std::clamp(static_cast<int>(std::floor((x - left) / size)), 0, columns - 1);
        };
        auto row = [&](double y) {
            return std::clamp(static_cast<int>(std::floor((y - top) / size)), 0, rows - 1);
        };
        for (int r = row(box.y0); r <= row(box.y1); ++r)
            for (int c = column(box.x0); c <= column(box.x1); ++c)
                visit(static_cast<std::size_t>(r) * columns + c);
    }
};

LabelBox grown(const LabelBox& box, double by) {
    return {box.x0 - by, box.y0 - by, box.x1 + by, box.y1 + by};
}

// Whether segment ab meets the box: Liang-Barsky clipping.
bool segmentMeetsBox(Point2d a, Point2d b, const LabelBox& box) {
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.x0, box.x1 - a.x, a.y - box.y0, box.y1 - a.y};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0.0) {
            if (q[k] < 0.0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

// Whether segments ab and cd cross, touching included.
bool segmentsCross(Point2d a, Point2d b, Point2d c, Point2d d) {
    auto side = [](Point2d p, Point2d q, Point2d r) {
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    const double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    auto within = [](Point2d p, Point2d q, Point2d r) {  // r on pq, given collinear
        return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) &&
               std::min(p.y, q.y) <= r.y && r.y <= std::max(p.y, q.y);
    };
    return (d1 == 0 && within(c, d, a)) || (d2 == 0 && within(c, d, b)) ||
           (d3 == 0 && within(a, b, c)) || (d4 == 0 && within(a, b, d));
}

// The places tried around a point, nearest first: right, left, above, below and the
// corners beside the point; then farther out, with a leader, in sixteen directions.
std::vector<LabelBox> candidates(const LabelRequest& label, double farthest) {
    std::vector<LabelBox> places;
    const double w = label.width, h = label.height, x = label.anchor.x, y = label.anchor.y;
    const double d = 1.2;
    const LabelBox beside[] = {
        {x + d, y - h - 0.3 * d, x + d + w, y - 0.3 * d},  // right, above the point
        {x + d, y - 0.5 * h, x + d + w, y + 0.5 * h},      // right
        {x - d - w, y - h - 0.3 * d, x - d, y - 0.3 * d},  // left, above
        {x - d - w, y - 0.5 * h, x - d, y + 0.5 * h},      // left
        {x - 0.5 * w, y - d - h, x + 0.5 * w, y - d},      // above
        {x - 0.5 * w, y + d, x + 0.5 * w, y + d + h},      // below
        {x + d, y + 0.3 * d, x + d + w, y + 0.3 * d + h},  // right, below
        {x - d - w, y + 0.3 * d, x - d, y + 0.3 * d + h},  // left, below
    };
    places.insert(places.end(), std::begin(beside), std::end(beside));
    for (double far = 2.5; far <= farthest + 1e-9; far *= 1.4)
        for (int k = 0; k < 16; ++k) {
            const double angle = k * M_PI / 8.0;
            const double ux = std::cos(angle), uy = -std::sin(angle);
            // The box's centre out along the direction, so that its side nearest the
            // point stands about `far` from it.
            const double cx = x + ux * (far + 0.5 * w), cy = y + uy * (far + 0.5 * h);
            places.push_back({cx - 0.5 * w, cy - 0.5 * h, cx + 0.5 * w, cy + 0.5 * h});
        }
    return places;
}

bool inside(const LabelBox& box, const LabelBox& bounds) {
    return box.x0 >= bounds.x0 && box.x1 <= bounds.x1 && box.y0 >= bounds.y0 && box.y1 <= bounds.y1;
}

}  // namespace

bool boxesMeet(const LabelBox& a, const LabelBox& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

Point2d nearestOnBox(const LabelBox& box, Point2d p) {
    return {std::clamp(p.x, box.x0, box.x1), std::clamp(p.y, box.y0, box.y1)};
}

std::vector<PlacedLabel> placeLabels(const std::vector<LabelRequest>& labels,
                                     const LabelScene& scene) {
    Buckets buckets(scene.bounds, 5.0);
    std::vector<LabelBox> taken = scene.keepClear;
    for (std::size_t k = 0; k < taken.size(); ++k)
        buckets.over(taken[k], [&](std::size_t b) { buckets.boxes[b].push_back(k); });
    // The outlines, then the leaders drawn so far, which no later label may cover.
    std::vector<Point2d> lines = scene.outline;
    const std::size_t outlineEnd = lines.size() - lines.size() % 2;
    lines.resize(outlineEnd);
    auto addLine = [&](std::size_t k) {
        const Point2d a = lines[k], b = lines[k + 1];
        const LabelBox extent{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                              std::max(a.y, b.y)};
        buckets.over(extent, [&](std::size_t cell) { buckets.segments[cell].push_back(k); });
    };
    for (std::size_t k = 0; k < outlineEnd; k += 2) addLine(k);
    // A stamp per test, so that what several buckets hold is tested once.
    std::vector<std::size_t> boxSeen(taken.size() + labels.size(), 0);
    std::vector<std::size_t> segmentSeen(lines.size() + 2 * labels.size(), 0);
    std::size_t stamp = 0;
    auto meetsTaken = [&](const LabelBox& box) {
        const LabelBox wide = grown(box, scene.gap);
        ++stamp;
        bool meets = false;
        buckets.over(wide, [&](std::size_t cell) {
            for (std::size_t k : buckets.boxes[cell]) {
                if (meets || boxSeen[k] == stamp) continue;
                boxSeen[k] = stamp;
                meets = boxesMeet(wide, taken[k]);
            }
        });
        return meets;
    };
    // Whether the box meets a leader, or with `outlines` an outline too.
    auto meetsLines = [&](const LabelBox& box, bool outlines) {
        const LabelBox wide = grown(box, 0.5 * scene.gap);
        ++stamp;
        bool meets = false;
        buckets.over(wide, [&](std::size_t cell) {
            for (std::size_t k : buckets.segments[cell]) {
                if (meets || segmentSeen[k] == stamp || (!outlines && k < outlineEnd)) continue;
                segmentSeen[k] = stamp;
                meets = segmentMeetsBox(lines[k], lines[k + 1], wide);
            }
        });
        return meets;
    };
    // A leader crosses no label already set, no other point's mark and no other leader.
    auto leaderClear = [&](Point2d from, const LabelBox& box) {
        const Point2d to = nearestOnBox(box, from);
        const LabelBox extent{std::min(from.x, to.x), std::min(from.y, to.y),
                              std::max(from.x, to.x), std::max(from.y, to.y)};
        ++stamp;
        bool clear = true;
        buckets.over(extent, [&](std::size_t cell) {
            for (std::size_t k : buckets.boxes[cell]) {
                if (!clear || boxSeen[k] == stamp) continue;
                boxSeen[k] = stamp;
                const LabelBox& other = taken[k];
                const bool own = from.x >= other.x0 && from.x <= other.x1 && from.y >= other.y0 &&
                                 from.y <= other.y1;
                clear = own || !segmentMeetsBox(from, to, other);
            }
            for (std::size_t k : buckets.segments[cell]) {
                if (!clear || k < outlineEnd || segmentSeen[k] == stamp) continue;
                segmentSeen[k] = stamp;
                clear = !segmentsCross(from, to, lines[k], lines[k + 1]);
            }
        });
        return clear;
    };

    std::vector<PlacedLabel> placed(labels.size());
    std::vector<std::vector<LabelBox>> places(labels.size());
    for (std::size_t k = 0; k < labels.size(); ++k)
        places[k] = candidates(labels[k], scene.farthest);
    auto take = [&](std::size_t k, const LabelBox& box, std::size_t tried, bool overOutline) {
        placed[k] = {true, box, tried >= 8, overOutline};
        const std::size_t index = taken.size();
        taken.push_back(box);
        buckets.over(box, [&](std::size_t cell) { buckets.boxes[cell].push_back(index); });
        if (!placed[k].leader) return;
        lines.push_back(labels[k].anchor);
        lines.push_back(nearestOnBox(box, labels[k].anchor));
        addLine(lines.size() - 2);
    };
    // The labels with the fewest places free of the marks first, while they still
    // have them; the others have more to choose from later.
    std::vector<std::size_t> order(labels.size());
    std::vector<std::size_t> freePlaces(labels.size(), 0);
    for (std::size_t k = 0; k < labels.size(); ++k) {
        order[k] = k;
        for (const LabelBox& box : places[k])
            if (inside(box, scene.bounds) && !meetsTaken(box)) ++freePlaces[k];
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return freePlaces[a] < freePlaces[b]; });
    // The labels near each: those whose places can meet its places.
    double widest = 0.0, tallest = 0.0;
    for (const LabelRequest& label : labels) {
        widest = std::max(widest, label.width);
        tallest = std::max(tallest, label.height);
    }
    const double reach = 2.0 * (scene.farthest + std::max(widest, tallest)) + scene.gap;
    std::vector<std::vector<std::size_t>> neighbours(labels.size());
    {
        Buckets anchors(scene.bounds, std::max(reach, 1.0));
        for (std::size_t k = 0; k < labels.size(); ++k) {
            const Point2d a = labels[k].anchor;
            anchors.over({a.x, a.y, a.x, a.y},
                         [&](std::size_t cell) { anchors.boxes[cell].push_back(k); });
        }
        for (std::size_t k = 0; k < labels.size(); ++k) {
            const Point2d a = labels[k].anchor;
            anchors.over({a.x - reach, a.y - reach, a.x + reach, a.y + reach},
                         [&](std::size_t cell) {
                             for (std::size_t j : anchors.boxes[cell])
                                 if (j != k && std::fabs(labels[j].anchor.x - a.x) <= reach &&
                                     std::fabs(labels[j].anchor.y - a.y) <= reach)
                                     neighbours[k].push_back(j);
                         });
        }
    }
    // Where each label's places lie, all together, to pass over the labels a box
    // cannot reach at once.
    std::vector<LabelBox> hulls(labels.size());
    for (std::size_t k = 0; k < labels.size(); ++k) {
        LabelBox hull{INFINITY, INFINITY, -INFINITY, -INFINITY};
        for (const LabelBox& box : places[k])
            hull = {std::min(hull.x0, box.x0), std::min(hull.y0, box.y0), std::max(hull.x1, box.x1),
                    std::max(hull.y1, box.y1)};
        hulls[k] = hull;
    }
    // How many places of the labels still to set a box would take from them.
    auto blocking = [&](std::size_t k, const LabelBox& box) {
        const LabelBox wide = grown(box, scene.gap);
        std::size_t count = 0;
        for (std::size_t j : neighbours[k]) {
            if (placed[j].placed || !boxesMeet(wide, hulls[j])) continue;
            for (const LabelBox& other : places[j]) count += boxesMeet(wide, other) ? 1 : 0;
        }
        return count;
    };
    // Each label takes, of the first few places open to it, nearest first, the one that
    // takes fewest places from the labels still to set. First every label clear of the
    // outlines if it can be, then the rest over them.
    constexpr std::size_t weighed = 12;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t k : order) {
            if (placed[k].placed) continue;
            std::size_t best = places[k].size(), bestBlocked = 0, open = 0;
            for (std::size_t c = 0; c < places[k].size() && open < weighed; ++c) {
                const LabelBox& box = places[k][c];
                if (!inside(box, scene.bounds) || meetsTaken(box)) continue;
                if (meetsLines(box, pass == 0)) continue;
                if (c >= 8 && !leaderClear(labels[k].anchor, box)) continue;
                ++open;
                const std::size_t blocked = blocking(k, box);
                if (best == places[k].size() || blocked < bestBlocked)
                    best = c, bestBlocked = blocked;
                if (blocked == 0) break;
            }
            if (best < places[k].size()) take(k, places[k][best], best, pass == 1);
        }
    return placed;
}
