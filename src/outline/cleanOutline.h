// Outline clean-up: drops points that sit on their predecessor or where the
// outline runs straight on or turns straight back, then shrinks the polygon,
// which opens the joints between stones.
#pragma once

#include <cstdint>
#include <span>

#include "layout/Mosaic.h"

// Cleans region r's polygon. The centroid is taken over the junctions the region
// lists, before any point goes. Without a joint width (0), every point is pulled a
// quarter of halfSpacing toward the centroid, the drawing's own joint; with one (in
// pixels), every edge is moved half of it inward, so neighbours lie a joint apart.
void cleanOutline(Mosaic& mosaic, int32_t r, float halfSpacing, float jointWidth = 0.0f);
// The thinning alone, on the first `count` of `points` (a w x h picture's frame points
// stay; keepInward keeps inward bends, as real-units stones need): returns how many
// points are left at the front.
int16_t thinOutline(std::span<Point2> points, int16_t count, float w, float h, bool keepInward);
