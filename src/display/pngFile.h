// Encoding a drawn pavement as PNG with libpng directly: cairo's own writer
// compresses hard with every filter, several times slower for large pavements.
#pragma once

#include <cairo.h>

#include <cstdio>

// Writes an RGB24 image surface to file as 8-bit RGB; false on any libpng error.
bool writePngFile(cairo_surface_t* image, std::FILE* file);
