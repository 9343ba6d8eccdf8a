// The setting-out table (--setting-out): every point that sets out a zone from the
// pavement's grid, as the grid plan prints it, one row a point in the order the
// points are joined; the zones cut from moldes set out alike. Written whole or not
// at all.
#pragma once

#include <string>

#include "layout/Pavement.h"
#include "site/templateJob.h"

bool writeSettingOutCsv(const Pavement& pavement, const TemplateJob& job, const std::string& path);
