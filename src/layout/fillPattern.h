// The fill of the open areas: how stones away from every outline are laid, as the
// options chose it. The relaxation reads it; the noise is the program's own fill.
#pragma once

enum class FillKind {
    noise,    // turned by the orientation noise, left where their cells put them
    rows,     // straight rows one spacing apart
    contour,  // rows that follow the nearest outline, one spacing apart
    fan,      // columns of segmental arcs, stones along concentric arcs
};

struct FillPattern {
    FillKind kind = FillKind::noise;
    // Degrees counter-clockwise: the rows' direction (0 runs along the width), or
    // the turn of the fan's columns. Contour rows take it only where the picture
    // has no outline to follow.
    double angle = 0.0;
    // The fan's chord, the width of a column, in pixels; 0: fanStones spacings.
    double fanWidth = 0.0;
};

// The chord pavers use: about 30 stones of 5 cm, 1.4 to 1.7 m.
constexpr double fanStones = 30.0;
