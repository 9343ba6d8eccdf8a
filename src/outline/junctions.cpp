// Junction extraction: reads the final label image and fills the mosaic's junction
// list and every region's vertex indices, sorted counter-clockwise around the
// region's centre.
#include "outline/junctions.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "threads/workers.h"

namespace {

// Reads the label image and writes the junction list and the regions' vertices.
// The image is walked twice: the first walk only counts, so that the second can
// store the junctions and every region's vertices in room sized to need.
struct JunctionBuilder {
    Mosaic& mosaic;
    bool counting = true;
    int64_t junctionCount = 0;

    int32_t at(int col, int row) const { return labelAt(mosaic.labels, mosaic.width, col, row); }

    // The room the counting walk gave region r: up to the next region's entries.
    int32_t roomOf(int32_t r) const {
        int32_t end = r + 1 < mosaic.stoneCount ? mosaic.regions[r + 1].first
                                                : static_cast<int32_t>(mosaic.vertexPool.size());
        return end - mosaic.regions[r].first;
    }

    // A region beyond its room keeps the vertices it has: later stages only read
    // vertexCount entries, and dropping a corner merely simplifies the polygon.
    void addVertex(int32_t label, int32_t junction) {
        if (label < 0 || label >= mosaic.stoneCount) return;  // background or no stone
        Region& region = mosaic.regions[label];
        if (counting) {
            if (region.vertexCount < regionRoom) ++region.vertexCount;
            return;
        }
        if (region.vertexCount >= roomOf(label)) return;
        mosaic.vertexPool[region.first + region.vertexCount++] = junction;
    }

    // Appends a position; its index is the number of junctions before it.
    int32_t append(Point2 position) {
        if (!counting) mosaic.junctions.push_back(position);
        return static_cast<int32_t>(junctionCount++);
    }

    // One junction shared by the distinct labels given, each listed once, in order.
    void addJunction(Point2 position, std::initializer_list<int32_t> distinctLabels) {
        int32_t index = append(position);
        for (int32_t label : distinctLabels) addVertex(label, index);
    }
};

// The 2 x 2 pixels whose shared corner is at (col + 1, row + 1): a junction where
// three labels or more meet there.
void addInnerJunction(JunctionBuilder& builder, int col, int row) {
    int32_t a = builder.at(col, row);
    int32_t b = builder.at(col, row + 1);
    int32_t c = builder.at(col + 1, row + 1);
    int32_t d = builder.at(col + 1, row);
    bool newB = b != a;
    bool newC = c != a && c != b;
    bool newD = d != a && d != b && d != c;
    if (1 + newB + newC + newD < 3) return;
    int32_t index = builder.append(Point2{float(col + 1), float(row + 1)});
    builder.addVertex(a, index);
    if (newB) builder.addVertex(b, index);
    if (newC) builder.addVertex(c, index);
    if (newD) builder.addVertex(d, index);
}

// The bits of the four corners from col on where three labels or more meet: two of
// the three later labels of the 2 x 2 are new. Nearly every corner has one or two
// labels, and four at a compare leave only the junctions for the one at a time.
#if defined(__SSE2__)
unsigned junctionBits(const int32_t* below, const int32_t* above) {
    const auto load = [](const int32_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    const __m128i a = load(below), d = load(below + 1), b = load(above), c = load(above + 1);
    const __m128i all = _mm_set1_epi32(-1);
    const auto differ = [&](__m128i x, __m128i y) {
        return _mm_xor_si128(_mm_cmpeq_epi32(x, y), all);
    };
    const __m128i newB = differ(b, a);
    const __m128i newC = _mm_and_si128(differ(c, a), differ(c, b));
    const __m128i newD = _mm_and_si128(_mm_and_si128(differ(d, a), differ(d, b)), differ(d, c));
    const __m128i two =
        _mm_or_si128(_mm_or_si128(_mm_and_si128(newB, newC), _mm_and_si128(newB, newD)),
                     _mm_and_si128(newC, newD));
    return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(two)));
}
#endif

void addInnerJunctions(JunctionBuilder& builder, int32_t width, int32_t height) {
    for (int row = 0; row < height - 1; ++row) {
        int col = 0;
#if defined(__SSE2__)
        const int32_t* below = builder.mosaic.labels.data() + pixelIndex(width, 0, row);
        const int32_t* above = builder.mosaic.labels.data() + pixelIndex(width, 0, row + 1);
        // Four corners read five labels of each row.
        for (; col + 4 < width; col += 4)
            for (unsigned bits = junctionBits(below + col, above + col); bits != 0;
                 bits &= bits - 1)
                addInnerJunction(builder, col + __builtin_ctz(bits), row);
#endif
        for (; col < width - 1; ++col) addInnerJunction(builder, col, row);
    }
}

// Left, bottom, right, top: where the boundary between two regions meets a side.
void addBorderJunctions(JunctionBuilder& builder, int32_t width, int32_t height) {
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

void addPictureCorners(JunctionBuilder& builder, int32_t width, int32_t height) {
    float w = float(width), h = float(height);
    builder.addJunction({0.0f, 0.0f}, {builder.at(0, 0)});
    builder.addJunction({0.0f, h}, {builder.at(0, height - 1)});
    builder.addJunction({w, h}, {builder.at(width - 1, height - 1)});
    builder.addJunction({w, 0.0f}, {builder.at(width - 1, 0)});
}

void walkJunctions(JunctionBuilder& builder) {
    addInnerJunctions(builder, builder.mosaic.width, builder.mosaic.height);
    addBorderJunctions(builder, builder.mosaic.width, builder.mosaic.height);
    addPictureCorners(builder, builder.mosaic.width, builder.mosaic.height);
}

// Each region's entries start where the room of the one before it ends.
void placeRegions(Mosaic& mosaic) {
    int64_t entries = 0;
    for (Region& region : mosaic.regions) {
        region.first = static_cast<int32_t>(entries);
        entries += region.vertexCount;
        region.vertexCount = 0;
    }
    assert(entries <= INT32_MAX && "the stone ceiling keeps the pool within 32-bit offsets");
    mosaic.vertexPool.assign(static_cast<std::size_t>(entries), 0);
}

}  // namespace

void extractJunctions(Mosaic& mosaic) {
    mosaic.junctions.clear();
    mosaic.vertexPool.clear();
    mosaic.pointPool.clear();
    mosaic.regions.assign(static_cast<std::size_t>(mosaic.stoneCount), Region{});
    if (mosaic.width <= 0 || mosaic.height <= 0) return;

    JunctionBuilder counter{mosaic};
    walkJunctions(counter);
    placeRegions(mosaic);
    mosaic.junctions.reserve(static_cast<std::size_t>(counter.junctionCount));
    JunctionBuilder builder{mosaic, false};
    walkJunctions(builder);
    // Each region's order depends on its own vertices alone.
    parallelFor(mosaic.stoneCount, 4096,
                [&mosaic](int64_t r) { sortRegionVertices(mosaic, static_cast<int32_t>(r)); });
}

void sortRegionVertices(Mosaic& mosaic, int32_t r) {
    updateCentroid(mosaic, r);
    const std::vector<Point2>& junctions = mosaic.junctions;
    const Point2 centre = mosaic.regions[r].centroid;
    std::span<int32_t> vertices = regionVertices(mosaic, r);
    // Angles in (-180, 180] degrees, each difference and the angle stored as a float,
    // worked out once a vertex rather than at every comparison.
    struct Corner {
        float angle;
        int32_t index;
    };
    Corner corners[regionRoom];
    assert(vertices.size() <= static_cast<std::size_t>(regionRoom));
    for (std::size_t k = 0; k < vertices.size(); ++k) {
        float dy = junctions[vertices[k]].y - centre.y;
        float dx = junctions[vertices[k]].x - centre.x;
        corners[k] = {std::atan2(dy, dx), vertices[k]};
    }
    // Exact angle ties fall back to the junction index, so every run and every
    // standard library gives the same order.
    std::sort(corners, corners + vertices.size(), [](Corner a, Corner b) {
        if (a.angle < b.angle) return true;
        if (a.angle > b.angle) return false;
        return a.index < b.index;
    });
    for (std::size_t k = 0; k < vertices.size(); ++k) vertices[k] = corners[k].index;
}

void updateCentroid(Mosaic& mosaic, int32_t r) {
    Point2 sum{};
    std::span<const int32_t> vertices = regionVertices(mosaic, r);
    for (int32_t index : vertices) {
        sum.x += mosaic.junctions[index].x;
        sum.y += mosaic.junctions[index].y;
    }
    if (!vertices.empty()) {
        float count = static_cast<float>(vertices.size());
        sum.x /= count;
        sum.y /= count;
    }
    mosaic.regions[r].centroid = sum;
}
