// The pavement as square raster tiles at levels of zoom, drawn with cairo as the
// PNG bands are: level k shows 2^k window pixels a picture pixel. The window
// shows them as textures, so that a zoom or a pan redraws no stone.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/Pavement.h"
#include "window/pictureView.h"

constexpr int tileSide = 256;  // pixels of a tile a side
// Each tile is drawn with this many pixels more on every side: the window's
// filtering at a tile's side reads its true neighbours, and cairo's slightly
// different shading of a polygon cut by the surface's side mostly falls outside.
constexpr int tileMargin = 8;
constexpr int drawnTileSide = tileSide + 2 * tileMargin;

// Tile (column, row) of a level, counted from the picture's bottom-left corner.
struct TileKey {
    int level = 0;
    int column = 0;
    int row = 0;
    friend bool operator==(const TileKey&, const TileKey&) = default;
};

// Picture pixels a tile of the level covers a side.
double tileSpan(int level);
// Tiles across and up the picture at a level.
int tileColumns(PixelSize picture, int level);
int tileRows(PixelSize picture, int level);
// The part of the picture plane a tile covers.
Box2d tileRect(TileKey key);

// A tile's pixels with its margin, drawnTileSide a side, top row first, one native
// word 0x00RRGGBB each (cairo's RGB24); empty when cairo failed. Outside the
// picture the grey ground shows.
using TilePixels = std::vector<uint32_t>;

// Tiles of one row of a level, in the order of columns (each named once), drawn in
// one walk over the stones: each stone goes to the tiles it reaches.
std::vector<TilePixels> drawTileRow(const Pavement& pavement, int level, int row,
                                    const std::vector<int>& columns);
TilePixels drawTile(const Pavement& pavement, TileKey key);
