// The templates' font, found before any file is written: fontconfig reads its whole
// configuration and matches the font once, process-wide; run out of memory there and
// fontconfig crashes, retries for ever, warns and goes on without its configuration,
// or quietly takes another font. Done first, a failure ends the run before any output
// is begun, and the pages are drawn with the faces found then.
#pragma once

// fontconfig's configuration loaded and made current, then the font resolved by cairo
// in both weights. False when memory ran out. What fontconfig says of a configuration
// it finds wrong reaches standard error as before; a complaint that a second reading
// does not repeat was a failure on the way, not the configuration's.
bool startTemplateFonts();

typedef struct _cairo_font_face cairo_font_face_t;

// The templates' face in that weight, as startTemplateFonts opened it; null before.
cairo_font_face_t* templateFace(bool bold);
