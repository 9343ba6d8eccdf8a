// Running the program as a child process in the end-to-end tests: its standard
// input from /dev/null, its standard output and standard error read apart, its
// peak memory from the kernel's accounting of the child, and every wait bounded,
// so a hung program fails a test instead of stalling the suite.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

struct ChildProcess {
    pid_t pid = -1;
    int outPipe = -1;  // read ends of the child's standard output and error
    int errPipe = -1;
    int inPipe = -1;  // write end of the child's standard input, when it is a pipe
    std::string out;  // everything read from each so far
    std::string err;
    std::optional<int> exitStatus;  // the exit code, or 128 + the signal that ended it
    long peakKilobytes = 0;         // the child's peak resident memory, once it has ended

    // Both streams, standard output first: for searching and for failure messages.
    std::string output() const { return out + err; }

    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Kills a child that is still running: a failed test leaves nothing behind.
    ~ChildProcess();
};

// Starts program with args; unset lists environment variables the child does not get,
// set "NAME=value" entries it gets besides (or instead of) the test's own. With
// openInput, standard input is a pipe that stays open, with nothing written to it, as
// under ssh or a CI runner, until the child is destroyed.
bool startChild(ChildProcess& child, const std::string& program,
                const std::vector<std::string>& args, const std::vector<std::string>& unset = {},
                const std::vector<std::string>& set = {}, bool openInput = false);

// Reads until either stream holds text; false on timeout or when both end first.
bool waitForOutput(ChildProcess& child, const std::string& text, double timeoutSeconds);

// Waits for the child's end; the exit code, or nothing on timeout or when it was
// ended by a signal. Reads its output meanwhile, so a full pipe cannot block it.
std::optional<int> waitForExit(ChildProcess& child, double timeoutSeconds);

// One whole run of the program under test (TESSELMAR_PROGRAM).
struct ProgramRun {
    std::optional<int> status;  // the exit code; nothing when killed, crashed or timed out
    std::string out;
    std::string err;
    long peakKilobytes = 0;
    std::string output() const { return out + err; }
};

ProgramRun runProgram(const std::vector<std::string>& args, double timeoutSeconds,
                      const std::vector<std::string>& unset = {});

// Long enough for a whole run of the pipeline, sanitizer builds included.
constexpr double programRunTimeout = 240.0;

// A run without a display, as file-writing runs are meant to work.
ProgramRun runWithoutDisplay(const std::vector<std::string>& args);
