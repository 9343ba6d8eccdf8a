// The templates' font, found before any file is written: fontconfig reads its whole
// configuration and cairo resolves the font on first use, process-wide; run out of
// memory there and fontconfig crashes, retries for ever, or warns and goes on without
// its configuration. Done first, a failure ends the run before any output is begun.
#pragma once

// fontconfig's configuration loaded and made current, then the font resolved by cairo
// in both weights. False when memory ran out. What fontconfig says of a configuration
// it finds wrong reaches standard error as before; a complaint that a second reading
// does not repeat was a failure on the way, not the configuration's.
bool startTemplateFonts();
