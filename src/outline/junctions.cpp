// Junction extraction: reads the final label image and fills the shared junction
// list and every region's vertex indices, sorted counter-clockwise around the
// region's centre.
#include "outline/junctions.h"

#include <algorithm>
#include <cassert>
#include <cmath>

std::vector<Point2> junctions(128);
int32_t junctionCount = 0;
int32_t junctionCapacity = 128;

namespace {

// qsort-style comparisons see only two indices, so the centre they sort around
// lives here while sortRegionVertices runs.
Point2 sortCentre{};

// The label image being read and the stones it may name.
struct LabelView {
    const std::vector<uint8_t>& labels;
    int32_t width;
    int32_t stoneCount;

    int32_t at(int col, int row) const { return labelAt(labels, width, col, row); }
};

// A region beyond its room keeps the vertices it has: later stages only read
// vertexCount entries, and dropping a corner merely simplifies the polygon.
void addVertex(std::vector<Region>& regions, const LabelView& view, int32_t label,
               int32_t junction) {
    if (label < 0 || label >= view.stoneCount) return;  // background or no stone
    Region& region = regions[label];
    if (region.vertexCount >= regionRoom) return;
    region.vertices[region.vertexCount++] = junction;
}

// One junction shared by the distinct labels given, each listed once, in order.
void addJunction(std::vector<Region>& regions, const LabelView& view, Point2 position,
                 std::initializer_list<int32_t> distinctLabels) {
    int32_t index = appendJunction(position);
    for (int32_t label : distinctLabels) addVertex(regions, view, label, index);
}

void addInnerJunctions(std::vector<Region>& regions, const LabelView& view, int32_t height) {
    for (int row = 0; row < height - 1; ++row) {
        for (int col = 0; col < view.width - 1; ++col) {
            int32_t a = view.at(col, row);
            int32_t b = view.at(col, row + 1);
            int32_t c = view.at(col + 1, row + 1);
            int32_t d = view.at(col + 1, row);
            bool newB = b != a;
            bool newC = c != a && c != b;
            bool newD = d != a && d != b && d != c;
            if (1 + newB + newC + newD < 3) continue;
            int32_t index = appendJunction(Point2{float(col + 1), float(row + 1)});
            addVertex(regions, view, a, index);
            if (newB) addVertex(regions, view, b, index);
            if (newC) addVertex(regions, view, c, index);
            if (newD) addVertex(regions, view, d, index);
        }
    }
}

// Left, bottom, right, top: where the boundary between two regions meets a side.
void addBorderJunctions(std::vector<Region>& regions, const LabelView& view, int32_t height) {
    int32_t width = view.width;
    float w = float(width), h = float(height);
    for (int row = 0; row < height - 1; ++row) {
        int32_t lower = view.at(0, row), upper = view.at(0, row + 1);
        if (lower != upper) addJunction(regions, view, {0.0f, float(row + 1)}, {lower, upper});
    }
    for (int col = 0; col < width - 1; ++col) {
        int32_t left = view.at(col, 0), right = view.at(col + 1, 0);
        if (left != right) addJunction(regions, view, {float(col + 1), 0.0f}, {left, right});
    }
    for (int row = 0; row < height - 1; ++row) {
        int32_t lower = view.at(width - 1, row), upper = view.at(width - 1, row + 1);
        if (lower != upper) addJunction(regions, view, {w, float(row + 1)}, {lower, upper});
    }
    for (int col = 0; col < width - 1; ++col) {
        int32_t left = view.at(col, height - 1), right = view.at(col + 1, height - 1);
        if (left != right) addJunction(regions, view, {float(col + 1), h}, {left, right});
    }
}

void addPictureCorners(std::vector<Region>& regions, const LabelView& view, int32_t height) {
    int32_t width = view.width;
    float w = float(width), h = float(height);
    addJunction(regions, view, {0.0f, 0.0f}, {view.at(0, 0)});
    addJunction(regions, view, {0.0f, h}, {view.at(0, height - 1)});
    addJunction(regions, view, {w, h}, {view.at(width - 1, height - 1)});
    addJunction(regions, view, {w, 0.0f}, {view.at(width - 1, 0)});
}

float angleAroundCentre(int32_t index) {
    float dy = junctions[index].y - sortCentre.y;
    float dx = junctions[index].x - sortCentre.x;
    return std::atan2(dy, dx);
}

}  // namespace

int32_t appendJunction(Point2 position) {
    if (junctionCount == junctionCapacity) {
        assert(junctionCapacity <= INT32_MAX / 2 && "junction list beyond int32 indices");
        junctionCapacity *= 2;
        junctions.resize(static_cast<std::size_t>(junctionCapacity));
    }
    junctions[junctionCount] = position;
    return junctionCount++;
}

void extractJunctions(Mosaic& mosaic) {
    junctionCount = 0;
    if (mosaic.regions.size() != static_cast<std::size_t>(mosaic.stoneCount))
        mosaic.regions.resize(static_cast<std::size_t>(mosaic.stoneCount));
    for (Region& region : mosaic.regions) region.vertexCount = region.pointCount = 0;
    if (mosaic.width <= 0 || mosaic.height <= 0) return;

    LabelView view{mosaic.labels, mosaic.width, mosaic.stoneCount};
    addInnerJunctions(mosaic.regions, view, mosaic.height);
    addBorderJunctions(mosaic.regions, view, mosaic.height);
    addPictureCorners(mosaic.regions, view, mosaic.height);
    for (Region& region : mosaic.regions) sortRegionVertices(region);
}

void sortRegionVertices(Region& region) {
    updateCentroid(region);
    sortCentre = region.centroid;
    // Exact angle ties fall back to the junction index, so every run and every
    // standard library gives the same order.
    std::sort(region.vertices.begin(), region.vertices.begin() + region.vertexCount,
              [](int32_t a, int32_t b) {
                  int order = compareByAngle(a, b);
                  return order != 0 ? order < 0 : a < b;
              });
}

int compareByAngle(int32_t a, int32_t b) {
    float angleA = angleAroundCentre(a);
    float angleB = angleAroundCentre(b);
    if (angleA < angleB) return -1;
    if (angleA > angleB) return 1;
    return 0;
}

void updateCentroid(Region& region) {
    Point2 sum{};
    for (int32_t j = 0; j < region.vertexCount; ++j) {
        sum.x += junctions[region.vertices[j]].x;
        sum.y += junctions[region.vertices[j]].y;
    }
    if (region.vertexCount != 0) {
        float count = static_cast<float>(region.vertexCount);
        sum.x /= count;
        sum.y /= count;
    }
    region.centroid = sum;
}
