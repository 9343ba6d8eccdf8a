// The pavement window's tiles as OpenGL textures in its context, kept until the room
// for them is needed. Tiles the window lacks are drawn with cairo by threads of
// their own, so that the window answers every event while they are drawn; the
// window's thread only uploads what they finished. The overview level, the one that
// shows the whole picture in the window as it opened, is kept for good: any view
// can fall back on it while finer tiles are drawn.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "window/pavementTiles.h"

class TileCache {
public:
    // The finest level drawn: a picture pixel over 64 window pixels.
    static constexpr int finestLevel = 6;

    void reset(const Pavement* pavement, int overviewLevel);
    const Pavement* pavement() const { return pavement_; }
    int overviewLevel() const { return overviewLevel_; }

    // The tile's texture, 0 when it is not drawn yet; marks it as just used.
    unsigned texture(TileKey key);
    // Draws and uploads every tile of the overview that is missing, on all cores,
    // before returning.
    void completeOverview();
    // Every tile of the overview is uploaded.
    bool hasOverview() const { return missingOverview().empty(); }
    // The tiles the window lacked at its last drawing, nearest the centre first: the
    // drawing threads take them up, then the rest of the overview.
    void want(const std::vector<TileKey>& keys);
    // Uploads the tiles the drawing threads have finished; how many there were.
    int collectFinished();
    // Tiles asked for, being drawn, or finished and not yet uploaded.
    bool hasWork() const;

private:
    struct Entry {
        unsigned texture = 0;
        uint64_t lastUse = 0;
    };
    using Key = std::tuple<int, int, int>;
    static Key keyOf(TileKey key) { return {key.level, key.column, key.row}; }

    std::vector<TileKey> missingOverview() const;
    void store(TileKey key, const TilePixels& pixels);
    void makeRoom();

    const Pavement* pavement_ = nullptr;
    int overviewLevel_ = 0;
    std::map<Key, Entry> tiles_;
    uint64_t uses_ = 0;
};
