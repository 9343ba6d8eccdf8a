// The area a polygon encloses: one shoelace for every count of stone faces (the CSV,
// the summary, the order), the sense an outline runs, the zones' centroids.
#pragma once

#include <cstddef>
#include <span>

#include "geometry/Point2.h"

// Twice the signed area of the closed polygon whose k-th point is at(k), positive when
// it runs counter-clockwise: the cross products of consecutive points summed from the
// first edge to the closing one, in double. The stones' faces, the outlines' sense and
// the inset all take this one sum in this one order, so that no two stages disagree in
// the last bit.
template <class At>
double twiceSignedArea(std::size_t count, At at) {
    double sum = 0.0;
    for (std::size_t k = 0; k < count; ++k) sum += cross(at(k), at((k + 1) % count));
    return sum;
}
inline double twiceSignedArea(std::span<const Point2> points) {
    return twiceSignedArea(points.size(), [points](std::size_t k) { return points[k]; });
}
inline double twiceSignedArea(std::span<const Point2d> points) {
    return twiceSignedArea(points.size(), [points](std::size_t k) { return points[k]; });
}

// The shoelace area of the closed polygon, in double; 0 for fewer than three points.
double polygonArea(std::span<const Point2> points);

// A ring's signed area and its first moments (the integrals of x and y over it), in
// double: a counter-clockwise outline adds, a clockwise hole takes away.
struct AreaMoments {
    double area = 0.0, x = 0.0, y = 0.0;
};
AreaMoments areaMoments(std::span<const Point2> ring);
