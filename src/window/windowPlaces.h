// Where the two windows open on the screen: side by side when both fit the usable
// area so, one above the other when they fit so, otherwise at opposite corners of
// the area, where the pavement covers as little of the source as the screen allows.
// Plain arithmetic, no window system.
#pragma once

#include "geometry/PixelSize.h"

// A rectangle of the screen, in its pixels from the top-left corner.
struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// A window's top-left corner on the screen, as the window system is asked for it.
struct ScreenPoint {
    int x = 0, y = 0;
};

struct WindowPlaces {
    ScreenPoint source, pavement;
};

// usable: the area windows may cover, less the room of one window's frame; frame:
// the room a window manager's frame takes around a drawing area (none without one);
// opening: both windows' drawing area.
WindowPlaces placeWindows(const ScreenArea& usable, PixelSize opening, PixelSize frame);
