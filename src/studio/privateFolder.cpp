// The studio's private folder: mkdtemp makes it with mode 0700 under a name nobody can
// guess, so no other user can read the pictures or plant a file in it.
#include "studio/privateFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

std::optional<std::string> makePrivateFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tesselmar-studio-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) return std::nullopt;
    return std::string(name.data());
}

void removeFolder(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}
