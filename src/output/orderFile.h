// The stone order as a table, written whole or not at all.
#pragma once

#include <string>

#include "layout/Pavement.h"
#include "site/stoneOrder.h"

// The table: cor, pedras, area_m2, faces_m2, volume_m3, toneladas, then the density
// and the waste allowance in the tonnes (densidade_t_m3, perda_pct); a last row total.
bool writeOrderCsv(const Pavement& pavement, const StoneOrder& order, const std::string& path);
