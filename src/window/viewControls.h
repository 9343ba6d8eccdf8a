// What the user does to the view in either window: the wheel zooms about the
// cursor, + and - about the centre, a drag with the left button and the arrow keys
// pan, 0 fits the whole picture into each window, to its own size, 1 shows it one to
// one; s saves the pavement, the way the program sets (setSaveAction); q, Esc,
// Ctrl+Q and Ctrl+W end the program as closing a window does. Both windows show the
// one view (after 0, each its own fit); a resized window keeps its centre and is
// refitted.
#pragma once

#include <functional>

// Registers the keyboard, mouse and reshape callbacks for GLUT's current window,
// one of the program's two.
void attachViewControls();

// What s does in either window; nothing until the program sets it.
void setSaveAction(std::function<void()> save);
// What the program does last, whichever way it ends from the windows (q, Esc,
// Ctrl+Q, Ctrl+W or a window closed), before freeglut ends the process.
void setEndAction(std::function<void()> end);
