// Tiles drawn by threads of their own (or, for the overview at the first showing,
// on every core while the window waits) and uploaded as textures on the window's
// thread; the least recently shown ones go when the room is full.
#include "window/tileCache.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <tuple>

#include "threads/workers.h"
#include "window/textureDrawing.h"

namespace {

// 289 KB a tile: some 145 MB of finer tiles at most, a few screens' worth at
// every level.
constexpr std::size_t finerTilesKept = 512;

unsigned uploadTile(const std::vector<uint32_t>& pixels) {
    // A level is never shrunk or enlarged by more than the square root of two: plain
    // linear filtering, no mipmaps to make.
    const GLuint texture = newLinearTexture();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // cairo's words, 0x00RRGGBB, read as words whatever the byte order.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, drawnTileSide, drawnTileSide, 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// Tiles of a row drawn together, one walk over the stones for all of them: a few,
// so that the window gets each group soon.
constexpr std::size_t tilesAGroup = 3;

using Key = std::tuple<int, int, int>;
Key keyOf(TileKey key) {
    return {key.level, key.column, key.row};
}

// What the window's thread and the drawing threads share, and the owner of those
// threads. The program ends from inside GLUT's loop, by exit: this record is then
// destroyed with the other statics, and lets its threads finish the tiles in hand and
// joins them before anything they read goes.
struct TileDrawing {
    std::mutex mutex;
    std::condition_variable asked;
    const Pavement* pavement = nullptr;
    uint64_t generation = 0;        // a new pavement makes older work worthless
    std::vector<TileKey> requests;  // in the order to draw them
    std::set<Key> inFlight;
    struct Finished {
        uint64_t generation;
        TileKey key;
        TilePixels pixels;
    };
    std::vector<Finished> finished;
    std::vector<std::thread> threads;
    bool stopping = false;

    ~TileDrawing() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        asked.notify_all();
        for (std::thread& thread : threads) thread.join();
    }
};

TileDrawing& drawing() {
    static TileDrawing shared;
    return shared;
}

// Takes the first request and up to a few more of its row.
std::vector<TileKey> takeGroup(TileDrawing& d) {
    const TileKey first = d.requests.front();
    std::vector<TileKey> group;
    for (auto at = d.requests.begin(); at != d.requests.end() && group.size() < tilesAGroup;) {
        if (at->level == first.level && at->row == first.row) {
            group.push_back(*at);
            at = d.requests.erase(at);
        } else {
            ++at;
        }
    }
    return group;
}

void drawRequestedTiles(TileDrawing& d) {
    // The window's own thread goes first: a redraw should not wait for a tile.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
    std::unique_lock lock(d.mutex);
    for (;;) {
        d.asked.wait(lock, [&] { return d.stopping || !d.requests.empty(); });
        if (d.stopping) return;
        const std::vector<TileKey> group = takeGroup(d);
        for (TileKey key : group) d.inFlight.insert(keyOf(key));
        const Pavement* pavement = d.pavement;
        const uint64_t generation = d.generation;
        lock.unlock();
        std::vector<int> columns;
        for (TileKey key : group) columns.push_back(key.column);
        std::vector<TilePixels> drawn =
            drawTileRow(*pavement, group.front().level, group.front().row, columns);
        lock.lock();
        for (std::size_t i = 0; i < group.size(); ++i) {
            d.finished.push_back({generation, group[i], std::move(drawn[i])});
            d.inFlight.erase(keyOf(group[i]));
        }
    }
}

// Tiles of a row together, in groups small enough to share the row among the cores.
std::vector<std::vector<TileKey>> rowGroups(std::vector<TileKey> keys) {
    const std::size_t perGroup =
        std::max<std::size_t>(1, keys.size() / static_cast<std::size_t>(workerCount()));
    std::sort(keys.begin(), keys.end(), [](TileKey a, TileKey b) {
        return std::tie(a.level, a.row, a.column) < std::tie(b.level, b.row, b.column);
    });
    std::vector<std::vector<TileKey>> groups;
    for (TileKey key : keys) {
        if (groups.empty() || groups.back().size() >= perGroup ||
            groups.back().front().level != key.level || groups.back().front().row != key.row) {
            groups.emplace_back();
        }
        groups.back().push_back(key);
    }
    return groups;
}

}  // namespace

void TileCache::reset(const Pavement* pavement, int overviewLevel) {
    for (auto& [key, entry] : tiles_) glDeleteTextures(1, &entry.texture);
    tiles_.clear();
    pavement_ = pavement;
    overviewLevel_ = overviewLevel;
    TileDrawing& d = drawing();
    std::lock_guard lock(d.mutex);
    d.pavement = pavement;
    ++d.generation;
    d.requests.clear();
    d.finished.clear();
}

unsigned TileCache::texture(TileKey key) {
    auto found = tiles_.find(keyOf(key));
    if (found == tiles_.end()) return 0;
    found->second.lastUse = ++uses_;
    return found->second.texture;
}

std::vector<TileKey> TileCache::missingOverview() const {
    std::vector<TileKey> missing;
    if (pavement_ == nullptr) return missing;
    const PixelSize picture{pavement_->width, pavement_->height};
    for (int row = 0; row < tileRows(picture, overviewLevel_); ++row) {
        for (int column = 0; column < tileColumns(picture, overviewLevel_); ++column) {
            TileKey key{overviewLevel_, column, row};
            if (!tiles_.contains(keyOf(key))) missing.push_back(key);
        }
    }
    return missing;
}

void TileCache::completeOverview() {
    const std::vector<std::vector<TileKey>> groups = rowGroups(missingOverview());
    if (groups.empty() || pavement_ == nullptr) return;
    std::vector<std::vector<TilePixels>> drawn(groups.size());
    parallelFor(static_cast<int64_t>(groups.size()), 1, [&](int64_t g) {
        std::vector<int> columns;
        for (TileKey key : groups[g]) columns.push_back(key.column);
        drawn[g] = drawTileRow(*pavement_, groups[g].front().level, groups[g].front().row, columns);
    });
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (std::size_t i = 0; i < groups[g].size(); ++i) store(groups[g][i], drawn[g][i]);
    }
    makeRoom();
}

void TileCache::want(const std::vector<TileKey>& keys) {
    std::vector<TileKey> asked = keys;
    for (TileKey key : missingOverview()) asked.push_back(key);
    TileDrawing& d = drawing();
    std::lock_guard lock(d.mutex);
    d.requests.clear();
    std::set<Key> finished;
    for (const auto& done : d.finished) finished.insert(keyOf(done.key));
    for (TileKey key : asked) {
        const Key k = keyOf(key);
        if (tiles_.contains(k) || d.inFlight.contains(k) || finished.contains(k)) continue;
        if (std::find(d.requests.begin(), d.requests.end(), key) != d.requests.end()) continue;
        d.requests.push_back(key);
    }
    if (d.requests.empty()) return;
    if (d.threads.empty()) {
        try {
            for (int t = 0; t < workerCount(); ++t)
                d.threads.emplace_back(drawRequestedTiles, std::ref(d));
        } catch (const std::system_error&) {
            // No more threads to be had: those there are draw the tiles, and without
            // any the overview stands in for finer ones.
        }
    }
    d.asked.notify_all();
}

int TileCache::collectFinished() {
    std::vector<TileDrawing::Finished> finished;
    uint64_t generation = 0;
    TileDrawing& d = drawing();
    {
        std::lock_guard lock(d.mutex);
        finished.swap(d.finished);
        generation = d.generation;
    }
    int stored = 0;
    for (const auto& done : finished) {
        if (done.generation != generation || tiles_.contains(keyOf(done.key))) continue;
        store(done.key, done.pixels);
        ++stored;
    }
    makeRoom();
    return stored;
}

bool TileCache::hasWork() const {
    TileDrawing& d = drawing();
    std::lock_guard lock(d.mutex);
    return !d.requests.empty() || !d.inFlight.empty() || !d.finished.empty();
}

void TileCache::store(TileKey key, const TilePixels& pixels) {
    // A tile cairo could not draw is kept as none, not asked for again: the coarser
    // one stands in for it.
    const unsigned texture = pixels.empty() ? 0 : uploadTile(pixels);
    tiles_[keyOf(key)] = {texture, ++uses_};
}

void TileCache::makeRoom() {
    std::vector<std::pair<uint64_t, Key>> finer;
    for (const auto& [key, entry] : tiles_) {
        if (std::get<0>(key) != overviewLevel_) finer.push_back({entry.lastUse, key});
    }
    if (finer.size() <= finerTilesKept) return;
    std::sort(finer.begin(), finer.end());
    for (std::size_t i = 0; i + finerTilesKept < finer.size(); ++i) {
        glDeleteTextures(1, &tiles_[finer[i].second].texture);
        tiles_.erase(finer[i].second);
    }
}
