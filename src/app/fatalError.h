// The program's one way of giving up on what a user caused: the message on
// standard error, a pause for one key, exit status 1.
#pragma once

#include <string_view>

// Prints "Pressione uma tecla para continuar..." and waits for one key read straight
// from standard input; returns at once at end of input, so no pipeline ever hangs.
void pauseForKey();

// Every way the program gives up on what a user caused ends here; the stages
// report their failures to the program, which calls this.
[[noreturn]] void fatalError(std::string_view message);
