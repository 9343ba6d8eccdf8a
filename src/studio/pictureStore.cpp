// The studio's pictures: read once on arrival by the same reader, with the same
// header check, as the command line's; the oldest leaves when a new one comes.
#include "studio/pictureStore.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>

#include "app/fatalError.h"
#include "app/options.h"
#include "app/runPlan.h"
#include "image/loadImage.h"

namespace {

// The types a browser shows in an image element, by their first bytes.
std::string browserImageType(const std::string& path) {
    char head[12] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(head, sizeof head);
    if (std::memcmp(head, "\x89PNG", 4) == 0) return "image/png";
    if (std::memcmp(head, "\xff\xd8\xff", 3) == 0) return "image/jpeg";
    if (std::memcmp(head, "GIF8", 4) == 0) return "image/gif";
    if (std::memcmp(head, "BM", 2) == 0) return "image/bmp";
    if (std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WEBP", 4) == 0)
        return "image/webp";
    return "";
}

// Letters, digits, dots, dashes, underscores and spaces, at most 100 of them.
std::string plainName(const std::string& name) {
    const bool plain = !name.empty() && name.size() <= 100 && name.front() != '.' &&
                       name.find_first_not_of(
                           "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._- ") ==
                           std::string::npos;
    return plain ? name : "imagem";
}

}  // namespace

std::string newPicturePath(PictureStore& store, int& id) {
    std::lock_guard lock(store.mutex);
    id = store.nextId++;
    return store.folder + "/picture-" + std::to_string(id);
}

std::optional<StoredPicture> admitPicture(PictureStore& store, int id, const std::string& path,
                                          const std::string& name, std::string& problem) {
    StoredPicture picture;
    picture.id = id;
    picture.path = path;
    picture.name = plainName(name);
    // The plan of the options' defaults: a picture they would refuse is kept with the
    // refusal as a note, since other options (larger stones) may take it; its pixels
    // are then decoded only by the run that takes it.
    Options defaults;
    defaults.picture = path;
    const HeaderCheck check = [&](const PictureHeader& header) {
        picture.width = header.width;
        picture.height = header.height;
        if (std::optional<Refusal> refusal =
                planRefusal(planRun(defaults, header.width, header.height), header))
            picture.note = refusal->message;
        return picture.note.empty();
    };
    const LoadResult result = readImageFile(path, check);
    problem.clear();
    if (result.failure == LoadFailure::outOfMemory)
        problem = "Memoria insuficiente para a imagem.";
    else if (result.failure != LoadFailure::none && picture.note.empty())
        problem = loadFailureMessage(result.failure);
    if (!problem.empty()) {
        if (problem.back() == '\n') problem.pop_back();
        std::remove(path.c_str());
        return std::nullopt;
    }
    picture.contentType = browserImageType(path);
    std::lock_guard lock(store.mutex);
    store.pictures.push_back(picture);
    while (static_cast<int>(store.pictures.size()) > store.kept) {
        std::remove(store.pictures.front().path.c_str());
        store.pictures.pop_front();
    }
    return picture;
}

std::optional<StoredPicture> findPicture(PictureStore& store, int id) {
    std::lock_guard lock(store.mutex);
    for (const StoredPicture& picture : store.pictures)
        if (picture.id == id) return picture;
    return std::nullopt;
}
