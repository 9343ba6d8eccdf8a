// The pavement window's drawing: every stone as one polygon in its colour on the
// grey ground.
#pragma once

#include "layout/Pavement.h"

// The pavement the window draws (null: none yet). A global because GLUT's display
// callbacks take no arguments; set once the pavement is finished.
extern const Pavement* activePavement;

// Display callback of the "Portuguese pavement" window; draws activePavement.
void displayPavement();
