// Telling a drawing (SVG, gzip'd SVG, PDF) by its first bytes, whatever its name, and
// unpacking a gzip'd SVG within a bound.
#pragma once

#include <cstddef>
#include <string>

enum class DrawingFormat { none, svg, svgz, pdf };

// How much of a file's start the test reads: an SVG's root may follow a declaration,
// comments and a document type with its own subset.
constexpr std::size_t drawingSniffBytes = 64 * 1024;

// The drawing the bytes begin, or none: a PDF by its "%PDF-" mark, an SVG by its root
// element, the first one after the XML declaration, comments and the document type.
DrawingFormat sniffDrawing(const unsigned char* bytes, std::size_t size);

// The same for the start of a file: none when it cannot be read, or is no regular file.
DrawingFormat sniffDrawingFile(const std::string& path);

// A gzip'd SVG unpacked into out; false when the stream is broken or unpacks past
// limit bytes (tooLong set then).
bool unpackSvgz(const unsigned char* bytes, std::size_t size, std::size_t limit, std::string& out,
                bool& tooLong);
