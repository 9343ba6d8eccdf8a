// A run stopped by a signal while it writes: its temporary files are removed, the
// status is 128 + the signal's number, and every target is whole or absent. The
// run is frozen the moment a temporary file appears and signalled there, so the
// signal lands inside the writing by construction rather than by timing luck.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <string>
#include <vector>

#include "childProcess.h"
#include "pavementFiles.h"

namespace {

const std::string program = TESSELMAR_PROGRAM;
const std::string example = std::string(TESSELMAR_EXAMPLES) + "/tesselmar.png";
const std::vector<std::string> targets = {"p.png", "p.svg", "p.pdf", "s.csv"};

std::vector<std::string> argsFor(const ScratchFolder& folder) {
    // --scale makes the PNG and the PDF large enough to take a while to write.
    return {"--seed",    "3",
            "--backend", "cpu",
            "--scale",   "4",
            "-o",        folder / "p.png",
            "-o",        folder / "p.svg",
            "-o",        folder / "p.pdf",
            "--stones",  folder / "s.csv",
            example};
}

bool isHidden(const std::string& name) {
    return !name.empty() && name[0] == '.';
}

// Waits for a file whose name starts with prefix to be created in the watched folder.
bool waitForCreation(int watch, const std::string& prefix, int timeoutMs) {
    alignas(inotify_event) char buffer[4096];
    pollfd ready{watch, POLLIN, 0};
    while (poll(&ready, 1, timeoutMs) > 0) {
        ssize_t got = read(watch, buffer, sizeof buffer);
        for (char* at = buffer; got > 0 && at < buffer + got;) {
            auto* event = reinterpret_cast<inotify_event*>(at);
            if (event->len > 0 && std::string(event->name).rfind(prefix, 0) == 0) return true;
            at += sizeof(inotify_event) + event->len;
        }
    }
    return false;
}

struct Interrupted {
    bool landedInside = false;  // the temporary file was still there when signalled
    std::optional<int> status;
    std::string output;
};

// Runs the program and, when the temporary file of target appears, stops it,
// checks that the file is still there, and sends signal.
Interrupted interruptWhileWriting(const ScratchFolder& folder, const std::string& target,
                                  int signal) {
    Interrupted result;
    int watch = inotify_init1(IN_CLOEXEC);
    inotify_add_watch(watch, folder.path.c_str(), IN_CREATE);
    ChildProcess child;
    if (!startChild(child, program, argsFor(folder), {"DISPLAY", "WAYLAND_DISPLAY"})) return {};
    if (waitForCreation(watch, "." + target + ".", 240 * 1000)) {
        kill(child.pid, SIGSTOP);
        int stopped = 0;
        waitpid(child.pid, &stopped, WUNTRACED);
        for (const std::string& name : folder.names())
            result.landedInside |= name.rfind("." + target + ".", 0) == 0;
        kill(child.pid, signal);
        kill(child.pid, SIGCONT);
    }
    close(watch);
    waitForExit(child, 240);
    result.status = child.exitStatus;
    result.output = child.output();
    return result;
}

TEST(InterruptedWrite, LeavesNoTemporaryFileAndEachTargetWholeOrAbsent) {
    ScratchFolder reference;
    {
        ChildProcess child;
        ASSERT_TRUE(startChild(child, program, argsFor(reference), {"DISPLAY"}));
        ASSERT_EQ(waitForExit(child, 240), 0) << child.output();
    }
    const int signals[] = {SIGTERM, SIGINT, SIGHUP, SIGTERM};
    for (std::size_t t = 0; t < targets.size(); ++t) {
        SCOPED_TRACE(targets[t]);
        Interrupted run;
        // A write that ends before the run is frozen shows nothing; try again.
        for (int attempt = 0; attempt < 20 && !run.landedInside; ++attempt) {
            ScratchFolder folder;
            run = interruptWhileWriting(folder, targets[t], signals[t]);
            if (!run.landedInside) continue;
            EXPECT_EQ(run.status, 128 + signals[t]) << run.output;
            for (const std::string& name : folder.names()) {
                EXPECT_FALSE(isHidden(name)) << name << " left behind";
                EXPECT_EQ(fileBytes(folder / name), fileBytes(reference / name))
                    << name << " is not whole";
            }
            EXPECT_FALSE(std::filesystem::exists(folder / targets[t]));
        }
        EXPECT_TRUE(run.landedInside) << "never caught the run inside its writing";
    }
}

}  // namespace
