// Course alignment: in a pavement laid in rows, contour rows or a fan, the corners
// where the stones of two neighbouring courses meet are set onto the line halfway
// between the courses. The label image puts them on pixel corners, whose steps turn
// a course that runs off the pixel grid (rows at 45 degrees, arcs) stone by stone.
#pragma once

#include "layout/Mosaic.h"

// Does nothing for the noise's open areas, which have no courses.
void alignCourses(Mosaic& mosaic);
// Once the corners are straightened: the tip of a sliver near an outline, where a
// course closes against the outline's own row, onto the line between its two
// neighbouring corners, so that the stone ends across its course. Nothing for the
// noise either.
void cutCourseSlivers(Mosaic& mosaic);
