// Stone data: one CSV row per stone, and the summary printed by file-writing runs.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "display/stoneOrder.h"
#include "layout/Pavement.h"

// Area of a finished polygon in square pixels.
double polygonArea(std::span<const Point2> points);

// With a real scale, each row also gives the centre in metres and the area in m2.
bool writeStonesCsv(const Pavement& pavement, const std::string& path);
// With a real scale, the summary goes on in real units: the pavement's size and area,
// the stone spacing, stones per m2, the count and area of each colour in m2, and the
// stone order that the request completes (stoneOrder.h).
void printStoneSummary(const Pavement& pavement, std::FILE* out, const OrderRequest& order = {});
