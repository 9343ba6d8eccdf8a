// The stone look: how a PNG or a PDF of the pavement shows stone rather than flat
// colour. Each stone's tone drawn from the seed and its index alone, its corners
// rounded, a light rim toward the light and a shadow rim away from it, sand in the
// joints. Only the drawing changes: the polygons, their order and every table stay
// those of the flat look.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "geometry/Point2.h"
#include "layout/Pavement.h"
#include "output/roundCorner.h"

enum class LookKind { flat, stone };

// How the pictures of a pavement are drawn. The seed is the run's: the same seed,
// the same tones.
struct PavementLook {
    LookKind kind = LookKind::flat;
    uint32_t seed = 0;
};

// Red, green and blue from 0 to 1.
struct LookColour {
    double red = 0.0, green = 0.0, blue = 0.0;
};

// A filled outline of the stone look, drawn over the ones before it.
struct LookLayer {
    std::vector<RoundCorner> corners;
    LookColour colour;
};

// The look's choices for one pavement, made once before its stones are drawn.
struct StoneLook {
    const Pavement* pavement = nullptr;
    uint32_t seed = 0;
    LookColour sand;                  // the joints and the ground around the picture
    std::vector<LookColour> centres;  // each palette colour's tone before it varies
    double side = 0.0;  // the stones' mean side, the root of their mean area, in pixels
    // The least distance from the sand to a stone tone, its channels' differences added
    // (0 to 3): how the PNG's shading tells stone from joint.
    double sandGap = 0.0;
};

StoneLook makeStoneLook(const Pavement& pavement, uint32_t seed);

// How far a stone's tone lies from its colour's centre, in levels of 255, at most, on
// each channel; the centre lies as far from the colour itself, so that white and black
// can vary both ways.
constexpr double toneReach = 16.0;
// Of the reach, this much at most is a warmer or cooler tint, the rest lightness.
constexpr double tintLevels = 4.0;
// The joints' sand is chosen to give the tone every stone of a colour varies about at
// least this contrast (the WCAG ratio of relative luminances), where a sand tone can:
// no joint tone can where the palette's lightness leaves no gap between two colours, as
// with five colours from white to black.
constexpr double sandContrast = 1.6;
// The rims: the light one a share of the way to white, the shadow one this share of the
// tone, both this share of the stone's side wide; the corners rounded to a radius of a
// share of its side.
constexpr double lookHighlightShare = 0.3;
constexpr double lookShadowShare = 0.68;
constexpr double lookRimShare = 0.09;
constexpr double lookCornerShare = 0.22;

// The tone of stone `index`: its colour's centre, moved by a draw of the seed and the
// index alone.
LookColour stoneTone(const StoneLook& look, int32_t index);

// The WCAG contrast ratio of two colours, from 1 (alike) to 21 (black on white).
double contrastRatio(const LookColour& a, const LookColour& b);
// The sand that contrasts with every colour of the palette as the look draws them.
LookColour sandFor(std::span<const LookColour> centres);
// A palette colour's tone before it varies.
LookColour toneCentre(const StoneColour& colour);

// The stone's polygon with its corners rounded; false for a polygon without area.
bool roundedOutline(std::span<const Point2> corners, std::vector<RoundCorner>& rounded);

// The stone as the look draws it in layers, in order: the whole outline in the light rim's tone,
// the shadow rim, the face. False (nothing to draw) for a polygon without area.
using StoneLayers = std::array<LookLayer, 3>;
bool stoneLayers(const StoneLook& look, std::span<const Point2> corners, int32_t index,
                 StoneLayers& layers);
