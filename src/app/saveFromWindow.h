// s in either window: the whole pavement the window shows, saved as a PNG, an SVG
// and the stones' CSV, named after the picture and the seed, so that --seed with
// that seed lays the same pavement again. No file is ever written over.
#pragma once

#include <cstdint>
#include <string>

#include "layout/Pavement.h"

// The three files' path without its extension: <folder>/<picture's name>-semente-<seed>,
// then -2, -3 and so on until none of .png, .svg and .csv exists yet. The folder is
// the picture's when a file can be written there, else the current one.
std::string savedFilesStem(const std::string& picturePath, uint32_t seed);

// Writes the three files and says on the console where, or on standard error why
// not; the windows stay open either way.
void saveWindowPavement(const Pavement& pavement, const std::string& picturePath, uint32_t seed);
