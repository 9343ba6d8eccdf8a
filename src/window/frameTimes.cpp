// Frame times on standard error, as key=value lines a script can read; nothing at
// all unless TESSELMAR_FRAME_TIMES is set.
#include "window/frameTimes.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

// Stays at the clock's epoch until startFrameClock runs; the desde_mosaico_ms figures are measured
// from it.
Clock::time_point pavementFinished{};
// The epoch value doubles as "no input yet", which report tests for.
Clock::time_point lastInput{};

// Keeps the fraction: 1500 microseconds come out as 1.5.
double millisecondsSince(Clock::time_point then, Clock::time_point now) {
    return std::chrono::duration<double, std::milli>(now - then).count();
}

}  // namespace

bool frameTimesWanted() {
    // Looked up at the first call only; any value counts, even an empty one.
    static const bool wanted = std::getenv("TESSELMAR_FRAME_TIMES") != nullptr;
    return wanted;
}

void startFrameClock() {
    pavementFinished = Clock::now();
}

void noteInputEvent() {
    // Never reset, so every later frame is measured from the latest event, even one that event did
    // not cause.
    lastInput = Clock::now();
    if (!frameTimesWanted()) return;
    std::fprintf(stderr, "evento desde_mosaico_ms=%.1f\n",
                 millisecondsSince(pavementFinished, lastInput));
    std::fflush(stderr);
}

FrameTimer::FrameTimer() : start_(Clock::now()) {}

void FrameTimer::reportShare(std::size_t drawn) const {
    if (!frameTimesWanted()) return;
    // Waits for the share's drawing to end, so its duration covers more than the queuing; skipped
    // when no times are wanted, as it stalls the caller.
    glFinish();
    const Clock::time_point now = Clock::now();
    std::fprintf(stderr, "pedras duracao_ms=%.1f desde_mosaico_ms=%.1f desenhadas=%zu\n",
                 millisecondsSince(start_, now), millisecondsSince(pavementFinished, now), drawn);
    std::fflush(stderr);
}

void FrameTimer::report(const char* windowName, int coarseTiles, bool standIn) const {
    if (!frameTimesWanted()) return;
    // The frame counts once the driver has finished it, not when it was queued.
    glFinish();
    const Clock::time_point now = Clock::now();
    std::fprintf(stderr, "quadro janela=%s duracao_ms=%.1f desde_mosaico_ms=%.1f", windowName,
                 millisecondsSince(start_, now), millisecondsSince(pavementFinished, now));
    if (lastInput != Clock::time_point{})
        std::fprintf(stderr, " desde_evento_ms=%.1f", millisecondsSince(lastInput, now));
    // displayPavement passes -1 when it shows polygons, which omits the field; 0 is printed and
    // means no tile was missing.
    if (coarseTiles >= 0) std::fprintf(stderr, " pedacos_grosseiros=%d", coarseTiles);
    if (standIn) std::fputs(" substituto=1", stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}
