// The window's tiles against the PNG file: put together, the tiles of a level are
// the PNG written at that level's scale, so no stone is lost at a tile's edge and
// the zoomed window shows what the file shows.
#include "window/pavementTiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "image/loadImage.h"
#include "inProcessPavement.h"
#include "output/writePavement.h"
#include "pavementFiles.h"

namespace {

TEST(PavementTiles, PutTogetherTheyAreThePngAtTheLevelsScale) {
    LoadResult loaded = readImageFile(std::string(TESSELMAR_EXAMPLES) + "/tesselmar.png");
    ASSERT_EQ(loaded.failure, LoadFailure::none);
    const Pavement pavement = cpuPavement(loaded.image, 1);
    const PixelSize picture{pavement.width, pavement.height};
    ScratchFolder folder;
    for (int level : {-1, 0, 1}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::string path = folder / ("level" + std::to_string(level) + ".png");
        ASSERT_TRUE(writePavement(pavement, path, std::ldexp(1.0, level)));
        const PngPixels png = readPng(path);
        ASSERT_GT(png.width, 0);

        // Every pixel of the PNG from the tile that holds it; a row at a time through
        // the same call the window uses, one tile alone as well.
        long differing = 0;
        int largest = 0;
        const int rows = tileRows(picture, level), columns = tileColumns(picture, level);
        for (int row = 0; row < rows; ++row) {
            std::vector<int> all;
            for (int column = 0; column < columns; ++column) all.push_back(column);
            std::vector<TilePixels> tiles = drawTileRow(pavement, level, row, all);
            ASSERT_EQ(tiles.size(), all.size());
            if (row == rows / 2) {
                // cairo leaves the fourth byte of a pixel unset: colours only.
                TilePixels alone = drawTile(pavement, {level, columns - 1, row}),
                           inRow = tiles.back();
                for (uint32_t& pixel : alone) pixel &= 0xffffff;
                for (uint32_t& pixel : inRow) pixel &= 0xffffff;
                EXPECT_TRUE(alone == inRow) << "a tile drawn alone";
            }
            for (int column = 0; column < columns; ++column) {
                ASSERT_EQ(tiles[column].size(), std::size_t(drawnTileSide) * drawnTileSide);
                for (int y = 0; y < tileSide; ++y) {
                    // The tile's rows run down from its top; the PNG's from the picture's.
                    const int fromTop = png.height - (row + 1) * tileSide + y;
                    for (int x = 0; x < tileSide; ++x) {
                        const int pngX = column * tileSide + x;
                        if (fromTop < 0 || fromTop >= png.height || pngX >= png.width) continue;
                        const std::size_t at =
                            std::size_t(y + tileMargin) * drawnTileSide + x + tileMargin;
                        const uint32_t tile = tiles[column][at] & 0xffffff;
                        const uint32_t file = png.at(pngX, fromTop);
                        if (tile == file) continue;
                        ++differing;
                        for (int shift : {0, 8, 16}) {
                            const int a = (tile >> shift) & 0xff, b = (file >> shift) & 0xff;
                            largest = std::max(largest, std::abs(a - b));
                        }
                    }
                }
            }
        }
        // cairo shades a polygon cut by the surface's side a hair differently from the
        // whole one, a few levels in a few pixels near a tile's side; nothing else differs.
        EXPECT_LE(differing, png.width * png.height / 1000);
        EXPECT_LE(largest, 12);
    }
}

TEST(PavementTiles, OutsideThePictureTheGroundShows) {
    const Pavement pavement = twoStonePavement();  // 16 x 8 pixels
    const TilePixels tile = drawTile(pavement, {0, 0, 0});
    ASSERT_EQ(tile.size(), std::size_t(drawnTileSide) * drawnTileSide);
    auto at = [&](int x, int yFromTop) {
        return tile[std::size_t(yFromTop + tileMargin) * drawnTileSide + x + tileMargin] & 0xffffff;
    };
    // The top-right corner of the tile lies far beyond the picture.
    EXPECT_EQ(at(tileSide - 1, 0), pngGrey);
    // The black square covers picture pixel (2, 3): the tile's row 256 - 4 from its top.
    EXPECT_EQ(at(2, tileSide - 4), pngBlack);
}

}  // namespace
