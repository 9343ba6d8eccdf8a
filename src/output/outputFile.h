// Output files written whole or not at all: a temporary file beside the target,
// renamed over it once complete; and the check that a path's folder can take one.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

// Why no file can be written at path ("" when one can): its folder is missing,
// is not a folder or cannot be written, or path itself names a folder.
std::string folderProblem(const std::string& path);

// True when both paths name one existing file, also through a symbolic or hard link.
bool isSameFile(const std::string& a, const std::string& b);

// Lowercased extension of path's file name, with its dot ("" when none).
std::string lowercaseExtension(const std::string& path);

// Calls write with a temporary file in path's folder; when write succeeds and the
// file closes cleanly it replaces path, keeping the permissions of a file it replaces;
// otherwise it is removed and false returned, with errno holding the system's reason
// (0 when write failed without one).
// Memory that runs out is not a failure to write: what write throws, and a failure
// of write's for lack of memory (errno ENOMEM, as a library's allocation leaves it),
// come out as std::bad_alloc, the temporary file removed all the same.
bool writeFileAtomically(const std::string& path, const std::function<bool(std::FILE*)>& write);
