// fatalError and the pause that follows every message a user must read.
#include "image/fatalError.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

void pauseForKey() {
    std::fputs("Pressione uma tecla para continuar...", stdout);
    std::fflush(stdout);
    // One byte straight from the descriptor: no shell, and end of input (or a
    // closed descriptor) returns at once, so nothing hangs in a pipeline.
    char key = 0;
    ssize_t got;
    do {
        got = read(STDIN_FILENO, &key, 1);
    } while (got < 0 && errno == EINTR);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

void fatalError(const char* message) {
    std::fprintf(stderr, "%s\n", message);
    std::fflush(stderr);
    pauseForKey();
    std::exit(1);
}
