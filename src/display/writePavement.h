// Pavements as files: SVG, PNG and PDF drawn with cairo from the same regions
// and colours as the pavement window; each file written whole or not at all.
#pragma once

#include <string>

#include "layout/Mosaic.h"

enum class PavementFormat { svg, png, pdf, unknown };

PavementFormat formatForPath(const std::string& path);

// Writes beside the target and renames; returns false (nothing left behind) on failure.
bool writePavement(const Mosaic& mosaic, const std::string& path, double scale);

// Why a pavement cannot be written to path ("" when it can): an extension we do
// not write, or a folder that does not exist or cannot be written. Checked before
// any work, so nothing is computed for a file that cannot be made.
std::string outputPathProblem(const std::string& path);
