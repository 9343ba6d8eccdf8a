// A picture whose every pixel has a colour of its own, the worst case of --palette's
// memory, which maps each distinct colour once: SIDE x SIDE pixels to OUT.png.
// Usage: distinct_colours OUT.png SIDE
#include <Magick++.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const int side = std::atoi(argv[2]);
    if (side <= 0 || static_cast<int64_t>(side) * side > (int64_t{1} << 24)) return 2;
    // Multiplying by an odd number is one-to-one on 24-bit values, and scatters
    // neighbouring pixels over the whole colour cube.
    std::vector<uint8_t> rgb(3 * static_cast<std::size_t>(side) * side);
    for (uint32_t i = 0; i < static_cast<uint32_t>(side) * static_cast<uint32_t>(side); ++i) {
        uint32_t colour = (i * 2654435761u) & 0xffffff;
        rgb[3 * i] = static_cast<uint8_t>(colour >> 16);
        rgb[3 * i + 1] = static_cast<uint8_t>(colour >> 8);
        rgb[3 * i + 2] = static_cast<uint8_t>(colour);
    }
    Magick::InitializeMagick(argv[0]);
    Magick::Image picture(side, side, "RGB", Magick::CharPixel, rgb.data());
    picture.write(argv[1]);
    return 0;
}
