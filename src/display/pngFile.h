// Encoding a drawn pavement as PNG with libpng directly: cairo's own writer
// compresses hard with every filter, several times slower for large pavements,
// and wants the whole image at once.
#pragma once

#include <cstdio>
#include <functional>

// Fills row y of the image (0 at the top) as 8-bit RGB, 3 x width bytes; false
// when the row cannot be made.
using PngRowSource = std::function<bool(int y, unsigned char* rgb)>;

// Writes a width x height 8-bit RGB PNG whose rows are asked for top to bottom,
// one at a time; false on any libpng error or a row that could not be made.
bool writePngRows(std::FILE* file, int width, int height, const PngRowSource& rowAt);
