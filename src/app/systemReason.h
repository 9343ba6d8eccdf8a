// The system's reason for a failed file operation, in the console's language.
#pragma once

#include <string>

// A short phrase for errno value error ("" for 0): the common reasons in words,
// the others by their symbolic name.
std::string systemReason(int error);
