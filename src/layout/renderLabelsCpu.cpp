// The exact CPU label render: every pixel centre takes the stone whose shape is
// nearest (ties to the lower id, nothing at or beyond a stone's reach), found per
// 8x8 block among the few stones that can win anywhere in the block.
#include "layout/renderLabels.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include "layout/stoneShapes.h"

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
        loosest.radius = std::max(loosest.radius, s.radius);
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

float boxDistance(const BlockBox& box, float x, float y) {
    float dx = std::max({box.minX - x, 0.0f, x - box.maxX});
    float dy = std::max({box.minY - y, 0.0f, y - box.maxY});
    return std::sqrt(dx * dx + dy * dy);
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

// Looks at the stones of one cell. best is the least distance that some stone
// certainly reaches over the whole block: no winner anywhere in it lies farther.
template <typename Shape>
void visitCell(int cell, const StoneGrid& grid, const std::vector<Shape>& shapes,
               const BlockBox& box, float& best, Scratch& scratch) {
    for (int32_t k = grid.cellStart[cell]; k < grid.cellStart[cell + 1]; ++k) {
        const Shape& s = shapes[k];
        float lower = lowerFromCentreDistance(s, boxDistance(box, s.cx, s.cy));
        if (!(lower <= best + slack(best)) || !(lower < s.radius)) continue;
        float upper = upperBound(s, box);
        if (upper < s.radius && upper < best) best = upper;
        scratch.found.push_back({grid.ids[k], k});
        scratch.lower.push_back(lower);
    }
}

float cellDistance(const BlockBox& box, int cx, int cy) {
    float minX = static_cast<float>(cx * cellSide), minY = static_cast<float>(cy * cellSide);
    float dx = std::max({minX - box.maxX, 0.0f, box.minX - (minX + cellSide)});
    float dy = std::max({minY - box.maxY, 0.0f, box.minY - (minY + cellSide)});
    return std::sqrt(dx * dx + dy * dy);
}

// Grows rings of cells around the block's cell until no stone of a farther
// ring can come nearer than best, then keeps the stones whose lower bound
// does not exceed it, in id order so that ties fall to the lower id.
template <typename Shape>
void gatherCandidates(const BlockBox& box, const StoneGrid& grid, const std::vector<Shape>& shapes,
                      const Shape& loosest, Scratch& scratch) {
    scratch.found.clear();
    scratch.lower.clear();
    float best = loosest.radius;
    int gx = box.col0 / cellSide, gy = box.row0 / cellSide;
    int lastRing = std::max(grid.columns, grid.rows);
    for (int ring = 0; ring <= lastRing; ++ring) {
        float ringGap = ring == 0 ? 0.0f : static_cast<float>((ring - 1) * cellSide) + 0.5f;
        auto farBeyond = [&](float gap) {
            return lowerFromCentreDistance(loosest, gap) > best + slack(best);
        };
        if (farBeyond(ringGap)) break;
        for (int cy = std::max(gy - ring, 0); cy <= std::min(gy + ring, grid.rows - 1); ++cy) {
            bool edgeRow = cy == gy - ring || cy == gy + ring;
            int step = edgeRow ? 1 : 2 * ring;
            for (int cx = gx - ring; cx <= gx + ring; cx += std::max(step, 1)) {
                if (cx < 0 || cx >= grid.columns) continue;
                if (farBeyond(cellDistance(box, cx, cy))) continue;
                visitCell(cy * grid.columns + cx, grid, shapes, box, best, scratch);
            }
        }
    }
    scratch.candidates.clear();
    for (std::size_t k = 0; k < scratch.found.size(); ++k)
        if (scratch.lower[k] <= best + slack(best)) scratch.candidates.push_back(scratch.found[k]);
    std::sort(scratch.candidates.begin(), scratch.candidates.end(),
              [](Candidate a, Candidate b) { return a.id < b.id; });
}

// The nearest candidate at each pixel centre of the block; strict comparison in
// ascending id order gives ties to the lower id.
template <typename Shape>
void nearestInBlock(const BlockBox& box, const std::vector<Shape>& shapes,
                    const std::vector<Candidate>& candidates, int32_t firstId,
                    int32_t (&labels)[blockPixels]) {
    float xs[blockPixels], ys[blockPixels], best[blockPixels];
    for (int p = 0; p < blockPixels; ++p) {
        xs[p] = static_cast<float>(box.col0 + p % blockSide) + 0.5f;
        ys[p] = static_cast<float>(box.row0 + p / blockSide) + 0.5f;
        best[p] = INFINITY;
        labels[p] = backgroundId;
    }
    for (Candidate candidate : candidates) {
        const Shape s = shapes[candidate.at];
        const int32_t id = firstId + candidate.id;
        const float reachSquared = s.radius * s.radius;
        for (int p = 0; p < blockPixels; ++p) {
            float d = distanceSquared(s, xs[p], ys[p]);
            bool wins = d < best[p] && d < reachSquared;
            best[p] = wins ? d : best[p];
            labels[p] = wins ? id : labels[p];
        }
    }
}

struct LabelCanvas {
    int32_t width, height;
    int32_t* ids;
};

void writeBlock(const LabelCanvas& canvas, const BlockBox& box,
                const int32_t (&labels)[blockPixels]) {
    int cols = std::min(blockSide, canvas.width - box.col0);
    int rows = std::min(blockSide, canvas.height - box.row0);
    for (int r = 0; r < rows; ++r) {
        int32_t* out = canvas.ids + pixelIndex(canvas.width, box.col0, box.row0 + r);
        std::copy_n(labels + r * blockSide, cols, out);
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

// shapes lie in the grid's order, so that the stones of a cell sit side by side in
// memory: a million of them in id order would scatter every block's reads.
template <typename Shape>
void labelAllBlocks(const LabelCanvas& canvas, const StoneGrid& grid,
                    const std::vector<Shape>& shapes, int32_t firstId) {
    const Shape loosest = loosestShape(shapes);
    int blockColumns = (canvas.width + blockSide - 1) / blockSide;
    int blockRows = (canvas.height + blockSide - 1) / blockSide;
    int blocks = blockColumns * blockRows;
    // Every block is labelled on its own, so the bytes never depend on the threads.
#pragma omp parallel
    {
        Scratch scratch;
        int32_t labels[blockPixels];
#pragma omp for schedule(dynamic, 16)
        for (int block = 0; block < blocks; ++block) {
            BlockBox box = blockBox(block, blockColumns);
            gatherCandidates(box, grid, shapes, loosest, scratch);
            nearestInBlock(box, shapes, scratch.candidates, firstId, labels);
            writeBlock(canvas, box, labels);
        }
    }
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
    labels.assign(pixelIndex(width, 0, height), backgroundId);
    if (stones.stones.empty() || width <= 0 || height <= 0) return;
    LabelCanvas canvas{width, height, labels.data()};
    const StoneGrid grid = bucketStones(stones.seeds, width, height);
    if (shape == LabelShape::oriented) {
        labelAllBlocks(canvas, grid, orientedShapes(stones, grid.ids), stones.firstId);
    } else {
        labelAllBlocks(canvas, grid, plainShapes(stones, grid.ids), stones.firstId);
    }
}
