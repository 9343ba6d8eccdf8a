// Pavements as files: SVG, PNG, PDF and DXF drawn from the same record, through the
// same routine, as the pavement window; each file written whole or not at all.
#pragma once

#include <cstdint>
#include <string>

#include "geometry/PixelSize.h"
#include "layout/Pavement.h"
#include "output/stoneLook.h"

enum class PavementFormat { svg, png, pdf, dxf, unknown };

PavementFormat formatForPath(const std::string& path);

// A PNG's size: the picture's times --scale, rounded, at least one pixel a side.
PixelSize scaledSize(int32_t width, int32_t height, double scale);
// cairo's largest side, and a budget that keeps the image in memory under 512 MiB.
constexpr int64_t maxPngSide = 32767;
constexpr int64_t maxPngPixels = 1LL << 27;
bool pngSizeAllowed(PixelSize size);

// Writes beside the target and renames; returns false (nothing left behind) on failure.
// The look is the PNG's and the PDF's; the SVG and the DXF are always the flat drawing.
bool writePavement(const Pavement& pavement, const std::string& path, double scale,
                   const PavementLook& look = {});

// Why a pavement cannot be written to path ("" when it can): an extension we do
// not write, or a folder that does not exist or cannot be written. Checked before
// any work, so nothing is computed for a file that cannot be made.
std::string outputPathProblem(const std::string& path);
