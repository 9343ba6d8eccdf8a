// The rows of a fill: for any point of an open area, the nearest row line or arc of
// the pattern and which way it runs there. The relaxation sets each open-area stone
// onto its row, as it sets a stone near an outline at its distance from the outline.
#pragma once

#include "geometry/Point2.h"
#include "image/Image.h"
#include "layout/fillOutlineMap.h"
#include "layout/fillPattern.h"

// Where a stone goes to lie on its row.
struct RowPlacement {
    Point2 move{};       // from the stone's centre onto the row
    Point2 across{};     // the unit normal of the row there (either way)
    float angle = 0.0f;  // the row's direction there, degrees counter-clockwise
};

// The segmental arcs of a fan, in the frame of its columns: u across the columns, v
// along them, the arcs bulging toward growing v.
struct FanArcs {
    double chord = 0.0;   // a column's width, each arc's chord
    double rise = 0.0;    // an arc's height over its chord, a fifth of it
    double radius = 0.0;  // of the arc through both ends of the chord and its crown
    double period = 0.0;  // from one arc of a column to the next, along the column
};
// The arcs of a chord: the rise a fifth of the chord, so that the arcs of
// neighbouring columns meet at about right angles; a new arc every rise.
FanArcs fanArcs(double chord);

// How closely a contour row follows the outline: by the exact outline map, or by the
// edge distance field, which is cheaper and good enough while the stones are still
// finding their rows.
enum class Precision { fine, rough };

class FillGuide {
public:
    // Makes once what the pattern needs: the outlines' map, the fan's arcs.
    FillGuide(const FillPattern& pattern, const FloatImage& field, float spacing);

    // For a stone centred at `centre`.
    RowPlacement place(Point2 centre) const;
    // The same for a stone d from an outline, g the unit direction away from it, that
    // must stay beyond the band of the outline's own row (a spacing wide): when its
    // nearest row lies in the band, the next row out.
    RowPlacement placeBeyond(Point2 centre, float d, Point2 g,
                             Precision precision = Precision::fine) const;

    const FanArcs& fan() const { return fan_; }
    // The picture's outlines, which contour rows follow and every fill turns the
    // stones along outlines by.
    const OutlineMap& outlines() const { return outlines_; }

private:
    RowPlacement straightRow(Point2 centre) const;
    RowPlacement contourRow(const OutlineReading& at) const;
    RowPlacement fanRow(Point2 centre) const;

    FillKind kind_;
    double spacing_;
    // The pattern's frame: along the rows (across the fan's columns), and across them.
    double cosTurn_, sinTurn_;
    double turnDegrees_;
    OutlineMap outlines_;
    FanArcs fan_;
};
