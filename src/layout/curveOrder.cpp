// Points sorted along a Hilbert curve over the picture's pixels.
#include "layout/curveOrder.h"

#include <algorithm>
#include <utility>

uint64_t hilbertPlace(uint32_t x, uint32_t y, int bits) {
    uint64_t place = 0;
    for (int level = bits - 1; level >= 0; --level) {
        const uint32_t side = uint32_t{1} << level;
        const uint32_t right = (x & side) != 0, up = (y & side) != 0;
        place += (uint64_t{side} * side) * ((3 * right) ^ up);
        // The quarter's own curve turned to run as the whole one does.
        if (up == 0) {
            if (right == 1) {
                x = ~x;
                y = ~y;
            }
            std::swap(x, y);
        }
    }
    return place;
}

std::vector<int32_t> curveOrder(std::span<const Point2> points, int32_t width, int32_t height) {
    int bits = 1;
    while (bits < 32 && (int64_t{1} << bits) < std::max(width, height)) ++bits;
    const auto pixel = [](float at, int32_t size) {
        // Outside the picture counts as its nearest pixel; only the order depends on it.
        return at >= 0.0f && at < static_cast<float>(size) ? static_cast<uint32_t>(at)
               : at >= static_cast<float>(size)            ? static_cast<uint32_t>(size - 1)
                                                           : 0u;
    };
    std::vector<std::pair<uint64_t, int32_t>> places(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        places[i] = {hilbertPlace(pixel(points[i].x, width), pixel(points[i].y, height), bits),
                     static_cast<int32_t>(i)};
    std::sort(places.begin(), places.end());
    std::vector<int32_t> order(points.size());
    for (std::size_t k = 0; k < places.size(); ++k) order[k] = places[k].second;
    return order;
}
