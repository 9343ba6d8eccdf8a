// Insetting a stone's polygon: every edge moved inward by the same distance, so that
// two stones that shared an edge end up a whole joint apart.
#pragma once

#include <cstdint>
#include <span>

#include "geometry/Point2.h"

// Moves every edge of the polygon `distance` pixels inward and writes the new polygon
// to the front of `points`; returns how many points it has (never more than before).
// A convex polygon is clipped by its edges' inward lines, so an edge shorter than the
// inset vanishes cleanly; a concave one has its corners mitred. A polygon the inset
// would empty, turn round or make cross itself (thinner than the joint, an outline
// that crosses itself already) is scaled about `centre` instead, by as much as the
// inset takes from its inradius but never below half its size: a scaling keeps the
// shape and never turns it over. A polygon of fewer than three distinct points or
// of no area stays as it is. At most regionRoom points.
int32_t insetPolygon(std::span<Point2> points, float distance, Point2 centre);
