// Child processes for the end-to-end tests: spawned without a shell, watched
// with bounded waits, killed when a test gives up on them.
#include "childProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Counts on the steady clock, so a change of the system time cannot stretch or cut a wait;
// fractions of a millisecond are dropped.
Clock::time_point deadlineAfter(double seconds) {
    return Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
}

// The result borrows its pointers from environ and from set, so both must stay unchanged until the
// child is spawned. unset comes by value because the names in set are added to it: an inherited
// entry is dropped before its replacement goes in, and no name appears twice on that account.
std::vector<char*> environmentWithout(std::vector<std::string> unset,
                                      const std::vector<std::string>& set) {
    for (const std::string& entry : set) unset.push_back(entry.substr(0, entry.find('=')));
    std::vector<char*> kept;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        bool drop = false;
        for (const std::string& name : unset) {
            // The '=' must follow the name at once, so unsetting DISPLAY leaves an entry such as
            // DISPLAY_X=1 alone. The index is in range, since the comparison before it has matched
            // that many characters.
            drop = drop || (std::strncmp(*entry, name.c_str(), name.size()) == 0 &&
                            (*entry)[name.size()] == '=');
        }
        if (!drop) kept.push_back(*entry);
    }
    for (const std::string& entry : set) kept.push_back(const_cast<char*>(entry.c_str()));
    kept.push_back(nullptr);
    return kept;
}

// data also covers a stream that has just closed, so ended comes only from a later call that finds
// both ends at -1.
enum class ReadResult { data, nothingYet, ended };

// Reads what is there on either stream, waiting at most waitMs for it; ended
// once both have closed.
ReadResult readSome(ChildProcess& child, int waitMs) {
    int* ends[2] = {&child.outPipe, &child.errPipe};
    std::string* sinks[2] = {&child.out, &child.err};
    // poll skips a negative descriptor, so a stream already closed can keep its place in the
    // array.
    pollfd watch[2] = {{child.outPipe, POLLIN, 0}, {child.errPipe, POLLIN, 0}};
    if (child.outPipe < 0 && child.errPipe < 0) return ReadResult::ended;
    if (poll(watch, 2, waitMs) <= 0) return ReadResult::nothingYet;
    for (int i = 0; i < 2; ++i) {
        // A hang-up sets revents although only POLLIN was asked for; the read below then returns 0
        // and the end is closed.
        if (watch[i].fd < 0 || watch[i].revents == 0) continue;
        char buffer[4096];
        ssize_t got = read(watch[i].fd, buffer, sizeof buffer);
        if (got > 0) {
            sinks[i]->append(buffer, static_cast<std::size_t>(got));
        } else {
            // The -1 keeps later polls and the destructor from touching a descriptor number that
            // may since belong to something else.
            close(*ends[i]);
            *ends[i] = -1;
        }
    }
    return ReadResult::data;
}

}  // namespace

ChildProcess::~ChildProcess() {
    // A set exitStatus means the child has been reaped and its pid may be in use again, so only an
    // unreaped child is killed, then waited for so that no zombie stays.
    if (pid > 0 && !exitStatus) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (outPipe >= 0) close(outPipe);
    if (errPipe >= 0) close(errPipe);
    if (inPipe >= 0) close(inPipe);
}

bool startChild(ChildProcess& child, const std::string& program,
                const std::vector<std::string>& args, const std::vector<std::string>& unset,
                const std::vector<std::string>& set, bool openInput) {
    int outEnds[2], errEnds[2], inEnds[2] = {-1, -1};
    // Close-on-exec keeps the original pipe ends out of the child; the copies that dup2 makes on
    // descriptors 0 to 2 stay open there.
    if (pipe2(outEnds, O_CLOEXEC) != 0) return false;
    if (pipe2(errEnds, O_CLOEXEC) != 0) {
        close(outEnds[0]);
        close(outEnds[1]);
        return false;
    }
    if (openInput && pipe2(inEnds, O_CLOEXEC) != 0) {
        for (int end : {outEnds[0], outEnds[1], errEnds[0], errEnds[1]}) close(end);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (openInput)
        posix_spawn_file_actions_adddup2(&actions, inEnds[0], STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errEnds[1], STDERR_FILENO);

    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp = environmentWithout(unset, set);
    int failed =
        posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write ends, or the pipes would never report their end after the
    // child exits.
    close(outEnds[1]);
    close(errEnds[1]);
    if (openInput) close(inEnds[0]);
    // posix_spawn returns the error number itself, 0 on success.
    if (failed != 0) {
        close(outEnds[0]);
        close(errEnds[0]);
        if (openInput) close(inEnds[1]);
        // Keeps the destructor from signalling a process that was never started.
        child.pid = -1;
        return false;
    }
    // Still -1 when no input pipe was asked for.
    child.inPipe = inEnds[1];
    child.outPipe = outEnds[0];
    child.errPipe = errEnds[0];
    return true;
}

bool waitForOutput(ChildProcess& child, const std::string& text, double timeoutSeconds) {
    auto deadline = deadlineAfter(timeoutSeconds);
    // The whole text is searched each time, so a match split between two reads is found.
    while (child.out.find(text) == std::string::npos && child.err.find(text) == std::string::npos) {
        if (Clock::now() > deadline || readSome(child, 100) == ReadResult::ended) return false;
    }
    return true;
}

std::optional<int> waitForExit(ChildProcess& child, double timeoutSeconds) {
    auto deadline = deadlineAfter(timeoutSeconds);
    while (!child.exitStatus && Clock::now() <= deadline) {
        int status = 0;
        rusage usage{};
        // wait4 also hands over the kernel's accounting of the child: its peak memory.
        if (wait4(child.pid, &status, WNOHANG, &usage) == child.pid) {
            // A child ended by signal 11 is recorded as 139.
            child.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            child.peakKilobytes = usage.ru_maxrss;
        } else if (readSome(child, 50) == ReadResult::ended) {
            // With both streams closed readSome returns at once, and without this pause the loop
            // would spin until the child exits.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    // What the child wrote last, such as its final message.
    while (child.exitStatus && readSome(child, 200) == ReadResult::data) {
    }
    // The caller gets nothing for 128 and above, but child.exitStatus keeps the number for tests
    // that need the signal.
    if (!child.exitStatus || *child.exitStatus >= 128) return std::nullopt;
    return child.exitStatus;
}

ProgramRun runProgram(const std::vector<std::string>& args, double timeoutSeconds,
                      const std::vector<std::string>& unset) {
    ChildProcess child;
    ProgramRun run;
    // A program that could not be started leaves status empty, as a crash or a timeout does.
    if (!startChild(child, TESSELMAR_PROGRAM, args, unset)) return run;
    run.status = waitForExit(child, timeoutSeconds);
    run.out = child.out;
    run.err = child.err;
    run.peakKilobytes = child.peakKilobytes;
    return run;
}

ProgramRun runWithoutDisplay(const std::vector<std::string>& args) {
    return runProgram(args, programRunTimeout, {"DISPLAY", "WAYLAND_DISPLAY"});
}
