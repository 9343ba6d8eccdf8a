// The imaging library, shut in: it decodes bytes that we hand it and does nothing
// else. It never starts another program, opens a file or fetches a URL, and its own
// console messages never reach the user; failures come back as exceptions.
#pragma once

// What the library's access hook does with a request to run a program or to open
// a file or URL. Refusing is the program's way; aborting lets a fuzzer report the
// input that asked as a crash.
enum class LibraryAccess { refuse, abort };

// Sets the library up once per process, before its first use: the access hook, the
// silenced message handlers, its fatal errors ended as memory that ran out (through
// std::terminate), no delegates, and the resource limits. Throws std::bad_alloc when
// memory runs out on the way. Later calls return at once; the first one that returns
// decides what a request for access does.
void initImageLibrary(LibraryAccess onRequest = LibraryAccess::refuse);
