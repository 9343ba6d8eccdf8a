// The studio's files: one folder only this user may enter, made at start and removed,
// with everything in it, at the end. Every name in it is the studio's own.
#pragma once

#include <optional>
#include <string>

// A new empty folder under $TMPDIR (or /tmp), mode 0700; nothing when none can be made.
std::optional<std::string> makePrivateFolder();

// The folder and everything in it; quietly nothing when it is gone already.
void removeFolder(const std::string& path);
