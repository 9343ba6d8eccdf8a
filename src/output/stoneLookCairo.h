// The stone look drawn with cairo, for the PNG's bands. cairo's cost is by the fill,
// so a stone is one fill, of its tone, with its corners rounded; the rims are shaded
// afterwards on the band's pixels, from where the sand lies around each pixel.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <span>
#include <vector>

#include "output/stoneLook.h"

// The sand written straight into the band's pixels, as the flat look's grey is.
void paintLookGround(cairo_t* cr, const StoneLook& look);
// Stone `index` in its tone, its corners rounded, at `scale` PNG pixels a picture
// pixel; `rounded` is the caller's room, reused stone to stone.
void drawLookStone(cairo_t* cr, const StoneLook& look, std::span<const Point2> corners,
                   int32_t index, double scale, std::vector<RoundCorner>& rounded);

// The rims' width in the PNG's pixels at `scale` pixels a picture pixel, at least one:
// the rows a band must be drawn beyond its own, above and below, to shade its rims.
int lookMargin(const StoneLook& look, double scale);
// Shades the rims of the band's rows from `margin` to `margin` before its end: lighter
// where the sand lies toward the light, darker where it lies away from it, a little
// darker near any edge, at `scale` PNG pixels a picture pixel. The margin rows are
// read, not shaded.
void shadeLookBand(cairo_surface_t* band, int margin, const StoneLook& look, double scale);
