// The signals that stop a run: SIGINT, SIGTERM and SIGHUP end the program with
// status 128 + the signal's number, leaving no unfinished output file behind.
#pragma once

// Installs the handlers: they remove every temporary output file still being written
// and end the process.
void removeTemporariesOnInterrupt();
