// The pictures given to the studio: each a file of the studio's own, named by the
// studio, read by the program's confined reader when it arrives; only the last few
// are kept.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

struct StoredPicture {
    int id = 0;
    std::string path;  // in the studio's folder
    std::string name;  // as the page named it, for the templates' title block only
    int32_t width = 0, height = 0;
    std::string contentType;  // for the page to show it, "" when a browser cannot
    std::string note;         // what the default options would refuse, for the page
};

struct PictureStore {
    std::string folder;
    int kept = 8;
    std::mutex mutex;
    std::deque<StoredPicture> pictures;  // oldest first
    int nextId = 1;
};

// A new name in the store's folder for a picture about to arrive.
std::string newPicturePath(PictureStore& store, int& id);

// The picture at path (written there under id) read by the program's reader: kept and
// returned, or removed with the reader's message in problem. name is what the page
// calls it: kept as text when it is a plain file name, "imagem" otherwise.
std::optional<StoredPicture> admitPicture(PictureStore& store, int id, const std::string& path,
                                          const std::string& name, std::string& problem);

std::optional<StoredPicture> findPicture(PictureStore& store, int id);
