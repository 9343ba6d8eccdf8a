// The program's one way of giving up on what a user caused: the message on
// standard error, a pause for one key, exit status 1.
#pragma once

// Prints "Pressione uma tecla para continuar..." and waits for one key read straight
// from standard input; returns at once at end of input, so no pipeline ever hangs.
void pauseForKey();

[[noreturn]] void fatalError(const char* message);
