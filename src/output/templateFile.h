// Templates for the building site (--templates): one PDF with the setting-out plan
// of the whole pavement, then every molde at full size on sheets of office paper
// with overlaps, crop and registration marks, labels, a 10 cm check bar and a map.
// Written whole or not at all, the same run giving the same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "layout/Pavement.h"
#include "site/stoneOrder.h"
#include "site/templateJob.h"

// What the options say about the templates' file.
struct TemplateRequest {
    Paper paper = Paper::a4;
    std::string pictureName;       // the picture's file name, for the title block
    std::optional<uint32_t> seed;  // none: the clock's, which the plan cannot repeat
    OrderRequest order;            // the joint and the order's settings
};

// The PDF: the plan's page, then each molde's sheets. The pavement needs its real
// scale; the job must be within maxTemplateSheets.
bool writeTemplates(const Pavement& pavement, const TemplateRequest& request,
                    const TemplateJob& job, const std::string& path);
