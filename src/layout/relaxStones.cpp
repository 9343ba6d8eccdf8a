// Relaxation: twenty rounds of Lloyd's step on the label image. Stones near an
// outline are then set at half the spacing from it and turned along it, the
// others take their turn from the orientation noise, or are set onto the rows of
// the fill and turned along them; every round ends with a render.
#include "layout/relaxStones.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <optional>
#include <vector>

#include "image/edgeDistance.h"
#include "layout/PerlinNoise.h"
#include "layout/coarseLabels.h"
#include "layout/detailStones.h"
#include "layout/fillGuide.h"
#include "layout/narrowBands.h"
#include "layout/pixelSums.h"
#include "layout/renderLabels.h"
#include "threads/workers.h"

namespace {

// The pixel sums are float32 and taken in row order, bottom row first: the
// rounding of those sums is part of where a stone lands, so the order is fixed.
void accumulatePixelCentres(Mosaic& mosaic, PixelSumScratch& scratch) {
    sumLabelPixels(mosaic.labels, mosaic.width, mosaic.height, mosaic.stoneCount, 0.5f,
                   mosaic.seeds, mosaic.pixelCounts, scratch);
}

int clampIndex(int value, int size) {
    return value < 0 ? 0 : (value >= size ? size - 1 : value);
}

// Sets a stone that lies near an outline at half the spacing from it, its own x
// axis (its length) along the outline.
void alignWithOutline(Point2& seed, Stone& stone, float d, Point2 g, float halfSpacing) {
    seed = seed + (halfSpacing - d) * g;
    float radians = std::atan2(g.y, g.x);
    stone.angle = toDegrees(radians) - 90.0f;
}

// Note the crossed axes: x is scaled by the height and y by the width.
void turnByNoise(const Point2& seed, Stone& stone, const Mosaic& mosaic, const PerlinNoise& noise) {
    Point2 at{seed.x / static_cast<float>(mosaic.height),
              seed.y / static_cast<float>(mosaic.width)};
    float n = noise.fractalNoise2(at);
    float shifted = n + 0.015625f;
    stone.angle = shifted * 180.0f;
}

// The field where a stone lands: the outline's distance and the field's direction.
struct FieldReading {
    float d;
    Point2 g;
};

// Moves stone i to the centre of its pixels and reads the field there.
FieldReading moveToCentroid(Mosaic& mosaic, int32_t i) {
    Point2& seed = mosaic.seeds[i];
    if (mosaic.pixelCounts[i] != 0) {
        float count = static_cast<float>(mosaic.pixelCounts[i]);
        seed = Point2{seed.x / count, seed.y / count};
    }
    const FloatImage& field = *mosaic.distance;
    // A centroid of pixel centres lies inside the picture; the clamp only guards
    // the gradient's read against rounding at the far border.
    int col = clampIndex(static_cast<int>(seed.x), field.width);
    int row = clampIndex(static_cast<int>(seed.y), field.height);
    FieldReading reading{sampleClamped(field, col, row), sobelGradient(field, col, row)};
    normalize2(reading.g);
    return reading;
}

// Stones [begin, end): first every field read, then every turn. The reads of
// different stones land anywhere in the field and wait on memory; side by side they
// wait together, where each behind another stone's noise would wait alone.
// rule.openArea(i, reading) lays stone i, which lies away from every outline;
// rule.alongOutline(i) may turn stone i once it is set along an outline.
template <typename Rule>
void placeStones(Mosaic& mosaic, int64_t begin, int64_t end, float spacing, float halfSpacing,
                 const Rule& rule, std::vector<FieldReading>& readings) {
    readings.resize(static_cast<std::size_t>(end - begin));
    for (int64_t i = begin; i < end; ++i)
        readings[i - begin] = moveToCentroid(mosaic, static_cast<int32_t>(i));
    for (int64_t i = begin; i < end; ++i) {
        const FieldReading& at = readings[i - begin];
        if (std::fabs(at.d) < spacing) {
            if (rule.layInThinPart(static_cast<int32_t>(i), at)) continue;
            alignWithOutline(mosaic.seeds[i], mosaic.stones[i], at.d, at.g, halfSpacing);
            rule.alongOutline(static_cast<int32_t>(i));
        } else {
            rule.openArea(static_cast<int32_t>(i), at);
        }
    }
}

// The first rounds coarse: with five, the measures of the stones (their angle to the
// outlines, the share of four-sided stones) stay within the spread of the seeds;
// with ten, the share of four-sided stones fell by most of a point.
constexpr int coarseRounds = 5;

// ruleFor(round) gives the rule of that round; afterPlacing() sees every stone
// placed, before the render.
template <typename RuleFor, typename AfterPlacing>
void relaxWith(Mosaic& mosaic, const RuleFor& ruleFor, const AfterPlacing& afterPlacing) {
    float spacing = stoneSpacing(mosaic);
    float halfSpacing = spacing * 0.5f;
    // The renders that end the first rounds are coarse; the round after the last of
    // them ends with a render of every pixel again, which the rest start from.
    const int coarseUntil = coarseRoundsFit(mosaic) ? coarseRounds : 0;
    PixelSumScratch sums;
    for (int done = 1; done <= relaxIterations; ++done) {
        if (done > 1 && done <= coarseUntil)
            accumulateCoarseCentres(mosaic, sums);
        else
            accumulatePixelCentres(mosaic, sums);
        const auto rule = ruleFor(done);
        // Each stone is placed from its own sums and the fields alone.
        shareWork(mosaic.stoneCount, 4096, [&](ChunkCounter& counter) {
            std::vector<FieldReading> readings;
            int64_t begin = 0, end = 0;
            while (counter.take(begin, end))
                placeStones(mosaic, begin, end, spacing, halfSpacing, rule, readings);
        });
        afterPlacing();
        if (done == 1 && coarseUntil > 1) shrinkLabels(mosaic);
        if (done == coarseUntil && done > 1) growLabels(mosaic);
        if (done < coarseUntil)
            renderCoarseLabels(mosaic);
        else
            renderLabels(mosaic, LabelShape::oriented);
        if (mosaic.onIteration) mosaic.onIteration(done, relaxIterations);
    }
}

// Sets an open-area stone onto its row of the fill, turned along it. `along` is how
// far past its centroid the stone goes on along its row, in the direction the step
// took it from `before`.
void layOnRow(Point2& seed, Stone& stone, const FieldReading& at, const FillGuide& guide,
              float pull, Precision precision, Point2 before, float along) {
    const RowPlacement row = guide.placeBeyond(seed, at.d, at.g, precision);
    // Along the row's direction here: off an arc only by the step's square over the
    // arc's diameter, which the next round's placement takes back.
    const Point2 course{-row.across.y, row.across.x};
    seed = seed + pull * row.move + (along * dot(seed - before, course)) * course;
    stone.angle = row.angle;
}

// A stone set on the same row as another and within its rectangle gets no pixel at
// the next render. Left at the picture's corner, where a stone without pixels goes,
// it would come back into the rows from there and crowd them. The stones without
// pixels go instead, one each, into the largest cells, where a stone is missing from
// its row: beside the cell's own stone, half a spacing along its row.
//
// A stone set on its row within a longer one's rectangle by a hair still gets
// pixels: the rectangles tie at distance 0 where they overlap, and the short one
// carves a strip across the longer one's cell, which it may cut in two. The longer
// stone's centroid then lies on the short one, each round's step holds the pair
// together, and the short stone ends wholly inside the long one's outline. A stone
// whose seed lies within another's rectangle is one too many there: the one of the
// pair with fewer pixels is reseated like a lost one.
bool holds(const Stone& stone, Point2 seed, Point2 point) {
    const Point2 d = point - seed;
    const float turn = stoneTurn(stone) * roundedPi / 180.0f;
    const float c = std::cos(turn), s = std::sin(turn);
    return std::fabs(c * d.x + s * d.y) < stone.half.x &&
           std::fabs(c * d.y - s * d.x) < stone.half.y;
}

// The stones by cells of one spacing: no rectangle reaches a spacing from its seed
// (its corners lie at most 0.56 spacings out), so a stone's crowding partner lies in
// its own cell or the next ones. Each cell keeps copies of what the test reads of its
// stones, and the square of their rectangles' circumradius: nearly every neighbour
// lies beyond it, and read in place, the stones of a million scattered in id order
// would each be a miss of the cache.
struct SeededStone {
    Point2 seed;
    int32_t id, pixels;
    float reachSquared;
};

struct SeedCells {
    int columns = 0, rows = 0;
    float side = 1.0f;
    std::vector<int32_t> start;  // cell k holds stones[start[k] .. start[k + 1])
    std::vector<SeededStone> stones;

    int cellOf(float at, int count) const { return clampIndex(static_cast<int>(at / side), count); }
    int indexOf(Point2 seed) const {
        return cellOf(seed.y, rows) * columns + cellOf(seed.x, columns);
    }
};

SeedCells seedCells(const Mosaic& mosaic, float spacing) {
    SeedCells cells;
    cells.side = spacing;
    cells.columns = std::max(1, static_cast<int>(std::ceil(mosaic.width / spacing)));
    cells.rows = std::max(1, static_cast<int>(std::ceil(mosaic.height / spacing)));
    cells.start.assign(static_cast<std::size_t>(cells.columns) * cells.rows + 1, 0);
    std::vector<int32_t> cellOfStone(static_cast<std::size_t>(mosaic.stoneCount));
    for (int32_t i = 0; i < mosaic.stoneCount; ++i) {
        cellOfStone[i] = cells.indexOf(mosaic.seeds[i]);
        ++cells.start[cellOfStone[i] + 1];
    }
    for (std::size_t k = 1; k < cells.start.size(); ++k) cells.start[k] += cells.start[k - 1];
    cells.stones.resize(static_cast<std::size_t>(mosaic.stoneCount));
    std::vector<int32_t> filled(cells.start.begin(), cells.start.end() - 1);
    for (int32_t i = 0; i < mosaic.stoneCount; ++i)
        cells.stones[filled[cellOfStone[i]]++] = {
            mosaic.seeds[i], i, mosaic.pixelCounts[i],
            dot(mosaic.stones[i].half, mosaic.stones[i].half)};
    return cells;
}

// Whether one of the pair has its seed within the other's rectangle.
bool crowded(const Mosaic& mosaic, const SeededStone& a, const SeededStone& b) {
    const Point2 d = b.seed - a.seed;
    const float apart = dot(d, d);
    return (apart < a.reachSquared && holds(mosaic.stones[a.id], a.seed, b.seed)) ||
           (apart < b.reachSquared && holds(mosaic.stones[b.id], b.seed, a.seed));
}

// The stones without pixels, and the smaller stone of every crowded pair (the
// higher id of an even pair), in id order. Each pair is met once: in one cell, or
// from a cell to the next one right, above left, above or above right of it.
std::vector<int32_t> lostStones(const Mosaic& mosaic, float spacing) {
    std::vector<char> out(static_cast<std::size_t>(mosaic.stoneCount), 0);
    const SeedCells cells = seedCells(mosaic, spacing);
    // A stone cut to a thin part (after the scattered ones) keeps its place against a
    // whole stone: the whole one is what does not fit there.
    const int32_t firstDetail = mosaic.spacingCount > 0 ? mosaic.spacingCount : mosaic.stoneCount;
    auto mark = [&](const SeededStone& a, const SeededStone& b) {
        if (b.pixels == 0 || !crowded(mosaic, a, b)) return;
        const bool aDetail = a.id >= firstDetail, bDetail = b.id >= firstDetail;
        if (aDetail != bDetail) {
            out[aDetail ? b.id : a.id] = 1;
            return;
        }
        out[a.pixels != b.pixels ? (a.pixels < b.pixels ? a.id : b.id) : std::max(a.id, b.id)] = 1;
    };
    constexpr int nextCells[4][2] = {{1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (int row = 0; row < cells.rows; ++row)
        for (int column = 0; column < cells.columns; ++column) {
            const int k = row * cells.columns + column;
            for (int32_t n = cells.start[k]; n < cells.start[k + 1]; ++n) {
                const SeededStone& a = cells.stones[n];
                if (a.pixels == 0) {
                    out[a.id] = 1;
                    continue;
                }
                for (int32_t q = n + 1; q < cells.start[k + 1]; ++q) mark(a, cells.stones[q]);
                for (const auto& [dc, dr] : nextCells) {
                    const int c = column + dc, r = row + dr;
                    if (c < 0 || c >= cells.columns || r >= cells.rows) continue;
                    const int m = r * cells.columns + c;
                    for (int32_t q = cells.start[m]; q < cells.start[m + 1]; ++q)
                        mark(a, cells.stones[q]);
                }
            }
        }
    std::vector<int32_t> lost;
    for (int32_t i = 0; i < mosaic.stoneCount; ++i)
        if (out[i]) lost.push_back(i);
    return lost;
}

void reseatLostStones(Mosaic& mosaic, float spacing) {
    const std::vector<int32_t> lost = lostStones(mosaic, spacing);
    if (lost.empty()) return;
    std::vector<char> isLost(static_cast<std::size_t>(mosaic.stoneCount), 0);
    for (int32_t i : lost) isLost[i] = 1;
    // The largest cells as a heap of (pixels, id), its smallest on top; ties go to
    // the lower id, so the choice is the same on every run.
    using Cell = std::pair<int32_t, int32_t>;
    auto larger = [](const Cell& a, const Cell& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    };
    std::vector<Cell> largest;
    for (int32_t i = 0; i < mosaic.stoneCount; ++i) {
        Cell cell{mosaic.pixelCounts[i], i};
        if (isLost[i]) continue;
        if (largest.size() < lost.size()) {
            largest.push_back(cell);
            std::push_heap(largest.begin(), largest.end(), larger);
        } else if (larger(cell, largest.front())) {
            std::pop_heap(largest.begin(), largest.end(), larger);
            largest.back() = cell;
            std::push_heap(largest.begin(), largest.end(), larger);
        }
    }
    std::sort(largest.begin(), largest.end(), larger);
    for (std::size_t k = 0; k < largest.size(); ++k) {
        int32_t host = largest[k].second;
        float turn = stoneTurn(mosaic.stones[host]) * roundedPi / 180.0f;
        Point2 along{std::cos(turn), std::sin(turn)};
        mosaic.seeds[lost[k]] = mosaic.seeds[host] + (0.5f * spacing) * along;
        mosaic.stones[lost[k]].angle = stoneTurn(mosaic.stones[host]);
    }
}

// Set onto their rows from the first round, the stones of a random scatter would
// fill each row with as many as chance put near it, crowded in one row and sparse in
// the next, and no later round could move one across. So the first rounds only turn
// them along the rows while the centroid steps spread them evenly; then the pull
// toward the rows grows, round by round, and the last rounds set them fully on them.
constexpr int spreadRounds = 5;
constexpr int pullRounds = 8;
// The last rounds, all of them setting the stones fully on their rows, read the
// outlines from their exact map; the ones before from the edge distance field.
constexpr int fineRounds = 4;
// Once on their rows, the stones close the gaps in a row only as fast as each cell's
// centroid moves: a stone missing from a row leaves a hole that twenty rounds do not
// spread along it, and the cells of the rows beside it reach across into it. From
// then on each stone goes on past its centroid along its row by this share of the
// step, as over-relaxation speeds Lloyd's method.
constexpr float alongRowOverstep = 0.8f;

float pullFor(int round) {
    if (round <= spreadRounds) return 0.0f;
    return std::min(1.0f, static_cast<float>(round - spreadRounds) / pullRounds);
}

// The noise's rule: the program's own, the outline's rule as it is.
struct NoiseRule {
    Mosaic& mosaic;
    const PerlinNoise& noise;
    void openArea(int32_t i, const FieldReading&) const {
        turnByNoise(mosaic.seeds[i], mosaic.stones[i], mosaic, noise);
    }
    void alongOutline(int32_t) const {}
    bool layInThinPart(int32_t, const FieldReading&) const { return false; }
};

// A fill's rule for one round.
struct FillRule {
    Mosaic& mosaic;
    const FillGuide& guide;
    float pull;
    // Only the last rounds need the rows' and the outlines' exact course.
    Precision precision;
    // The seeds the round started from.
    const std::vector<Point2>& before;
    float overstep;
    float spacing;
    void openArea(int32_t i, const FieldReading& at) const {
        // A stone without pixels waits to be reseated.
        if (mosaic.pixelCounts[i] == 0) return;
        if (!layInBand(i, at))
            layOnRow(mosaic.seeds[i], mosaic.stones[i], at, guide, pull, precision, before[i],
                     overstep);
    }
    // A part of the figure narrower than a spacing has no room for the rows of both
    // its outlines: set half a spacing from one, a stone would leave it. Its stones go
    // onto its middle line, as a paver follows an ear or a tail with stones cut to it.
    bool layInThinPart(int32_t i, const FieldReading& at) const {
        if (mosaic.pixelCounts[i] == 0) return false;
        return layInBand(i, at, thinPartSpacings * spacing);
    }
    // A stone in a narrow band goes onto the band's courses, whatever the fill's
    // pattern around it; says whether it lay in one.
    bool layInBand(int32_t i, const FieldReading& at) const {
        return layInBand(i, at, 0.5f * narrowBandSpacings * spacing);
    }
    bool layInBand(int32_t i, const FieldReading& at, float limit) const {
        if (at.d >= limit) return false;
        Point2& seed = mosaic.seeds[i];
        const std::optional<float> half = bandHalfWidth(*mosaic.distance, seed, limit);
        if (!half) return false;
        const OutlineReading reading =
            precision == Precision::fine ? guide.outlines().at(seed) : OutlineReading{at.d, at.g};
        const std::optional<BandCourse> course = bandCourse(reading, *half, spacing);
        if (!course) return false;
        seed = seed + pull * course->move;
        mosaic.stones[i].angle = course->angle;
        return true;
    }
    // The rows of a fill run straight on to the outline's own rows, so those show
    // every degree they are off: in the last rounds, a stone along an outline takes
    // the exact outline map's direction, where the edge distance field's gradient
    // swings with the pixels' steps. It keeps its place.
    void alongOutline(int32_t i) const {
        if (precision == Precision::rough) return;
        OutlineReading at = guide.outlines().at(mosaic.seeds[i]);
        if (at.away == Point2{}) return;
        mosaic.stones[i].angle = toDegrees(std::atan2(at.away.y, at.away.x)) - 90.0f;
    }
};

}  // namespace

void relaxStones(Mosaic& mosaic, const PerlinNoise& noise) {
    if (mosaic.stoneCount <= 0) return;
    assert(mosaic.distance != nullptr && "relaxation needs the edge distance field");
    assert(mosaic.labels.size() == pixelIndex(mosaic.width, 0, mosaic.height) &&
           "relaxation starts from a rendered label image");
    if (mosaic.fill.kind == FillKind::noise) {
        relaxWith(
            mosaic,
            [&](int) {
                return NoiseRule{mosaic, noise};
            },
            [] {});
        return;
    }
    const float spacing = stoneSpacing(mosaic);
    const FillGuide guide(mosaic.fill, *mosaic.distance, spacing);
    std::vector<Point2> before = mosaic.seeds;
    relaxWith(
        mosaic,
        [&](int round) {
            Precision precision =
                round > relaxIterations - fineRounds ? Precision::fine : Precision::rough;
            const float pull = pullFor(round);
            // The last round sets every stone exactly on its row.
            const bool overstep = pull == 1.0f && round < relaxIterations;
            return FillRule{mosaic,    guide,  pull,
                            precision, before, overstep ? alongRowOverstep : 0.0f,
                            spacing};
        },
        [&] {
            reseatLostStones(mosaic, spacing);
            before = mosaic.seeds;
        });
}
