// The exact CPU label render: every pixel centre takes the stone whose shape is
// nearest (ties to the lower id, nothing at or beyond a stone's reach), found per
// 8x8 block among the few stones that can win anywhere in the block. Relaxation
// renders the same stones again and again, a little moved: a block starts from the
// stones that held it in the label image before, which bound its search tightly.
#include "layout/renderLabels.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include "image/largeBuffer.h"
#include "layout/stoneShapes.h"
#include "threads/workers.h"

namespace {

// Blocks and grid cells share one size, so a block lies in exactly one cell.
constexpr int blockSide = 8;
constexpr int blockPixels = blockSide * blockSide;
constexpr int cellSide = blockSide;

// Stones bucketed by the cell of their seed; seeds outside the picture go to
// the nearest border cell, which keeps every cell-to-block distance a lower bound.
struct StoneGrid {
    int columns = 0, rows = 0;
    std::vector<int32_t> cellStart;  // columns x rows + 1 offsets into ids
    std::vector<int32_t> ids;        // ascending within each cell
};

struct BlockBox {
    int col0, row0;
    float minX, minY, maxX, maxY;  // the pixel centres the block spans
};

// A stone that may win a pixel of the block: its id, and where its shape lies in
// the grid's order.
struct Candidate {
    int32_t id;
    int32_t at;
};

struct Scratch {
    std::vector<Candidate> found;
    std::vector<float> lower;
    std::vector<Candidate> candidates;
};

int cellOf(float coordinate, int cells) {
    float at = coordinate / static_cast<float>(cellSide);
    if (!(at >= 0.0f)) return 0;  // also catches NaN
    if (at >= static_cast<float>(cells)) return cells - 1;
    return static_cast<int>(at);
}

StoneGrid bucketStones(std::span<const Point2> seeds, int width, int height) {
    StoneGrid grid;
    grid.columns = (width + cellSide - 1) / cellSide;
    grid.rows = (height + cellSide - 1) / cellSide;
    std::vector<int32_t> cellOfStone(seeds.size());
    grid.cellStart.assign(static_cast<std::size_t>(grid.columns) * grid.rows + 1, 0);
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        int cell = cellOf(seeds[i].y, grid.rows) * grid.columns + cellOf(seeds[i].x, grid.columns);
        cellOfStone[i] = cell;
        ++grid.cellStart[cell + 1];
    }
    for (std::size_t c = 1; c < grid.cellStart.size(); ++c)
        grid.cellStart[c] += grid.cellStart[c - 1];
    // Filling in id order keeps each cell's ids ascending.
    std::vector<int32_t> next(grid.cellStart.begin(), grid.cellStart.end() - 1);
    grid.ids.resize(seeds.size());
    for (std::size_t i = 0; i < seeds.size(); ++i)
        grid.ids[next[cellOfStone[i]]++] = static_cast<int32_t>(i);
    return grid;
}

// A shape that bounds all stones at once, for skipping whole rings and cells of the
// grid: the farthest reach and the weakest lower bound of any stone.
template <typename Shape>
Shape loosestShape(const std::vector<Shape>& shapes) {
    Shape loosest;
    for (const Shape& s : shapes) {
        loosest.reach = std::max(loosest.reach, s.reach);
        if constexpr (std::is_same_v<Shape, OrientedShape>) {
            loosest.outerRadius = std::max(loosest.outerRadius, s.outerRadius);
        } else {
            loosest.stretch = std::max(loosest.stretch, s.stretch);
        }
    }
    return loosest;
}

// Distances are compared in float; bounds get this much room so that rounding
// can only add a candidate, never drop the winner.
float slack(float distance) {
    return 1e-3f + 1e-5f * distance;
}

float boxDistanceSquared(const BlockBox& box, float x, float y) {
    float dx = std::max({box.minX - x, 0.0f, x - box.maxX});
    float dy = std::max({box.minY - y, 0.0f, y - box.maxY});
    return dx * dx + dy * dy;
}

// The distance to a convex shape is a convex function of the point, so its
// largest value over the block's box is at one of the box's corners.
template <typename Shape>
float upperBound(const Shape& s, const BlockBox& box) {
    float most =
        std::max({distanceSquared(s, box.minX, box.minY), distanceSquared(s, box.maxX, box.minY),
                  distanceSquared(s, box.minX, box.maxY), distanceSquared(s, box.maxX, box.maxY)});
    return std::sqrt(most);
}

// Whether stone s may come within bound of the block's pixel centres; if so, lower
// is a lower bound of its distance to them. Most stones a block looks at lie too far
// and the squares tell without a root: their limit is widened by far more than
// rounding, so it never drops a stone that the test on the root would keep.
template <typename Shape>
bool mayComeWithin(const Shape& s, const BlockBox& box, float bound, float& lower) {
    const float centreSquared = boxDistanceSquared(box, s.cx, s.cy);
    const float limit = centreDistanceFor(s, bound) * 1.001f + 1e-3f;
    if (!(centreSquared <= limit * limit)) return false;
    lower = lowerFromCentreDistance(s, std::sqrt(centreSquared));
    return lower <= bound && lower < s.reach;
}

// Looks at the stones of one cell. best is the least distance that some stone
// certainly reaches over the whole block: no winner anywhere in it lies farther.
template <typename Shape>
void visitCell(int cell, const StoneGrid& grid, const std::vector<Shape>& shapes,
               const BlockBox& box, float& best, Scratch& scratch) {
    for (int32_t k = grid.cellStart[cell]; k < grid.cellStart[cell + 1]; ++k) {
        const Shape& s = shapes[k];
        float lower = 0.0f;
        if (!mayComeWithin(s, box, best + slack(best), lower)) continue;
        float upper = upperBound(s, box);
        if (upper < s.reach && upper < best) best = upper;
        scratch.found.push_back({grid.ids[k], k});
        scratch.lower.push_back(lower);
    }
}

// A cell of the grid relative to the block's own: as blocks and cells coincide,
// the distance from a block's pixel centres to a cell depends on the offset alone.
struct CellStep {
    int dx, dy;
    float gap;
};

float cellGap(int dx, int dy) {
    auto axis = [](int d) {
        float near = static_cast<float>(d * cellSide);
        return std::max({near - (blockSide - 0.5f), 0.0f, -near - (blockSide - 0.5f)});
    };
    float gx = axis(dx), gy = axis(dy);
    return std::sqrt(gx * gx + gy * gy);
}

// Every offset a search can need, nearest first: those no farther than the
// loosest shape can reach, within the grid.
template <typename Shape>
std::vector<CellStep> cellSteps(const StoneGrid& grid, const Shape& loosest) {
    const float limit = loosest.reach + slack(loosest.reach);
    std::vector<CellStep> steps;
    for (int dy = 1 - grid.rows; dy < grid.rows; ++dy) {
        if (lowerFromCentreDistance(loosest, cellGap(0, dy)) > limit) continue;
        for (int dx = 1 - grid.columns; dx < grid.columns; ++dx) {
            float gap = cellGap(dx, dy);
            if (lowerFromCentreDistance(loosest, gap) <= limit) steps.push_back({dx, dy, gap});
        }
    }
    std::stable_sort(steps.begin(), steps.end(),
                     [](CellStep a, CellStep b) { return a.gap < b.gap; });
    return steps;
}

// Calls visit(cell) for the cells of the grid around the block, nearest first, until
// no stone of a farther cell can come within bound(), which a search may tighten as
// it goes.
template <typename Shape, typename Bound, typename Visit>
void walkCells(const BlockBox& box, const StoneGrid& grid, std::span<const CellStep> steps,
               const Shape& loosest, const Bound& bound, const Visit& visit) {
    const int gx = box.col0 / cellSide, gy = box.row0 / cellSide;
    for (const CellStep& step : steps) {
        if (lowerFromCentreDistance(loosest, step.gap) > bound()) break;
        const int cx = gx + step.dx, cy = gy + step.dy;
        if (cx < 0 || cx >= grid.columns || cy < 0 || cy >= grid.rows) continue;
        visit(cy * grid.columns + cx);
    }
}

// Visits the cells around the block until no stone of a farther cell can come
// nearer than best, then keeps the stones whose lower bound does not exceed it, in
// any order: the measure gives ties to the lower id whatever the order.
template <typename Shape>
void gatherCandidates(const BlockBox& box, const StoneGrid& grid, const std::vector<Shape>& shapes,
                      const Shape& loosest, std::span<const CellStep> steps, Scratch& scratch) {
    scratch.found.clear();
    scratch.lower.clear();
    float best = loosest.reach;
    walkCells(
        box, grid, steps, loosest, [&] { return best + slack(best); },
        [&](int cell) { visitCell(cell, grid, shapes, box, best, scratch); });
    scratch.candidates.clear();
    for (std::size_t k = 0; k < scratch.found.size(); ++k)
        if (scratch.lower[k] <= best + slack(best)) scratch.candidates.push_back(scratch.found[k]);
}

// The labels of one block as its stones are measured: each pixel keeps the nearest
// stone so far and its squared distance.
struct BlockLabels {
    float xs[blockPixels], ys[blockPixels];
    float best[blockPixels];
    int32_t ids[blockPixels];
};

// Where each pixel centre of a block lies from the block's corner.
struct PixelOffsets {
    float x[blockPixels], y[blockPixels];
};
constexpr PixelOffsets pixelOffsets = [] {
    PixelOffsets offsets{};
    for (int p = 0; p < blockPixels; ++p) {
        offsets.x[p] = static_cast<float>(p % blockSide) + 0.5f;
        offsets.y[p] = static_cast<float>(p / blockSide) + 0.5f;
    }
    return offsets;
}();

// A whole number plus a half below 2^23 is exact in float, so the centres are those of
// col + 0.5 and row + 0.5, taken with one addition a lane.
void startBlock(const BlockBox& box, BlockLabels& block) {
    const auto x0 = static_cast<float>(box.col0), y0 = static_cast<float>(box.row0);
    for (int p = 0; p < blockPixels; ++p) {
        block.xs[p] = x0 + pixelOffsets.x[p];
        block.ys[p] = y0 + pixelOffsets.y[p];
        block.best[p] = INFINITY;
        block.ids[p] = backgroundId;
    }
}

// Measures one stone at every pixel centre of the block. A stone takes a pixel
// when it is nearer, or as near with a lower id: the lowest id among the nearest,
// whatever the order the stones come in.
template <typename Shape>
inline __attribute__((always_inline)) void measureEveryPixel(const Shape& s, int32_t id,
                                                             BlockLabels& block) {
    const float reachSquared = s.reach * s.reach;
    // Every lane loads, compares and stores unconditionally: with && and || the
    // compiler keeps their short circuits as branches and masked loads and stores.
    for (int p = 0; p < blockPixels; ++p) {
        const float d = distanceSquared(s, block.xs[p], block.ys[p]);
        const float best = block.best[p];
        const int32_t holder = block.ids[p];
        const bool wins = (d < reachSquared) & ((d < best) | ((d == best) & (id < holder)));
        block.best[p] = wins ? d : best;
        block.ids[p] = wins ? id : holder;
    }
}

// Built for AVX2 as well, chosen where the processor has it; every lane does the
// same float operations as the plain build, so the labels are the same.
__attribute__((target_clones("avx2", "default"))) void measureStone(const OrientedShape& s,
                                                                    int32_t id,
                                                                    BlockLabels& block) {
    measureEveryPixel(s, id, block);
}
__attribute__((target_clones("avx2", "default"))) void measureStone(const PlainShape& s, int32_t id,
                                                                    BlockLabels& block) {
    measureEveryPixel(s, id, block);
}

struct LabelCanvas {
    int32_t width, height;
    int32_t* ids;
};

// The block's pixels that lie in the picture.
struct BlockSpan {
    int cols, rows;
};
BlockSpan insidePicture(const LabelCanvas& canvas, const BlockBox& box) {
    return {std::min(blockSide, canvas.width - box.col0),
            std::min(blockSide, canvas.height - box.row0)};
}

void writeBlock(const LabelCanvas& canvas, const BlockBox& box, const BlockLabels& block) {
    BlockSpan span = insidePicture(canvas, box);
    for (int r = 0; r < span.rows; ++r) {
        int32_t* out = canvas.ids + pixelIndex(canvas.width, box.col0, box.row0 + r);
        std::copy_n(block.ids + r * blockSide, span.cols, out);
    }
}

BlockBox blockBox(int block, int blockColumns) {
    BlockBox box;
    box.col0 = (block % blockColumns) * blockSide;
    box.row0 = (block / blockColumns) * blockSide;
    box.minX = static_cast<float>(box.col0) + 0.5f;
    box.minY = static_cast<float>(box.row0) + 0.5f;
    box.maxX = box.minX + (blockSide - 1);
    box.maxY = box.minY + (blockSide - 1);
    return box;
}

// What a render knows of its stones: their shapes in the grid's order, where each id
// sits in that order, and the bounds that hold for all of them.
template <typename Shape>
struct RenderStones {
    const StoneGrid& grid;
    std::vector<Shape> shapes;
    std::vector<int32_t> atOfId;
    Shape loosest;
    std::vector<CellStep> steps;
    int32_t firstId;
};

// The stones that held the block's pixels in the label image before this render
// (a render of the same stones a little earlier), when every pixel read names one.
// A quarter of the pixels, every other one of every other row, names nearly every
// stone there was; one that is missed only widens the search.
constexpr int mostOwners = 16;
struct Owners {
    int count = 0;
    int32_t ids[mostOwners];
    bool has(int32_t id) const { return std::find(ids, ids + count, id) != ids + count; }
};

bool earlierOwners(const LabelCanvas& canvas, const BlockBox& box, int32_t firstId,
                   int32_t stoneCount, Owners& owners) {
    owners.count = 0;
    BlockSpan span = insidePicture(canvas, box);
    int32_t last = -1;
    for (int r = span.rows > 1 ? 1 : 0; r < span.rows; r += 2) {
        const int32_t* row = canvas.ids + pixelIndex(canvas.width, box.col0, box.row0 + r);
        for (int c = span.cols > 1 ? 1 : 0; c < span.cols; c += 2) {
            int32_t id = row[c] - firstId;
            if (id == last) continue;
            if (id < 0 || id >= stoneCount) return false;
            last = id;
            if (owners.has(id)) continue;
            if (owners.count == mostOwners) return false;
            owners.ids[owners.count++] = id;
        }
    }
    return owners.count > 0;
}

// The search that starts from the earlier owners. Measured first, they give every
// pixel of the block a distance that its winner cannot exceed; the largest of those
// bounds the whole block, and only the stones whose lower bound does not exceed it
// are measured after them. Returns false, with nothing decided, when some pixel is
// reached by none of them.
template <typename Shape>
bool labelFromOwners(const LabelCanvas& canvas, const BlockBox& box, const RenderStones<Shape>& r,
                     const Owners& owners, BlockLabels& block) {
    for (int k = 0; k < owners.count; ++k) {
        const int32_t id = owners.ids[k];
        measureStone(r.shapes[r.atOfId[id]], r.firstId + id, block);
    }
    BlockSpan span = insidePicture(canvas, box);
    float most = 0.0f;
    for (int row = 0; row < span.rows; ++row)
        for (int col = 0; col < span.cols; ++col)
            most = std::max(most, block.best[row * blockSide + col]);
    if (!(most < INFINITY)) return false;
    const float reach = std::sqrt(most);
    const float bound = reach + slack(reach);
    const StoneGrid& grid = r.grid;
    walkCells(
        box, grid, r.steps, r.loosest, [bound] { return bound; },
        [&](int cell) {
            for (int32_t k = grid.cellStart[cell]; k < grid.cellStart[cell + 1]; ++k) {
                const Shape& s = r.shapes[k];
                float lower = 0.0f;
                if (!mayComeWithin(s, box, bound, lower)) continue;
                const int32_t id = grid.ids[k];
                if (owners.has(id)) continue;
                measureStone(s, r.firstId + id, block);
            }
        });
    return true;
}

template <typename Shape>
void labelBlock(const LabelCanvas& canvas, const BlockBox& box, const RenderStones<Shape>& r,
                Scratch& scratch, BlockLabels& block) {
    startBlock(box, block);
    Owners owners;
    const auto stoneCount = static_cast<int32_t>(r.shapes.size());
    if (earlierOwners(canvas, box, r.firstId, stoneCount, owners) &&
        labelFromOwners(canvas, box, r, owners, block))
        return;
    startBlock(box, block);
    gatherCandidates(box, r.grid, r.shapes, r.loosest, r.steps, scratch);
    for (Candidate candidate : scratch.candidates)
        measureStone(r.shapes[candidate.at], r.firstId + candidate.id, block);
}

// shapes lie in the grid's order, so that the stones of a cell sit side by side in
// memory: a million of them in id order would scatter every block's reads.
template <typename Shape>
void labelAllBlocks(const LabelCanvas& canvas, const RenderStones<Shape>& stones) {
    int blockColumns = (canvas.width + blockSide - 1) / blockSide;
    int blockRows = (canvas.height + blockSide - 1) / blockSide;
    int blocks = blockColumns * blockRows;
    // Every block is labelled on its own, from the earlier labels of its own pixels
    // only, so the bytes never depend on the threads. A thread takes a whole row of
    // blocks at a time: it reads and writes each of its eight rows of pixels in one
    // run, which the processor streams in ahead; in pieces of 16 blocks, the threads'
    // pieces taken in turn, a fifth of the render at 4096 pixels a side went on
    // waiting for memory.
    shareWork(blocks, std::max(blockColumns, 16), [&](ChunkCounter& counter) {
        Scratch scratch;
        BlockLabels block;
        int64_t begin = 0, end = 0;
        while (counter.take(begin, end))
            for (int64_t b = begin; b < end; ++b) {
                BlockBox box = blockBox(static_cast<int>(b), blockColumns);
                labelBlock(canvas, box, stones, scratch, block);
                writeBlock(canvas, box, block);
            }
    });
}

template <typename Shape>
void labelStones(const LabelCanvas& canvas, const StoneGrid& grid, std::vector<Shape> shapes,
                 int32_t firstId) {
    RenderStones<Shape> stones{grid, std::move(shapes), {}, {}, {}, firstId};
    stones.atOfId.resize(grid.ids.size());
    for (std::size_t k = 0; k < grid.ids.size(); ++k)
        stones.atOfId[grid.ids[k]] = static_cast<int32_t>(k);
    stones.loosest = loosestShape(stones.shapes);
    stones.steps = cellSteps(grid, stones.loosest);
    labelAllBlocks(canvas, stones);
}

}  // namespace

void renderLabelsCpu(Mosaic& mosaic, LabelShape shape) {
    renderLabelsCpu(mosaicStones(mosaic), shape, mosaic.width, mosaic.height, mosaic.labels);
}

void renderLabelsCpu(const LabelStones& stones, LabelShape shape, int32_t width, int32_t height,
                     std::vector<int32_t>& labels) {
    assert(stones.seeds.size() == stones.stones.size());
    assert(stones.firstId + static_cast<int64_t>(stones.stones.size()) <= backgroundId &&
           "stone ids must stay apart from the background's");
    // The labels already there are where the search starts; any ids will do, as
    // each block checks them, but a fresh image starts from none.
    if (labels.size() != pixelIndex(width, 0, height) || stones.stones.empty())
        assignLarge(labels, pixelIndex(width, 0, height), backgroundId);
    if (stones.stones.empty() || width <= 0 || height <= 0) return;
    renderLabelsCpuOnto(stones, shape, width, height, labels);
}

void renderLabelsCpuOnto(const LabelStones& stones, LabelShape shape, int32_t width, int32_t height,
                         std::span<int32_t> labels) {
    assert(labels.size() >= pixelIndex(width, 0, height) && "the labels need room for the picture");
    if (stones.stones.empty() || width <= 0 || height <= 0) return;
    LabelCanvas canvas{width, height, labels.data()};
    const StoneGrid grid = bucketStones(stones.seeds, width, height);
    if (shape == LabelShape::oriented) {
        labelStones(canvas, grid, orientedShapes(stones, grid.ids), stones.firstId);
    } else {
        labelStones(canvas, grid, plainShapes(stones, grid.ids), stones.firstId);
    }
}
