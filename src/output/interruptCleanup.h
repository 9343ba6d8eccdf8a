// Unfinished output files: a run stopped by a signal while it writes leaves neither
// its hidden temporary files nor a half-written target. The program's handlers
// (src/app/interrupts.h) remove them.
#pragma once

// Removes every temporary file still registered. Safe to call from a signal handler.
void removePendingFiles();

// A temporary file that the handlers remove while it is registered.
struct PendingFile {
    int slot = -1;
};

// Creates a temporary file from pattern as mkstemp does (its six trailing X's are
// rewritten, the file is new and private) and registers it; returns the descriptor,
// or -1, also when the table of pending files is full.
int createPendingFile(char* pattern, PendingFile& pending);

// Forgets the file: call after it was renamed into place or removed.
void releasePendingFile(PendingFile& pending);
