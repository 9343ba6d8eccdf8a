// The pavement's file formats, each a sink of the one drawing routine; writePavement
// chooses among them by the file's extension.
#pragma once

#include <cstdio>

#include "layout/Pavement.h"
#include "output/stoneLook.h"

bool writeSvg(std::FILE* file, const Pavement& pavement);
// At --scale times the picture's size, in pixels or points, in the look asked.
bool writePng(std::FILE* file, const Pavement& pavement, double scale,
              const PavementLook& look = {});
bool writePdf(std::FILE* file, const Pavement& pavement, double scale,
              const PavementLook& look = {});
