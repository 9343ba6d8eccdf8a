// One thread a save, joined by the next save or by the program's end.
#include "app/saveInBackground.h"

#include <system_error>

bool BackgroundSave::start(std::function<void()> save) {
    if (running_.load()) return false;
    // The last save has finished: its thread only remains to be joined.
    finish();
    running_.store(true);
    try {
        // A copy: should the thread not start, save is still whole here.
        thread_ = std::thread([this, save] {
            save();
            running_.store(false);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the windows wait for this one save, as they once did.
        save();
        running_.store(false);
    }
    return true;
}

void BackgroundSave::finish() {
    if (thread_.joinable()) thread_.join();
}
