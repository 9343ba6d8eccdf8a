// The relaxation's progress bar: drawn in place on a terminal, absent otherwise
// (a bar of carriage returns would only clutter a log or a pipe).
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/runChecks.h"

namespace {

// Runs body with standard error on fd, then puts it back.
template <typename Body>
void withStderrOn(int fd, Body body) {
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    dup2(fd, STDERR_FILENO);
    body();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
}

// A terminal hands over what was written in pieces of its own choosing: reads on
// until text has come or nothing more comes for a second.
std::string readUntil(int fd, const std::string& text) {
    std::string shown;
    pollfd watch{fd, POLLIN, 0};
    while (shown.find(text) == std::string::npos && poll(&watch, 1, 1000) > 0) {
        char buffer[512];
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        shown.append(buffer, static_cast<std::size_t>(got));
    }
    return shown;
}

// Pieces of text between carriage returns.
std::vector<std::string> splitAtReturns(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find('\r', from)) != std::string::npos; from = at + 1)
        pieces.push_back(text.substr(from, at - from));
    pieces.push_back(text.substr(from));
    return pieces;
}

// In raw mode the terminal hands over the bytes as written: in its usual mode it
// would turn every newline into a carriage return and a newline, and a bar that
// only wrote lines would seem to be drawn in place.
TEST(Progress, BarIsDrawnInPlaceOnATerminal) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0) << "no pseudo-terminal";
    termios raw{};
    ASSERT_EQ(tcgetattr(slave, &raw), 0);
    cfmakeraw(&raw);
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);
    Mosaic onTerminal;
    bool attached = false;
    withStderrOn(slave, [&] {
        attachProgress(onTerminal);
        attached = static_cast<bool>(onTerminal.onIteration);
        if (!attached) return;
        onTerminal.onIteration(5, 20);
        onTerminal.onIteration(20, 20);
    });
    ASSERT_TRUE(attached) << "no bar on a terminal";
    std::string shown = readUntil(master, "20/20\n");
    close(master);
    close(slave);

    // Each step goes back to the start of the line and draws over the step before,
    // at least as wide, so nothing of it is left; only the last ends the line.
    std::vector<std::string> steps = splitAtReturns(shown);
    ASSERT_EQ(steps.size(), 3u) << shown;
    EXPECT_EQ(steps[0], "") << "the first step starts the line";
    EXPECT_NE(steps[1].find("5/20"), std::string::npos) << shown;
    EXPECT_EQ(steps[1].find('\n'), std::string::npos) << "a line ended mid-way: " << shown;
    EXPECT_NE(steps[2].find("20/20"), std::string::npos) << shown;
    ASSERT_FALSE(steps[2].empty());
    EXPECT_EQ(steps[2].find('\n'), steps[2].size() - 1) << "one newline, at the end: " << shown;
    EXPECT_GE(steps[2].size() - 1, steps[1].size()) << shown;
    auto filled = [](const std::string& step) { return std::count(step.begin(), step.end(), '#'); };
    EXPECT_LT(filled(steps[1]), filled(steps[2])) << shown;
}

TEST(Progress, NoBarInAPipe) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    Mosaic onPipe;
    withStderrOn(ends[1], [&] { attachProgress(onPipe); });
    EXPECT_FALSE(onPipe.onIteration);
    close(ends[0]);
    close(ends[1]);
}

}  // namespace
