// The nearest outline pixel of every pixel, by the distance transform of Felzenszwalb
// and Huttenlocher: the nearest outline row in each column, then along each row the
// lower envelope of the parabolas those rows make.
#include "layout/fillOutlineMap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "threads/workers.h"

namespace {

// In place: each pixel's nearest outline row within its own column, -1 when the
// column has none. Two sweeps, row after row, so the reads run along memory.
void nearestInColumns(const FloatImage& field, std::vector<int32_t>& rows) {
    const int32_t w = field.width, h = field.height;
    rows.assign(pixelIndex(w, 0, h), -1);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            std::size_t i = pixelIndex(w, x, y);
            if (field.data[i] < outlinePixelLimit)
                rows[i] = y;
            else if (y > 0)
                rows[i] = rows[i - w];
        }
    for (int32_t y = h - 2; y >= 0; --y)
        for (int32_t x = 0; x < w; ++x) {
            std::size_t i = pixelIndex(w, x, y);
            int32_t above = rows[i + w], own = rows[i];
            // A tie keeps the lower row, so the map does not depend on the sweep.
            if (above >= 0 && (own < 0 || above - y < y - own)) rows[i] = above;
        }
}

// Scratch of one row's envelope: the sites (columns) and where each starts to rule.
struct Envelope {
    std::vector<int32_t> sites;
    std::vector<double> starts;
    std::vector<int32_t> columnRows;  // the row's nearest-in-column rows, kept
};

// Row y, in place: from the nearest outline row of each column to the pixel index of
// each pixel's nearest outline pixel.
void nearestAlongRow(std::vector<int32_t>& map, int32_t w, int32_t y, Envelope& e) {
    int32_t* row = map.data() + pixelIndex(w, 0, y);
    e.columnRows.assign(row, row + w);
    e.sites.clear();
    e.starts.clear();
    auto height = [&](int32_t q) {
        double dy = static_cast<double>(e.columnRows[q] - y);
        return dy * dy + static_cast<double>(q) * q;
    };
    for (int32_t q = 0; q < w; ++q) {
        if (e.columnRows[q] < 0) continue;
        double start = -std::numeric_limits<double>::infinity();
        while (!e.sites.empty()) {
            int32_t p = e.sites.back();
            start = (height(q) - height(p)) / (2.0 * (q - p));
            if (start > e.starts.back()) break;
            e.sites.pop_back();
            e.starts.pop_back();
            start = -std::numeric_limits<double>::infinity();
        }
        e.sites.push_back(q);
        e.starts.push_back(start);
    }
    std::size_t k = 0;
    for (int32_t x = 0; x < w; ++x) {
        if (e.sites.empty()) {
            row[x] = -1;
            continue;
        }
        while (k + 1 < e.sites.size() && e.starts[k + 1] <= x) ++k;
        int32_t site = e.sites[k];
        row[x] = static_cast<int32_t>(pixelIndex(w, site, e.columnRows[site]));
    }
}

}  // namespace

OutlineMap::OutlineMap(const FloatImage& field) : width_(field.width), height_(field.height) {
    nearestInColumns(field, nearest_);
    for (int32_t i : nearest_)
        if (i >= 0) {
            empty_ = false;
            break;
        }
    // Each row on its own: the threads change nothing but the time.
    shareWork(height_, 16, [&](ChunkCounter& counter) {
        Envelope envelope;
        int64_t begin = 0, end = 0;
        while (counter.take(begin, end))
            for (int64_t y = begin; y < end; ++y)
                nearestAlongRow(nearest_, width_, static_cast<int32_t>(y), envelope);
    });
}

int32_t OutlineMap::nearestPixel(Point2 point) const {
    auto clampTo = [](float v, int32_t size) {
        int i = static_cast<int>(v);
        return i < 0 ? 0 : (i >= size ? size - 1 : i);
    };
    return nearest_[pixelIndex(width_, clampTo(point.x, width_), clampTo(point.y, height_))];
}

OutlineReading OutlineMap::at(Point2 point) const {
    int32_t near = nearestPixel(point);
    if (near < 0) return {std::numeric_limits<float>::infinity(), {}};
    // The outline runs half a pixel beyond the centre of the pixel beside it.
    float distance = length(point - pixelCentre(near)) + 0.5f;
    // Toward a pixel staircase, the nearest pixel jumps from step to step, and the
    // direction to it swings by a quarter of a radian at ten pixels. The directions
    // to the nearest outline pixels of points on either side of this one, along the
    // outline, spread over the steps near its foot, and their mean points at the
    // outline those steps follow.
    Point2 first = point - pixelCentre(near);
    if (normalize2(first) == 0.0f) return {distance, {}};
    Point2 along{-first.y, first.x};
    Point2 away = first;
    for (int k = 1; k <= smoothingSteps; ++k)
        for (float side : {-1.0f, 1.0f}) {
            Point2 beside = point + (side * smoothingStep * static_cast<float>(k)) * along;
            Point2 from = point - pixelCentre(nearestPixel(beside));
            if (normalize2(from) > 0.0f) away = away + from;
        }
    normalize2(away);
    return {distance, away};
}

Point2 OutlineMap::pixelCentre(int32_t index) const {
    return {static_cast<float>(index % width_) + 0.5f, static_cast<float>(index / width_) + 0.5f};
}
