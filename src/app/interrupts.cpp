// The signals that stop a run. The handlers only call what is safe in a signal
// handler: the removal of the registered temporary files (unlink), sigaction, raise
// and _exit.
#include "app/interrupts.h"

#include <signal.h>
#include <unistd.h>

#include "output/interruptCleanup.h"

namespace {

constexpr int interruptSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};

void onInterrupt(int signal) {
    removePendingFiles();
    _exit(128 + signal);
}

// What each crash signal did before, by signal number.
struct sigaction previousActions[NSIG];

// The previous action is put back. A signal that was sent (abort's, a kill) is sent
// again, to land once this handler returns; a fault happens again as the faulting
// instruction runs again, with its own details for whoever handles it then.
void onCrash(int signal, siginfo_t* info, void*) {
    removePendingFiles();
    sigaction(signal, &previousActions[signal], nullptr);
    if (info == nullptr || info->si_code <= 0) raise(signal);
}

// A stack overflow faults where no stack is left to run the handler on: one of its
// own for the main thread, unless something (a sanitizer) has given it one already.
void giveHandlerAStack() {
    static char room[64 * 1024];
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
    stack_t own{};
    own.ss_sp = room;
    own.ss_size = sizeof room;
    sigaltstack(&own, nullptr);
}

}  // namespace

void removeTemporariesOnInterrupt() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    for (int s : interruptSignals) sigaddset(&action.sa_mask, s);
    for (int s : interruptSignals) sigaction(s, &action, nullptr);
}

void removeTemporariesOnCrash() {
    giveHandlerAStack();
    struct sigaction action {};
    action.sa_sigaction = onCrash;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int s : crashSignals) sigaction(s, &action, &previousActions[s]);
}
