// The pavement's file formats, each a sink of the one drawing routine; writePavement
// chooses among them by the file's extension.
#pragma once

#include <cstdio>

#include "layout/Pavement.h"

bool writeSvg(std::FILE* file, const Pavement& pavement);
// At --scale times the picture's size, in pixels or points.
bool writePng(std::FILE* file, const Pavement& pavement, double scale);
bool writePdf(std::FILE* file, const Pavement& pavement, double scale);
