// Stone colours by name: the table of pavement stones a palette may name, the
// reading of a --palette list, and the names and #rrggbb texts the outputs print.
#pragma once

#include <string>
#include <vector>

#include "image/ColourRegions.h"

// The stones of the table, in the order the README lists them.
const std::vector<StoneColour>& stoneTable();

// A palette longer than this is refused: no pavement is laid with more stone kinds.
constexpr std::size_t maxPaletteColours = 64;

// The colours of a comma-separated list of table names and #rrggbb values, each
// once, in the order given; or, when the list cannot be read, what is wrong with it.
struct PaletteReading {
    std::vector<StoneColour> colours;
    std::string problem;  // "" when the list was read
};
PaletteReading readPalette(const std::string& list);

// The table's name of a colour that is exactly one of its stones, or "".
std::string tableName(uint8_t red, uint8_t green, uint8_t blue);

// "#rrggbb", lower case.
std::string hexText(const StoneColour& colour);
// The name where the colour has one, its #rrggbb text otherwise.
std::string colourLabel(const StoneColour& colour);

// What a stone is cut from, and what a cubic metre of it weighs, for the order.
struct StoneKind {
    const char* name;  // in Portuguese, as the summary prints it
    double density;    // tonnes per m3
};
inline constexpr StoneKind limestone{"calcario", 2.5};
inline constexpr StoneKind basalt{"basalto", 2.9};
// The table's stone of that name; a colour the table does not name (a #rrggbb of
// --palette, a colour of --colors) counts as limestone, the stone of most pavements.
const StoneKind& stoneKind(const StoneColour& colour);
