// fatalError and the pause that follows every message a user must read.
#include "app/fatalError.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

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

void fatalError(std::string_view message) {
    // One write, so that the message and its line end arrive together.
    std::string line(message);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    pauseForKey();
    std::exit(1);
}
