// The signals that stop a run: SIGINT, SIGTERM and SIGHUP end the program with
// status 128 + the signal's number, leaving no unfinished output file behind. A crash
// (SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL), a library's bug as memory runs out,
// leaves none either, and still ends the process as that signal does.
#pragma once

// Installs the handlers: they remove every temporary output file still being written
// and end the process.
void removeTemporariesOnInterrupt();

// The last resort: the temporary files removed, then the signal handled as it was
// before (by default, or by a sanitizer's report).
void removeTemporariesOnCrash();
