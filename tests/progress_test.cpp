// The relaxation's progress bar: drawn in place on a terminal, absent otherwise
// (a bar of carriage returns would only clutter a log or a pipe).
#include <gtest/gtest.h>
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
    char buffer[512] = {};
    ssize_t got = read(master, buffer, sizeof buffer - 1);
    std::string shown(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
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
