// Pavement: the finished pavement, made once after the outlines. Every picture of
// it (window, SVG, PNG, PDF) and every table (stones CSV, summary) reads this record
// alone: each stone's polygon and colour, the palette, and the real scale.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "geometry/Point2.h"
#include "image/ColourRegions.h"

// A pavement planned in real units: how long a pixel of the picture is on the ground.
struct RealScale {
    double metresPerPixel = 0.0;
    float stoneSize = 0.0f;         // pixels
    bool spacingGiven = false;      // the spacing came from --stone-spacing, not --stone-size
    bool widthFromDrawing = false;  // the width is the drawing's own, not --pavement-width
};

struct PavementStone {
    Point2 centre{};         // its seed, in picture pixels, y up
    float turn = 0.0f;       // degrees counter-clockwise
    float aspect = 1.0f;     // length over width
    int32_t firstPoint = 0;  // its polygon: points firstPoint .. firstPoint + pointCount - 1
    int16_t pointCount = 0;  // three or more once finished; fewer: nothing drawn
    uint8_t colour = 0;      // index into the palette
};

// A colour zone: one connected region of one colour of the picture, traced into
// closed outlines in picture pixels (y up). The rings are closed implicitly (the last
// point does not repeat the first): the outer one counter-clockwise, then its holes
// clockwise.
struct Zone {
    int32_t id = 0;      // 1, 2, ... in the order the zones are listed
    uint8_t colour = 0;  // index into the palette
    std::vector<std::vector<Point2>> rings;
    double area = 0.0;       // square pixels, holes taken out
    double perimeter = 0.0;  // pixels, the holes' outlines included
    Point2 reference{};      // where the zone is set out from, on its outer ring
};

struct Pavement {
    int32_t width = 0;  // the picture's size in pixels: the pavement's frame
    int32_t height = 0;
    std::vector<PavementStone> stones;
    std::vector<Point2> points;  // the stones' polygons, shared out by firstPoint
    // The stone colours, by index; a black-and-white pavement has black then white.
    std::vector<StoneColour> palette;
    bool blackAndWhite = true;  // the colours came from the red byte, not colour regions
    double tallestStone = 0.0;  // the greatest height of any polygon, in pixels
    std::optional<RealScale> realScale;
    // Traced only when an output needs them. Zones smaller than one stone are listed
    // as dropped, without rings.
    std::vector<Zone> zones;
    std::vector<Zone> droppedZones;
};

inline int32_t stoneCount(const Pavement& pavement) {
    return static_cast<int32_t>(pavement.stones.size());
}

inline std::span<const Point2> stonePolygon(const Pavement& pavement, int32_t i) {
    const PavementStone& stone = pavement.stones[i];
    if (stone.pointCount == 0) return {};  // an empty pool has no data to point into
    return {pavement.points.data() + stone.firstPoint, static_cast<std::size_t>(stone.pointCount)};
}

inline const StoneColour& stoneColour(const Pavement& pavement, int32_t i) {
    return pavement.palette[pavement.stones[i].colour];
}
