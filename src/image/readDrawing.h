// Reading a drawing (SVG through librsvg, the first page of a PDF through poppler) into
// an RGB Image, drawn by cairo at the size the header check asks, confined to the
// document's own bytes.
#pragma once

#include <cstddef>

#include "image/loadImage.h"
#include "image/sniffDrawing.h"

// Sets a drawing's header to be drawn width pixels wide (rounded to a multiple of 4, at
// least 4), as tall as its proportions make it, and what reading it then holds.
void sizeDrawing(PictureHeader& header, double width);

// Reads a drawing of the given format from its bytes: its own size first, handed to
// check, then its drawing at the size the check left. Transparent areas come out
// white; edges are drawn without anti-aliasing, so that a flat fill keeps its colour to
// the last pixel.
LoadResult readDrawingBytes(const unsigned char* bytes, std::size_t size, DrawingFormat format,
                            const HeaderCheck& check);
