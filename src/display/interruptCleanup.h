// Unfinished output files and the signals that stop a run: a run stopped while it
// writes leaves neither its hidden temporary files nor a half-written target.
#pragma once

// Installs handlers for SIGINT, SIGTERM and SIGHUP that remove every temporary file
// still registered and end the process with status 128 + the signal's number.
void removeTemporariesOnInterrupt();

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
