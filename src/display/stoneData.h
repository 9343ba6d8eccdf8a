// Stone data: one CSV row per stone, and the summary printed by file-writing runs.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "layout/Mosaic.h"

// Area of a finished polygon in square pixels.
double polygonArea(std::span<const Point2> points);

// A pavement planned in real units: how long a pixel of the picture is on the ground.
struct RealScale {
    double metresPerPixel = 0.0;
    float stoneSize = 0.0f;     // pixels
    bool spacingGiven = false;  // the spacing came from --stone-spacing, not --stone-size
};

// With a scale, each row also gives the centre in metres and the area in m2.
bool writeStonesCsv(const Mosaic& mosaic, const std::string& path,
                    const std::optional<RealScale>& scale = std::nullopt);
// With a scale, the summary goes on in real units: the pavement's size and area, the
// stone spacing, stones per m2, and the count and area of each colour in m2.
void printStoneSummary(const Mosaic& mosaic, std::FILE* out,
                       const std::optional<RealScale>& scale = std::nullopt);
