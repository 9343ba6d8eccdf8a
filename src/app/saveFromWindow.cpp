// Saving from the window: the names chosen beside the picture or in the current
// folder, then the same writers the file-writing runs use, at the picture's size.
#include "app/saveFromWindow.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/runChecks.h"
#include "output/outputFile.h"
#include "output/stoneData.h"
#include "output/writePavement.h"

namespace {

namespace fs = std::filesystem;

// Must list the same extensions that saveWindowPavement writes: one missing here would let a stem
// pass as free while that file exists.
constexpr const char* savedExtensions[] = {".png", ".svg", ".csv"};

bool anyExists(const std::string& stem) {
    for (const char* extension : savedExtensions) {
        std::error_code ignored;
        // A dangling link counts too: writing there would follow it.
        if (fs::symlink_status(stem + extension, ignored).type() != fs::file_type::not_found)
            return true;
    }
    return false;
}

}  // namespace

std::string savedFilesStem(const std::string& picturePath, uint32_t seed) {
    const fs::path picture(picturePath);
    const std::string name = picture.stem().string() + "-semente-" + std::to_string(seed);
    fs::path folder = picture.parent_path();
    // folderProblem looks at a path's parent folder, so it is given a full file name; .png stands
    // for all three. An empty folder makes the stem relative, hence the current folder.
    if (!folderProblem((folder / (name + ".png")).string()).empty()) folder.clear();
    const std::string first = (folder / name).string();
    std::string stem = first;
    // The number goes onto first, not onto the last try: if only mar-semente-7.csv exists, all
    // three files become mar-semente-7-2, and next time mar-semente-7-3.
    for (int copy = 2; anyExists(stem); ++copy) stem = first + "-" + std::to_string(copy);
    return stem;
}

void saveWindowPavement(const Pavement& pavement, const std::string& picturePath, uint32_t seed) {
    // Checked at the scale of 1.0 used for writing below, and before the first file, so a refusal
    // leaves nothing behind.
    if (!pngSizeAllowed(scaledSize(pavement.width, pavement.height, 1.0))) {
        std::fputs("Pavimento grande demais para gravar em PNG; nada foi gravado.\n", stderr);
        return;
    }
    const std::string stem = savedFilesStem(picturePath, seed);
    const std::string png = stem + ".png", svg = stem + ".svg", csv = stem + ".csv";
    // A failure stops here but keeps what was already written; the next save then finds that stem
    // taken and moves to another number.
    for (const std::string& path : {png, svg}) {
        if (!writePavement(pavement, path, 1.0)) {
            std::fputs(cannotWriteMessage(path, errno).c_str(), stderr);
            return;
        }
    }
    if (!writeStonesCsv(pavement, csv, seed)) {
        std::fputs(cannotWriteMessage(csv, errno).c_str(), stderr);
        return;
    }
    std::printf("Pavimento gravado em %s, %s e %s (semente %u: --seed %u o refaz)\n", png.c_str(),
                svg.c_str(), csv.c_str(), static_cast<unsigned>(seed), static_cast<unsigned>(seed));
    // Output to a pipe or file is buffered in full, and the program runs on after a save.
    std::fflush(stdout);
}
