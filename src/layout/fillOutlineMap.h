// The nearest outline of every pixel by exact Euclidean distance, which contour rows
// follow across a whole open area: the chamfer field's level sets turn into
// octagons away from a figure, its gradient into eight directions.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/Point2.h"
#include "image/Image.h"

// The field seeds its outline pixels with 0.5 (beside another colour) or 0.707
// (diagonally beside it); every other pixel lies 1.5 or more from an outline.
constexpr float outlinePixelLimit = 1.0f;

// Where a point lies from the outlines: its distance to the nearest one and the unit
// direction away from it.
struct OutlineReading {
    float distance = 0.0f;
    Point2 away{};
};

class OutlineMap {
public:
    // The outline pixels are those the edge distance field seeds: the pixels beside
    // one of another colour, whose centres lie half a pixel from the outline.
    explicit OutlineMap(const FloatImage& field);

    bool empty() const { return empty_; }
    // The reading at a point of the picture (clamped into it): the distance to its
    // nearest outline pixel's outer edge, the direction smoothed over the outline
    // pixels nearest to points beside it. A point on an outline pixel's centre, or
    // among outlines that pull every way evenly, gets no direction.
    OutlineReading at(Point2 point) const;
    // The pixel index of the outline pixel nearest to a point; -1 when there is none.
    int32_t nearestPixel(Point2 point) const;

private:
    Point2 pixelCentre(int32_t index) const;
    // The points beside a point whose outline pixels set its direction: this many
    // each way along the outline, so far apart.
    static constexpr int smoothingSteps = 3;
    static constexpr float smoothingStep = 1.5f;

    int32_t width_ = 0, height_ = 0;
    bool empty_ = true;
    // The pixel index of each pixel's nearest outline pixel; -1 when there is none.
    std::vector<int32_t> nearest_;
};
