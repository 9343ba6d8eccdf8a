// A small black ring on white as a binary PPM: both stone colours, strokes, open
// ground and a hole, for whole runs whose cost grows with the picture.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <string>

inline void writeRingPpm(const std::string& path, int width, int height) {
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << width << " " << height << "\n255\n";
    const double side = std::min(width, height);
    std::string pixels(3 * static_cast<std::size_t>(width) * height, '\xff');
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double d = std::hypot(x + 0.5 - width / 2.0, y + 0.5 - height / 2.0);
            if (d > 0.2 * side && d < 0.42 * side)
                pixels.replace(3 * (static_cast<std::size_t>(y) * width + x), 3, 3, '\0');
        }
    file.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
}
