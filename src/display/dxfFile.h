// The pavement as a CAD drawing: DXF in the text format of AutoCAD 2004, which carries
// the drawing's units and true colours. The colour zones' outlines and the stones'
// polygons as closed polylines, a layer of each per stone colour, and the border.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "layout/Pavement.h"

// In metres from the pavement's bottom-left corner when it is planned in real units,
// in picture pixels otherwise.
bool writeDxf(std::FILE* file, const Pavement& pavement);

// Each palette colour's part of its layer names ("zonas-<name>", "pedras-<name>"):
// its stone name, or for a colour without one its six hex digits.
std::vector<std::string> dxfColourNames(const Pavement& pavement);

// The AutoCAD colour index nearest to a colour, for programs that do not read true
// colours: greys go to a grey, never to 7, which some programs show black and others white.
int nearestColourIndex(uint8_t red, uint8_t green, uint8_t blue);
