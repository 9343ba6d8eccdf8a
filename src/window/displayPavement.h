// The pavement window's drawing: every stone as one polygon in its colour on the
// grey ground, as the window opened; zoomed or panned, the pavement's tiles.
#pragma once

#include "layout/Pavement.h"
#include "window/pictureView.h"

// The pavement the window draws (null: none yet). A global because GLUT's display
// callbacks take no arguments; set once the pavement is finished.
extern const Pavement* activePavement;

// The one view both windows show, so that picture and pavement can be compared.
struct SharedView {
    PixelSize picture;
    PixelSize opening;  // both windows' drawing area as they opened
    View view;
    // The picture fitted the screen and nobody has zoomed or panned yet: the windows
    // draw as the one-argument program always has, the picture unscaled at the
    // source window's bottom-left corner and the pavement over the whole of its
    // window, whatever their size.
    bool asOpened = true;
    // 0 was pressed and nobody has zoomed or panned since: each window shows the whole
    // picture fitted to its own size, which two windows of different sizes cannot
    // share as one view.
    bool fitted = false;
};
// A global because GLUT's callbacks take no arguments; the windows' set-up fills it.
extern SharedView sharedView;

// The view a window of this size shows once it no longer draws as it opened.
View viewShownIn(PixelSize window);

// Whether so many stones take long enough to lay and draw that the source picture
// stands in for them meanwhile; a few open as they always have, drawn in one go.
bool pictureStandsInFor(int64_t stones);
// Draws the source picture into the current (pavement) window in place of stones
// not laid yet: its first frame, shown while the pavement is laid, when the event
// loop has not begun.
void showPictureInPavementWindow();

// Display callback of the "Portuguese pavement" window; draws activePavement.
void displayPavement();
