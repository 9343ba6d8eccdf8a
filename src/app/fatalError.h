// The program's one way of giving up on what a user caused: the message on
// standard error, a pause for one key, no unfinished output file left, exit status 1.
// Memory that runs out anywhere ends the same way, with its own message.
#pragma once

#include <string>
#include <string_view>

// Prints "Pressione uma tecla para continuar..." and waits for one key read straight
// from standard input; returns at once at end of input, so no pipeline ever hangs.
void pauseForKey();

// Whether a failure pauses before the process ends: the windowed program does, as it
// always has; a run that writes files is a batch job, whose standard input may stay
// open (ssh, a CI runner, a pipe), and must never wait on it. Pausing by default.
void pauseAfterFailures(bool pause);

// Every way the program gives up on what a user caused ends here; the stages
// throw a Refusal to the program, which calls this.
[[noreturn]] void fatalError(std::string_view message);

// Memory ran out while the program worked: the fatal path with the message that says so.
[[noreturn]] void outOfMemory();

// An allocation that fails throws std::bad_alloc, which main catches for outOfMemory.
// One that escapes where no catch can be (a function that may not throw, a thread of
// a library's) would end the process by std::terminate with an abort and an English
// text: this makes that path the memory message too, with the unfinished files
// removed and status 1, ended at once, since other threads may still be running.
void endEveryOutOfMemoryAlike();

// A run refused for what the user asked or gave, found by a stage or a check made
// before the stages: the message as it stands, and the status the program ends with
// (1; 2 for an option refused once what it means is known, like the parser's
// refusals: a joint too wide for the stone size chosen). Thrown where it is found,
// since no stage ends the process; main reports it, through fatalError for status 1.
struct Refusal {
    std::string message;
    int status = 1;
};
