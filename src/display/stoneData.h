// Stone data: one CSV row per stone, and the summary printed by file-writing runs.
#pragma once

#include <cstdio>
#include <string>

#include "layout/Mosaic.h"

// Area of a region's finished polygon in square pixels.
double polygonArea(const Region& region);

bool writeStonesCsv(const Mosaic& mosaic, const std::string& path);
void printStoneSummary(const Mosaic& mosaic, std::FILE* out);
