// The registry of temporary files is read from a signal handler, so it is a fixed
// table of fixed buffers: removePendingFiles only reads flags and paths and calls
// unlink, safe there. It is process-wide because a signal is. A name is
// registered before its file is created, so that no moment is left uncovered,
// whichever thread the signal lands on.
#include "output/interruptCleanup.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int slotCount = 16;

struct Slot {
    volatile sig_atomic_t used = 0;
    char path[PATH_MAX] = {};
};
Slot slots[slotCount];

int freeSlot(std::size_t pathLength) {
    if (pathLength >= PATH_MAX) return -1;
    for (int i = 0; i < slotCount; ++i)
        if (!slots[i].used) return i;
    return -1;
}

// Replaces the trailing X's of pattern with random letters and digits, as mkstemp.
bool randomiseName(char* pattern) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::size_t length = std::strlen(pattern);
    unsigned char noise[6];
    if (length < 6 || getrandom(noise, sizeof noise, 0) != sizeof noise) return false;
    for (std::size_t i = 0; i < 6; ++i)
        pattern[length - 6 + i] = letters[noise[i] % (sizeof letters - 1)];
    return true;
}

}  // namespace

void removePendingFiles() {
    for (Slot& slot : slots)
        if (slot.used) unlink(slot.path);
}

int createPendingFile(char* pattern, PendingFile& pending) {
    int slot = freeSlot(std::strlen(pattern));
    if (slot < 0) return -1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (!randomiseName(pattern)) return -1;
        std::strcpy(slots[slot].path, pattern);
        slots[slot].used = 1;
        int fd = open(pattern, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            pending.slot = slot;
            return fd;
        }
        slots[slot].used = 0;
        if (errno != EEXIST) return -1;
    }
    return -1;
}

void releasePendingFile(PendingFile& pending) {
    if (pending.slot >= 0) slots[pending.slot].used = 0;
    pending.slot = -1;
}
