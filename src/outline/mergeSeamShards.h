// Seam shards: where a fill's courses close against an outline's own row, the last
// stone of a course may end as a shard (a wedge, a thin closer, a scrap under a third
// of a stone). A paver lays no such piece: the stone before it is cut long enough to
// close the course. Here the shard's region joins the neighbour of its own colour that
// makes the best stone with it; the shard's stone is left without a corner and drops
// out of the finished pavement, the others keep their order. A wedge that no neighbour
// can take has its tip cut back, or ends in the corner of its long sides where a short
// cut across its end sharpened it; in straight rows, a short closer that its cut turns
// off the course joins the stone before it in the course. Last, a stone over the room
// of two is cut in two; the second stone goes at the pavement's end.
#pragma once

#include "layout/Mosaic.h"

// Does nothing for the noise's open areas, which have no courses to close.
void mergeSeamShards(Mosaic& mosaic);
