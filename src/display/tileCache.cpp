// Tiles drawn on the cores and uploaded as textures on the window's thread; the
// least recently shown ones go when the room is full.
#include "display/tileCache.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <tuple>

#include "layout/workers.h"

namespace {

// 289 KB a tile: some 145 MB of finer tiles at most, a few screens' worth at
// every level.
constexpr std::size_t finerTilesKept = 512;

unsigned uploadTile(const std::vector<uint32_t>& pixels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // A level is never shrunk or enlarged by more than the square root of two: plain
    // linear filtering, no mipmaps to make.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // cairo's words, 0x00RRGGBB, read as words whatever the byte order.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, drawnTileSide, drawnTileSide, 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

}  // namespace

void TileCache::reset(const Pavement* pavement, int overviewLevel) {
    for (auto& [key, entry] : tiles_) glDeleteTextures(1, &entry.texture);
    tiles_.clear();
    wanted_.clear();
    pavement_ = pavement;
    overviewLevel_ = overviewLevel;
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
    const Extent picture{pavement_->width, pavement_->height};
    for (int row = 0; row < tileRows(picture, overviewLevel_); ++row) {
        for (int column = 0; column < tileColumns(picture, overviewLevel_); ++column) {
            TileKey key{overviewLevel_, column, row};
            if (!tiles_.contains(keyOf(key))) missing.push_back(key);
        }
    }
    return missing;
}

void TileCache::completeOverview() {
    drawAndUpload(missingOverview());
}

void TileCache::want(std::vector<TileKey> keys) {
    wanted_ = std::move(keys);
}

bool TileCache::hasWork() const {
    return !wanted_.empty() || !missingOverview().empty();
}

int TileCache::drawSome() {
    // Two a core: a round of drawing short enough to keep the window answering.
    const auto batch = 2 * static_cast<std::size_t>(workerCount());
    std::vector<TileKey> keys;
    while (!wanted_.empty() && keys.size() < batch) {
        keys.push_back(wanted_.front());
        wanted_.erase(wanted_.begin());
        if (tiles_.contains(keyOf(keys.back()))) keys.pop_back();
    }
    if (keys.empty()) {
        std::vector<TileKey> overview = missingOverview();
        overview.resize(std::min(overview.size(), batch));
        keys = std::move(overview);
    }
    drawAndUpload(keys);
    return static_cast<int>(keys.size());
}

void TileCache::drawAndUpload(const std::vector<TileKey>& keys) {
    if (keys.empty() || pavement_ == nullptr) return;
    // Tiles of a row go together, one walk over the stones for all of them, in
    // groups small enough to share the row among the cores.
    const std::size_t perGroup =
        std::max<std::size_t>(1, keys.size() / static_cast<std::size_t>(workerCount()));
    std::vector<TileKey> sorted = keys;
    std::sort(sorted.begin(), sorted.end(), [](TileKey a, TileKey b) {
        return std::tie(a.level, a.row, a.column) < std::tie(b.level, b.row, b.column);
    });
    std::vector<std::vector<TileKey>> groups;
    for (TileKey key : sorted) {
        if (groups.empty() || groups.back().size() >= perGroup ||
            groups.back().front().level != key.level || groups.back().front().row != key.row) {
            groups.emplace_back();
        }
        groups.back().push_back(key);
    }
    std::vector<std::vector<TilePixels>> drawn(groups.size());
    parallelFor(static_cast<int64_t>(groups.size()), 1, [&](int64_t g) {
        std::vector<int> columns;
        for (TileKey key : groups[g]) columns.push_back(key.column);
        drawn[g] = drawTileRow(*pavement_, groups[g].front().level, groups[g].front().row, columns);
    });
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (std::size_t i = 0; i < groups[g].size(); ++i) {
            // A tile cairo could not draw is kept as none, not asked for again: the
            // coarser one stands in for it.
            const unsigned texture = drawn[g][i].empty() ? 0 : uploadTile(drawn[g][i]);
            tiles_[keyOf(groups[g][i])] = {texture, ++uses_};
        }
    }
    makeRoom();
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
