// The pavement as a CAD drawing: DXF in the text format of AutoCAD 2004, which carries
// the drawing's units and true colours. The colour zones' outlines, their solid
// hatches and the stones' polygons, a layer of each per stone colour; the border on
// a layer of its own, the zones' ids and reference points on another.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "layout/Pavement.h"

// In metres from the pavement's bottom-left corner when it is planned in real units,
// in picture pixels otherwise.
bool writeDxf(std::FILE* file, const Pavement& pavement);

// Each palette colour's part of its layer names ("zonas-<name>", "preenchimento-<name>",
// "pedras-<name>"): its stone name, or for a colour without one its six hex digits.
std::vector<std::string> dxfColourNames(const Pavement& pavement);

// What a stone colour's layers are drawn in. CAD programs show pure black and pure
// white as their foreground colour, white on a dark background and black on a light
// one (index 7 by definition, LibreCAD true colours too), so black and white stones
// would look alike and a fill vanish into a background of its colour. Greys are
// therefore lifted into the band from index 251 (80, 80, 80) to 254 (190, 190, 190),
// which stands apart from a black and a white background and keeps the greys' order:
// a black stone dark grey, a white one light grey, index and true colour alike. Other
// colours keep their true colour and take the nearest index.
struct DxfColour {
    int index = 0;
    int32_t trueColour = 0;
};
DxfColour dxfLayerColour(const StoneColour& colour);

// The AutoCAD colour index nearest to a colour, for programs that do not read true
// colours: greys go to a grey, never to 7, which some programs show black and others white.
int nearestColourIndex(uint8_t red, uint8_t green, uint8_t blue);
