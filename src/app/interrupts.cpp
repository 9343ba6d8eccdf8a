// The signals that stop a run. The handler only calls what is safe in a signal
// handler: the removal of the registered temporary files (unlink) and _exit.
#include "app/interrupts.h"

#include <signal.h>
#include <unistd.h>

#include "display/interruptCleanup.h"

namespace {

constexpr int interruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

void onInterrupt(int signal) {
    removePendingFiles();
    _exit(128 + signal);
}

}  // namespace

void removeTemporariesOnInterrupt() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    for (int s : interruptSignals) sigaddset(&action.sa_mask, s);
    for (int s : interruptSignals) sigaction(s, &action, nullptr);
}
