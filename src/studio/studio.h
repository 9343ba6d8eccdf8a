// tesselmar --studio: the whole program in a local web page. The server listens on
// 127.0.0.1 only, prints its address, and runs until SIGINT or SIGTERM, which end it
// with status 0 and its private folder removed.
#pragma once

#include <string>
#include <vector>

#include "app/options.h"

// arguments are the command line's (the program's name not among them): the options
// the page shows as controls start with the values given there. A port that cannot be
// had, or a folder that cannot be made, is thrown as a Refusal.
int runStudio(const Options& options, const std::vector<std::string>& arguments);
