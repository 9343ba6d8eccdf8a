// Output files written whole or not at all, and the checks made on their paths
// before any work starts.
#include "output/outputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <new>
#include <utility>
#include <vector>

#include "output/interruptCleanup.h"

namespace fs = std::filesystem;

namespace {

std::string folderOf(const std::string& path) {
    std::string folder = fs::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// The permissions of the file it replaces, which a careful tool keeps; for a new
// file those a plain fopen would give, since mkstemp makes files 0600.
mode_t modeFor(const std::string& path) {
    struct stat existing {};
    if (stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 0777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The temporary file, closed, removed and forgotten on every way out, a thrown one
// included, unless it was renamed into place.
struct TemporaryFile {
    std::vector<char> name;
    PendingFile pending;
    std::FILE* file = nullptr;
    bool made = false;  // created and not renamed into place

    ~TemporaryFile() {
        if (file != nullptr) std::fclose(file);
        if (made) unlink(name.data());
        releasePendingFile(pending);
    }
};

// Flushes and closes the temporary file; any failure means the data may be incomplete.
bool closeComplete(std::FILE* file) {
    bool ok = std::fflush(file) == 0 && !std::ferror(file) && fsync(fileno(file)) == 0;
    return std::fclose(file) == 0 && ok;
}

// A write made on another thread (the PNG's bands are encoded by workers) left its
// errno there; the file system tells the commonest reason, a full disk, by itself.
// Any other stays untold rather than guessed.
int lostWriteError(int fd) {
    struct statvfs room {};
    return fstatvfs(fd, &room) == 0 && room.f_bavail == 0 ? ENOSPC : 0;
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

namespace {

// The writing itself. failure is left with the system's reason when it returns false
// (0 for a failure of write's own that gave none); the temporary file is closed and
// removed on the way out, which may change errno.
bool writeThroughTemporary(const std::string& path, const std::function<bool(std::FILE*)>& write,
                           int& failure) {
    // Hidden and beside the target, so the rename stays within one file system.
    fs::path target(path);
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += ".XXXXXX";
    std::string pattern = (target.parent_path() / hidden).string();
    TemporaryFile temporary;
    temporary.name.assign(pattern.begin(), pattern.end());
    temporary.name.push_back('\0');
    int fd = createPendingFile(temporary.name.data(), temporary.pending);
    if (fd < 0) {
        failure = errno;
        return false;
    }
    temporary.made = true;
    temporary.file = fdopen(fd, "wb");
    if (temporary.file == nullptr) {
        failure = errno;
        close(fd);
        if (failure == ENOMEM) throw std::bad_alloc();
        return false;
    }
    fchmod(fd, modeFor(path));
    errno = 0;
    const bool written = write(temporary.file);
    // A library that swallows an allocation it could not make (cairo, as a page is
    // written) reports the file whole where part of it is missing; the failed
    // allocation still left ENOMEM in errno, which nothing that succeeds clears.
    if (written && errno == ENOMEM) throw std::bad_alloc();
    // errno speaks for the file only when a write to it failed; a library may leave
    // one of its own behind otherwise. Memory that ran out speaks for itself.
    failure = written || (!std::ferror(temporary.file) && errno != ENOMEM) ? 0 : errno;
    if (!written && failure == 0 && std::ferror(temporary.file)) failure = lostWriteError(fd);
    errno = 0;
    const bool closed = closeComplete(std::exchange(temporary.file, nullptr));
    if (failure == 0 && !closed) failure = errno;
    if (failure == ENOMEM) throw std::bad_alloc();
    if (!written || !closed) return false;
    if (std::rename(temporary.name.data(), path.c_str()) != 0) {
        failure = errno;
        return false;
    }
    temporary.made = false;
    return true;
}

}  // namespace

bool writeFileAtomically(const std::string& path, const std::function<bool(std::FILE*)>& write) {
    int failure = 0;
    if (writeThroughTemporary(path, write, failure)) return true;
    errno = failure;
    return false;
}
