// The edge distance field: for every interior pixel the distance from its centre
// to the nearest black/white boundary of the picture; plus the small operations
// other stages apply to it and to 2-vectors.
#pragma once

#include "image/Image.h"
#include "image/Point2.h"

// Fills field (already sized like source) from the red bytes of source.
void computeEdgeDistance(FloatImage& field, const RgbImage& source);

// Convenience: a new field of the source's size, computed.
FloatImage makeEdgeDistance(const RgbImage& source);

// The value at (col, row), with row and col clamped into the field.
float sampleClamped(int row, int col, const FloatImage& field);

// Unscaled 3x3 Sobel gradient toward growing values; (0, 0) on the border.
Point2 sobelGradient(const FloatImage& field, int col, int row);

// Scales v to unit length in place and returns its former length; a zero
// vector stays as it is.
float normalize2(Point2& v);
