// Output files written whole or not at all, and the checks made on their paths
// before any work starts.
#include "display/outputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "display/interruptCleanup.h"

namespace fs = std::filesystem;

namespace {

std::string folderOf(const std::string& path) {
    std::string folder = fs::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// The permissions a plain fopen would give, since mkstemp makes files 0600.
mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Flushes and closes the temporary file; any failure means the data may be incomplete.
bool closeComplete(std::FILE* file) {
    bool ok = std::fflush(file) == 0 && !std::ferror(file) && fsync(fileno(file)) == 0;
    return std::fclose(file) == 0 && ok;
}

}  // namespace

std::string folderProblem(const std::string& path) {
    std::string folder = folderOf(path);
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) return "A pasta " + folder + " nao existe.";
    if (!S_ISDIR(info.st_mode)) return folder + " nao e uma pasta.";
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return "Sem permissao para gravar na pasta " + folder + ".";
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return path + " e uma pasta, nao um arquivo.";
    return "";
}

bool isSameFile(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string lowercaseExtension(const std::string& path) {
    std::string extension = fs::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool writeFileAtomically(const std::string& path, const std::function<bool(std::FILE*)>& write) {
    // Hidden and beside the target, so the rename stays within one file system.
    fs::path target(path);
    std::string pattern =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    PendingFile pending;
    int fd = createPendingFile(name.data(), pending);
    if (fd < 0) return false;
    std::FILE* file = fdopen(fd, "wb");
    bool ok = file != nullptr;
    if (ok) {
        fchmod(fd, newFileMode());
        ok = write(file);
        ok = closeComplete(file) && ok;
    } else {
        close(fd);
    }
    ok = ok && std::rename(name.data(), path.c_str()) == 0;
    if (!ok) unlink(name.data());
    releasePendingFile(pending);
    return ok;
}
