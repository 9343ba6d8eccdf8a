// Memory that runs out, for the tests: code run in a forked child of the test under
// a limit on its address space, and the program run under `ulimit -v`. The test
// process itself is never limited.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// AddressSanitizer maps terabytes of shadow memory up front: under any limit on the
// address space nothing can be allocated at all, so these tests skip in its build.
#if defined(__SANITIZE_ADDRESS__)
#define TESSELMAR_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSELMAR_UNDER_ASAN 1
#endif
#endif
#ifndef TESSELMAR_UNDER_ASAN
#define TESSELMAR_UNDER_ASAN 0
#endif

// The address space the process has mapped, in bytes.
inline int64_t mappedBytes() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmSize:", 0) == 0) return std::atoll(line.c_str() + 7) * 1024;
    return 0;
}

// Runs body in a forked child whose address space may grow by room bytes beyond what
// the test has mapped, with standard input from /dev/null; the child's status (what
// body returns), or 128 + the signal that ended it.
inline int runWithRoom(int64_t room, const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        int none = open("/dev/null", O_RDONLY);
        dup2(none, STDIN_FILENO);
        const auto limit = static_cast<rlim_t>(mappedBytes() + room);
        rlimit bound{limit, limit};
        setrlimit(RLIMIT_AS, &bound);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The arguments that run program under `ulimit -v` of the given kibibytes through
// the shell, which sets the limit and hands its process over to the program.
inline std::vector<std::string> underAddressLimit(long kibibytes, const std::string& program,
                                                  const std::vector<std::string>& args) {
    std::vector<std::string> all = {
        "-c", "ulimit -v " + std::to_string(kibibytes) + " && exec \"$0\" \"$@\"", program};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}
