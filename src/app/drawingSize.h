// The size a drawing (SVG, PDF) is drawn at for a run, and the pavement's width when
// the drawing gives it.
#pragma once

#include <optional>

#include "app/fatalError.h"
#include "app/options.h"
#include "image/loadImage.h"

// Sets a drawing's header to the size the run draws it at: with a real width and
// spacing, where the stones lie as far apart as the layout keeps them whole
// (wholeStoneSpacing); otherwise its own size in CSS pixels, as an export of it would
// be. With --stone-spacing alone the width comes from the drawing into options. For
// a picture with pixels of its own nothing changes. What the drawing cannot serve
// comes back as a refusal.
std::optional<Refusal> sizeDrawingForRun(Options& options, PictureHeader& header);
