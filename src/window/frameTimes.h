// Frame times for the benchmarks: with TESSELMAR_FRAME_TIMES set, every drawing of
// a window is reported on standard error, one line each, with how long it took,
// how long since the last key or mouse event and since the pavement was finished.
#pragma once

#include <chrono>
#include <cstddef>

// Reads TESSELMAR_FRAME_TIMES once.
bool frameTimesWanted();
// The pavement is finished and the windows are about to show.
void startFrameClock();
// A key, wheel, button or drag changed the view (reported too, so that a script
// can tell which drawing answered it).
void noteInputEvent();

// Times one drawing of a window from its construction to report().
class FrameTimer {
public:
    FrameTimer();
    // windowName: "source" or "pavement"; coarseTiles: tiles shown from a coarser
    // level for now (-1: not a tiled drawing); standIn: the source picture showed
    // where stones are not drawn yet.
    void report(const char* windowName, int coarseTiles = -1, bool standIn = false) const;
    // The same for a share of the pavement window's stones drawn between two redraws,
    // off screen: the time the event loop waited for it; drawn: the stones kept so far.
    void reportShare(std::size_t drawn) const;

private:
    std::chrono::steady_clock::time_point start_;
};
