// Junction extraction: reads the final label image and fills the mosaic's junction
// list and every region's vertex indices, sorted counter-clockwise around the
// region's centre.
#include "outline/junctions.h"

#include <algorithm>
#include <cmath>

namespace {

// Reads the label image and writes the junction list and the regions' vertices.
struct JunctionBuilder {
    const std::vector<int32_t>& labels;
    int32_t width;
    int32_t stoneCount;
    std::vector<Region>& regions;
    std::vector<Point2>& junctions;

    int32_t at(int col, int row) const { return labelAt(labels, width, col, row); }

    // A region beyond its room keeps the vertices it has: later stages only read
    // vertexCount entries, and dropping a corner merely simplifies the polygon.
    void addVertex(int32_t label, int32_t junction) {
        if (label < 0 || label >= stoneCount) return;  // background or no stone
        Region& region = regions[label];
        if (region.vertexCount >= regionRoom) return;
        region.vertices[region.vertexCount++] = junction;
    }

    // Appends a position; its index is the number of junctions before it.
    int32_t append(Point2 position) {
        junctions.push_back(position);
        return static_cast<int32_t>(junctions.size() - 1);
    }

    // One junction shared by the distinct labels given, each listed once, in order.
    void addJunction(Point2 position, std::initializer_list<int32_t> distinctLabels) {
        int32_t index = append(position);
        for (int32_t label : distinctLabels) addVertex(label, index);
    }
};

void addInnerJunctions(JunctionBuilder& builder, int32_t height) {
    for (int row = 0; row < height - 1; ++row) {
        for (int col = 0; col < builder.width - 1; ++col) {
            int32_t a = builder.at(col, row);
            int32_t b = builder.at(col, row + 1);
            int32_t c = builder.at(col + 1, row + 1);
            int32_t d = builder.at(col + 1, row);
            bool newB = b != a;
            bool newC = c != a && c != b;
            bool newD = d != a && d != b && d != c;
            if (1 + newB + newC + newD < 3) continue;
            int32_t index = builder.append(Point2{float(col + 1), float(row + 1)});
            builder.addVertex(a, index);
            if (newB) builder.addVertex(b, index);
            if (newC) builder.addVertex(c, index);
            if (newD) builder.addVertex(d, index);
        }
    }
}

// Left, bottom, right, top: where the boundary between two regions meets a side.
void addBorderJunctions(JunctionBuilder& builder, int32_t height) {
    int32_t width = builder.width;
    float w = float(width), h = float(height);
    for (int row = 0; row < height - 1; ++row) {
        int32_t lower = builder.at(0, row), upper = builder.at(0, row + 1);
        if (lower != upper) builder.addJunction({0.0f, float(row + 1)}, {lower, upper});
    }
    for (int col = 0; col < width - 1; ++col) {
        int32_t left = builder.at(col, 0), right = builder.at(col + 1, 0);
        if (left != right) builder.addJunction({float(col + 1), 0.0f}, {left, right});
    }
    for (int row = 0; row < height - 1; ++row) {
        int32_t lower = builder.at(width - 1, row), upper = builder.at(width - 1, row + 1);
        if (lower != upper) builder.addJunction({w, float(row + 1)}, {lower, upper});
    }
    for (int col = 0; col < width - 1; ++col) {
        int32_t left = builder.at(col, height - 1), right = builder.at(col + 1, height - 1);
        if (left != right) builder.addJunction({float(col + 1), h}, {left, right});
    }
}

void addPictureCorners(JunctionBuilder& builder, int32_t height) {
    int32_t width = builder.width;
    float w = float(width), h = float(height);
    builder.addJunction({0.0f, 0.0f}, {builder.at(0, 0)});
    builder.addJunction({0.0f, h}, {builder.at(0, height - 1)});
    builder.addJunction({w, h}, {builder.at(width - 1, height - 1)});
    builder.addJunction({w, 0.0f}, {builder.at(width - 1, 0)});
}

}  // namespace

void extractJunctions(Mosaic& mosaic) {
    mosaic.junctions.clear();
    if (mosaic.regions.size() != static_cast<std::size_t>(mosaic.stoneCount))
        mosaic.regions.resize(static_cast<std::size_t>(mosaic.stoneCount));
    for (Region& region : mosaic.regions) region.vertexCount = region.pointCount = 0;
    if (mosaic.width <= 0 || mosaic.height <= 0) return;

    JunctionBuilder builder{mosaic.labels, mosaic.width, mosaic.stoneCount, mosaic.regions,
                            mosaic.junctions};
    addInnerJunctions(builder, mosaic.height);
    addBorderJunctions(builder, mosaic.height);
    addPictureCorners(builder, mosaic.height);
    for (Region& region : mosaic.regions) sortRegionVertices(region, mosaic.junctions);
}

void sortRegionVertices(Region& region, const std::vector<Point2>& junctions) {
    updateCentroid(region, junctions);
    const Point2 centre = region.centroid;
    // Angles in (-180, 180] degrees, each difference and the angle stored as a float.
    auto angleAroundCentre = [&junctions, centre](int32_t index) {
        float dy = junctions[index].y - centre.y;
        float dx = junctions[index].x - centre.x;
        return std::atan2(dy, dx);
    };
    // Exact angle ties fall back to the junction index, so every run and every
    // standard library gives the same order.
    std::sort(region.vertices.begin(), region.vertices.begin() + region.vertexCount,
              [&angleAroundCentre](int32_t a, int32_t b) {
                  float angleA = angleAroundCentre(a);
                  float angleB = angleAroundCentre(b);
                  if (angleA < angleB) return true;
                  if (angleA > angleB) return false;
                  return a < b;
              });
}

void updateCentroid(Region& region, const std::vector<Point2>& junctions) {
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
