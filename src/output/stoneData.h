// Stone data: one CSV row per stone, and the summary printed by file-writing runs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "geometry/polygonArea.h"
#include "layout/Pavement.h"
#include "site/stoneOrder.h"

// With a real scale, each row also gives the centre in metres and the area in m2;
// with a seed, last, the seed the pavement was laid with, for a pavement saved from
// the window, whose seed the user did not choose.
bool writeStonesCsv(const Pavement& pavement, const std::string& path,
                    std::optional<uint32_t> seed = std::nullopt);
// With a real scale, the summary goes on in real units: the pavement's size and area,
// the stone spacing, stones per m2, the count and area of each colour in m2, and the
// stone order that the request completes (stoneOrder.h).
void printStoneSummary(const Pavement& pavement, std::FILE* out, const OrderRequest& order = {});
