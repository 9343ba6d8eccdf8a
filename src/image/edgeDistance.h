// The edge distance field: for every interior pixel the distance from its centre
// to the nearest black/white boundary of the picture; plus the samplers other
// stages read it with, both taking the column before the row.
#pragma once

#include "image/Image.h"
#include "image/Point2.h"

// Fills field (already sized like source) from the red bytes of source.
void computeEdgeDistance(FloatImage& field, const RgbImage& source);

// Convenience: a new field of the source's size, computed.
FloatImage makeEdgeDistance(const RgbImage& source);

// The value at (col, row), with col and row clamped into the field.
float sampleClamped(const FloatImage& field, int col, int row);

// Unscaled 3x3 Sobel gradient toward growing values; (0, 0) on the border.
Point2 sobelGradient(const FloatImage& field, int col, int row);
