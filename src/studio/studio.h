// tesselmar --studio: the whole program in a local web page. The server listens on
// 127.0.0.1 only, prints its address, and runs until SIGINT or SIGTERM, which end it
// with status 0 and its private folder removed.
#pragma once

#include "app/options.h"

// A port that cannot be had, or a folder that cannot be made, is thrown as a Refusal.
int runStudio(const Options& options);
