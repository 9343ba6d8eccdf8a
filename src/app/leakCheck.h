// The leak sanitizer's check when the process ends, in sanitizer builds.
#pragma once

// Switches the check off for the rest of the process: for a path that ends the
// process where nothing can be freed. Does nothing in other builds.
void skipLeakCheckAtExit();
