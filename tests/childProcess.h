// Running the program as a child process in the end-to-end tests: its standard
// input from /dev/null, its two output streams gathered in one pipe, and every
// wait bounded, so a hung program fails a test instead of stalling the suite.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

struct ChildProcess {
    pid_t pid = -1;
    int output = -1;   // read end of the child's stdout and stderr
    std::string seen;  // everything read from it so far
    std::optional<int> exitStatus;

    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Kills a child that is still running: a failed test leaves nothing behind.
    ~ChildProcess();
};

// Starts program with args; unset lists environment variables the child does not get.
bool startChild(ChildProcess& child, const std::string& program,
                const std::vector<std::string>& args, const std::vector<std::string>& unset = {});

// Reads output until it holds text; false on timeout or when the output ends first.
bool waitForOutput(ChildProcess& child, const std::string& text, double timeoutSeconds);

// Waits for the child's end; the exit code, or nothing on timeout or when it was
// ended by a signal. Reads its output meanwhile, so a full pipe cannot block it.
std::optional<int> waitForExit(ChildProcess& child, double timeoutSeconds);
