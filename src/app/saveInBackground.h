// The save from the window, on a thread of its own: writing the PNG and SVG of a
// million stones takes seconds, in which the windows go on answering. One save at
// a time; the program's end waits for the one running, so that it never leaves a
// file half written.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

class BackgroundSave {
public:
    BackgroundSave() = default;
    BackgroundSave(const BackgroundSave&) = delete;
    BackgroundSave& operator=(const BackgroundSave&) = delete;
    ~BackgroundSave() { finish(); }

    // Starts save on its thread and returns true, or returns false, starting
    // nothing, while an earlier save is still running. Without a thread to be had,
    // saves on this one.
    bool start(std::function<void()> save);
    bool running() const { return running_.load(); }
    // Returns once no save is running.
    void finish();

private:
    std::thread thread_;
    std::atomic<bool> running_{false};
};
