// The grid plan's pages drawn with cairo: the pavement's grid at 1:10 or 1:20 and, on
// it, every point that sets out a large zone, with its measure, joined in order.
#pragma once

#include <cairo.h>

#include <cstddef>

#include "layout/Pavement.h"
#include "site/templateJob.h"

// One page of the job's grid plan (an index into its pages), in millimetres from the
// page's top-left; the page must have the grid sheets' size.
void drawGridPage(cairo_t* cr, const Pavement& pavement, const TemplateJob& job, std::size_t page);
