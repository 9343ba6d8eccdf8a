// fatalError and the pause that follows every message a user must read; the
// message for memory that ran out, wherever it did.
#include "app/fatalError.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "output/interruptCleanup.h"

namespace {

// A terminal delivers input a line at a time; switched to single keys without echo for
// the one read, so that any key ends the pause, as the prompt says.
bool enterSingleKeyMode(termios& saved) {
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) return false;
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

// Set once by main before any stage runs, read when the process ends.
bool pausesAfterFailure = true;

void pauseIfAsked() {
    if (pausesAfterFailure) pauseForKey();
}

const char* const outOfMemoryText =
    "Memoria insuficiente: a memoria acabou durante o trabalho e nada foi gravado pela "
    "metade. Use pedras maiores (--stone-size) ou, com saidas PNG ou PDF ampliadas, um "
    "--scale menor.\n";

// The message and its line end in one write, from a buffer on the stack: the heap may
// be what ran out. One too long for it goes in two.
void writeMessage(std::string_view message) {
    char line[1024];
    if (message.size() < sizeof line) {
        std::memcpy(line, message.data(), message.size());
        line[message.size()] = '\n';
        std::fwrite(line, 1, message.size() + 1, stderr);
    } else {
        std::fwrite(message.data(), 1, message.size(), stderr);
        std::fputc('\n', stderr);
    }
    std::fflush(stderr);
}

// The last resort of std::terminate. Memory that ran out ends as it does anywhere
// else; anything else is a bug, and aborts as it would have.
[[noreturn]] void onTerminate() {
    if (std::exception_ptr thrown = std::current_exception()) {
        try {
            std::rethrow_exception(thrown);
        } catch (const std::bad_alloc&) {
            removePendingFiles();
            std::fflush(stdout);
            writeMessage(outOfMemoryText);
            pauseIfAsked();
            // Not exit: the other threads may still be working on what it would destroy.
            _exit(1);
        } catch (...) {
        }
    }
    std::abort();
}

}  // namespace

void pauseForKey() {
    std::fputs("Pressione uma tecla para continuar...", stdout);
    std::fflush(stdout);
    termios saved;
    bool singleKey = enterSingleKeyMode(saved);
    // One byte straight from the descriptor: no shell, and end of input (or a
    // closed descriptor) returns at once, so nothing hangs in a pipeline.
    char key = 0;
    ssize_t got;
    do {
        got = read(STDIN_FILENO, &key, 1);
    } while (got < 0 && errno == EINTR);
    if (singleKey) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

void pauseAfterFailures(bool pause) {
    pausesAfterFailure = pause;
}

void fatalError(std::string_view message) {
    // The writers remove their temporary files as they fail; one left registered was
    // cut short on its way out.
    removePendingFiles();
    writeMessage(message);
    pauseIfAsked();
    std::exit(1);
}

void outOfMemory() {
    fatalError(outOfMemoryText);
}

void endEveryOutOfMemoryAlike() {
    std::set_terminate(onTerminate);
}
