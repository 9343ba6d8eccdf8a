// The pavement window's drawing: every stone as one polygon in its colour (black
// or white, or its colour region's) on the grey ground.
#pragma once

#include "layout/Mosaic.h"

// The mosaic the pavement window draws (null: none yet). A global because GLUT's
// display callbacks take no arguments; set once the mosaic is finished.
extern const Mosaic* activeMosaic;

// Display callback of the "Portuguese pavement" window; draws activeMosaic.
void displayPavement();
