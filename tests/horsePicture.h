// A horse in black on white, as a binary PPM: a large figure of curves, thin legs, a
// hole (the eye) and a small ball apart, the kind of figure that is set out on site
// from the grid rather than cut from a molde.
#pragma once

#include <cmath>
#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

namespace horse {

struct Pt {
    double x, y;
};

inline bool insidePolygon(const std::vector<Pt>& ring, double x, double y) {
    bool inside = false;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        if ((ring[i].y > y) != (ring[j].y > y) &&
            x < ring[j].x + (y - ring[j].y) * (ring[i].x - ring[j].x) / (ring[i].y - ring[j].y))
            inside = !inside;
    return inside;
}

inline bool insideEllipse(double x, double y, double cx, double cy, double rx, double ry,
                          double turn = 0.0) {
    const double c = std::cos(turn), s = std::sin(turn);
    const double u = (x - cx) * c + (y - cy) * s, v = -(x - cx) * s + (y - cy) * c;
    return (u * u) / (rx * rx) + (v * v) / (ry * ry) <= 1.0;
}

// On a canvas 600 x 420, y down.
inline bool black(double x, double y) {
    if (insideEllipse(x, y, 480, 92, 12, 7)) return false;        // the eye, a hole
    if (insideEllipse(x, y, 530, 380, 18, 18)) return true;       // a ball apart
    if (insideEllipse(x, y, 300, 205, 150, 68)) return true;      // the body
    if (insideEllipse(x, y, 488, 98, 50, 22, 0.45)) return true;  // the head
    static const std::vector<std::vector<Pt>> parts = {
        {{395, 175}, {430, 90}, {470, 78}, {470, 120}, {452, 215}},                // the neck
        {{440, 80}, {452, 48}, {460, 82}},                                         // the ear
        {{175, 230}, {200, 230}, {208, 330}, {196, 400}, {174, 400}, {182, 330}},  // legs
        {{225, 240}, {250, 240}, {246, 330}, {240, 400}, {218, 400}, {222, 330}},
        {{365, 240}, {392, 240}, {400, 320}, {418, 398}, {394, 400}, {376, 320}},
        {{405, 225}, {430, 225}, {446, 310}, {462, 395}, {440, 398}, {420, 312}},
        {{160, 170},
         {130, 190},
         {108, 240},
         {98, 300},
         {112, 302},
         {130, 250},
         {165, 205}},  // tail
    };
    for (const std::vector<Pt>& part : parts)
        if (insidePolygon(part, x, y)) return true;
    return false;
}

}  // namespace horse

inline void writeHorsePpm(const std::string& path) {
    const int width = 600, height = 420;
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << width << " " << height << "\n255\n";
    std::string pixels(3 * static_cast<std::size_t>(width) * height, '\xff');
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (horse::black(x + 0.5, y + 0.5))
                pixels.replace(3 * (static_cast<std::size_t>(y) * width + x), 3, 3, '\0');
    file.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
}
