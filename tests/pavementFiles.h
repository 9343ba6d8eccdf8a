// Reading written pavements back for the tests: a scratch folder, the SVG's
// elements and attributes, the PNG's pixels, a file's bytes, and a small
// pavement whose every stone is known.
#pragma once

#include <cairo.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "image/Image.h"
#include "layout/Mosaic.h"
#include "outline/finishPavement.h"

// A fresh folder under the system's temporary folder, removed with everything in it.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tesselmar-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            found.push_back(entry.path().filename().string());
        return found;
    }
};

// The value of a "Name: value" line of pdfinfo's report.
inline std::string infoField(const std::string& report, const std::string& name) {
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(name + ":", 0) == 0) {
            std::size_t start = line.find_first_not_of(' ', name.size() + 1);
            return start == std::string::npos ? "" : line.substr(start);
        }
    return "";
}

inline std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// One XML element: its name and attributes. Enough of XML for cairo's SVG, which
// writes no comments, no CDATA and quotes every attribute value with ".
struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attributes;
};

inline std::vector<XmlElement> xmlElements(const std::string& text) {
    std::vector<XmlElement> elements;
    for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
        if (text[at + 1] == '/' || text[at + 1] == '?' || text[at + 1] == '!') continue;
        std::size_t end = text.find('>', at);
        std::string tag = text.substr(at + 1, end - at - 1);
        XmlElement element;
        std::size_t nameEnd = tag.find_first_of(" \t\n/");
        element.name = tag.substr(0, nameEnd);
        for (std::size_t eq = tag.find("=\""); eq != std::string::npos;
             eq = tag.find("=\"", eq + 2)) {
            std::size_t keyStart = tag.find_last_of(" \t\n", eq) + 1;
            std::size_t valueEnd = tag.find('"', eq + 2);
            element.attributes[tag.substr(keyStart, eq - keyStart)] =
                tag.substr(eq + 2, valueEnd - eq - 2);
            eq = valueEnd - 1;
        }
        elements.push_back(element);
    }
    return elements;
}

inline std::vector<XmlElement> elementsNamed(const std::vector<XmlElement>& all,
                                             const std::string& name) {
    std::vector<XmlElement> found;
    for (const XmlElement& element : all)
        if (element.name == name) found.push_back(element);
    return found;
}

// The fill colour an SVG element paints: its fill attribute or the fill of its style.
inline std::string svgFill(const XmlElement& element) {
    auto attribute = element.attributes.find("fill");
    if (attribute != element.attributes.end()) return attribute->second;
    auto style = element.attributes.find("style");
    if (style == element.attributes.end()) return "";
    std::size_t at = style->second.find("fill:");
    if (at == std::string::npos) return "";
    std::size_t end = style->second.find(';', at);
    return style->second.substr(at + 5, end - at - 5);
}

// A decoded PNG as 0xRRGGBB values, top row first as in the file.
struct PngPixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;
    uint32_t at(int x, int yFromTop) const {
        return rgb[static_cast<std::size_t>(yFromTop) * width + x];
    }
};

inline PngPixels readPng(const std::string& path) {
    PngPixels png;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_t* plain =
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(surface),
                                       cairo_image_surface_get_height(surface));
        cairo_t* cr = cairo_create(plain);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(plain);
        png.width = cairo_image_surface_get_width(plain);
        png.height = cairo_image_surface_get_height(plain);
        int stride = cairo_image_surface_get_stride(plain);
        const unsigned char* data = cairo_image_surface_get_data(plain);
        for (int y = 0; y < png.height; ++y)
            for (int x = 0; x < png.width; ++x)
                png.rgb.push_back(*reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x) &
                                  0xffffff);
        cairo_surface_destroy(plain);
    }
    cairo_surface_destroy(surface);
    return png;
}

constexpr uint32_t pngBlack = 0x000000, pngWhite = 0xffffff, pngGrey = 0xb3b3b3;

// How many pixels within `edge` pixels of the picture's border are not white: what a
// page draws where a printer cannot print.
inline int inkedNearBorder(const PngPixels& png, int edge) {
    int inked = 0;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) {
            const bool margin =
                x < edge || y < edge || x >= png.width - edge || y >= png.height - edge;
            if (margin && png.at(x, y) != pngWhite) ++inked;
        }
    return inked;
}

// A 16 x 8 picture, black left half and white right half, with three stones:
// a black square on the left, a white square low on the right (asymmetric, so a
// missing flip shows) and a two-point region, which no stone of the pavement may be.
inline Mosaic twoStoneMosaic(const RgbImage& picture) {
    Mosaic mosaic;
    mosaic.source = &picture;
    mosaic.width = picture.width;
    mosaic.height = picture.height;
    mosaic.stoneCount = 3;
    mosaic.seeds = {{3.5f, 3.5f}, {11.5f, 2.0f}, {6.0f, 6.0f}};
    mosaic.stones.assign(3, Stone{});
    mosaic.stones[0].angle = 30.0f;
    mosaic.stones[1].aspect = 1.25f;
    // Each region's polygon in its own room of the point pool.
    auto polygon = [&mosaic](std::vector<Point2> points, Point2 centroid) {
        Region region;
        region.first = static_cast<int32_t>(mosaic.pointPool.size());
        region.vertexCount = region.pointCount = static_cast<int16_t>(points.size());
        region.centroid = centroid;
        mosaic.pointPool.insert(mosaic.pointPool.end(), points.begin(), points.end());
        mosaic.regions.push_back(region);
    };
    polygon({{1, 1}, {6, 1}, {6, 6}, {1, 6}}, {3.5f, 3.5f});
    polygon({{9, 1}, {14, 1}, {14, 3}, {9, 3}}, {11.5f, 2});
    polygon({{2, 7}, {14, 7}}, {8, 7});
    return mosaic;
}

inline RgbImage halfBlackPicture() {
    RgbImage picture{16, 8, std::vector<uint8_t>(3 * 16 * 8, 255)};
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            for (int c = 0; c < 3; ++c) picture.data[3 * pixelIndex(16, col, row) + c] = 0;
    return picture;
}

// The stones finished: black and white; the two-point region is left out.
inline Pavement twoStonePavement() {
    RgbImage picture = halfBlackPicture();
    Mosaic mosaic = twoStoneMosaic(picture);
    return finishPavement(mosaic);
}
