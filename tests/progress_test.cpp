// The relaxation's progress bar: drawn in place on a terminal, absent otherwise
// (a bar of carriage returns would only clutter a log or a pipe).
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <string>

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

TEST(Progress, BarOnATerminalOnly) {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) GTEST_SKIP() << "no pty";
    Mosaic onTerminal;
    withStderrOn(slave, [&] {
        attachProgress(onTerminal);
        ASSERT_TRUE(onTerminal.onIteration);
        onTerminal.onIteration(5, 20);
        onTerminal.onIteration(20, 20);
    });
    std::string shown = readUntil(master, "20/20");
    EXPECT_NE(shown.find("\r"), std::string::npos) << shown;
    EXPECT_NE(shown.find("5/20"), std::string::npos) << shown;
    EXPECT_NE(shown.find("20/20"), std::string::npos) << shown;
    close(master);
    close(slave);

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    Mosaic onPipe;
    withStderrOn(ends[1], [&] { attachProgress(onPipe); });
    EXPECT_FALSE(onPipe.onIteration);
    close(ends[0]);
    close(ends[1]);
}

}  // namespace
