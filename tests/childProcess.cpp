// Child processes for the end-to-end tests: spawned without a shell, watched
// with bounded waits, killed when a test gives up on them.
#include "childProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point deadlineAfter(double seconds) {
    return Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
}

std::vector<char*> environmentWithout(const std::vector<std::string>& unset) {
    std::vector<char*> kept;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        bool drop = false;
        for (const std::string& name : unset) {
            drop = drop || (std::strncmp(*entry, name.c_str(), name.size()) == 0 &&
                            (*entry)[name.size()] == '=');
        }
        if (!drop) kept.push_back(*entry);
    }
    kept.push_back(nullptr);
    return kept;
}

enum class ReadResult { data, nothingYet, ended };

// Reads what is there, waiting at most waitMs for it.
ReadResult readSome(ChildProcess& child, int waitMs) {
    if (child.output < 0) return ReadResult::ended;
    pollfd watch{child.output, POLLIN, 0};
    if (poll(&watch, 1, waitMs) <= 0) return ReadResult::nothingYet;
    char buffer[4096];
    ssize_t got = read(child.output, buffer, sizeof buffer);
    if (got <= 0) {
        close(child.output);
        child.output = -1;
        return ReadResult::ended;
    }
    child.seen.append(buffer, static_cast<std::size_t>(got));
    return ReadResult::data;
}

}  // namespace

ChildProcess::~ChildProcess() {
    if (pid > 0 && !exitStatus) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (output >= 0) close(output);
}

bool startChild(ChildProcess& child, const std::string& program,
                const std::vector<std::string>& args, const std::vector<std::string>& unset) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);

    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp = environmentWithout(unset);
    int failed =
        posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (failed != 0) {
        close(pipeEnds[0]);
        child.pid = -1;
        return false;
    }
    child.output = pipeEnds[0];
    return true;
}

bool waitForOutput(ChildProcess& child, const std::string& text, double timeoutSeconds) {
    auto deadline = deadlineAfter(timeoutSeconds);
    while (child.seen.find(text) == std::string::npos) {
        if (Clock::now() > deadline || readSome(child, 100) == ReadResult::ended) return false;
    }
    return true;
}

std::optional<int> waitForExit(ChildProcess& child, double timeoutSeconds) {
    auto deadline = deadlineAfter(timeoutSeconds);
    while (!child.exitStatus && Clock::now() <= deadline) {
        int status = 0;
        if (waitpid(child.pid, &status, WNOHANG) == child.pid) {
            child.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        } else if (readSome(child, 50) == ReadResult::ended) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    // What the child wrote last, such as its final message.
    while (child.exitStatus && readSome(child, 200) == ReadResult::data) {
    }
    if (!child.exitStatus || *child.exitStatus >= 128) return std::nullopt;
    return child.exitStatus;
}
