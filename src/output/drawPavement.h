// The one walk over the stones that every picture of the pavement makes: the grey
// ground, then each stone's polygon in its colour, in index order, so that a later
// stone covers an earlier one the same way in the window and in every file. An
// output is a sink that receives them:
//   void ground(double grey);                                 // first, once
//   void stone(std::span<const Point2> corners, const StoneColour& colour);
// or, for a sink whose drawing depends on which stone it is (the stone look),
//   void stone(std::span<const Point2> corners, const StoneColour& colour, int32_t index);
#pragma once

#include <algorithm>
#include <optional>
#include <span>

#include "layout/Pavement.h"
#include "output/groundColour.h"

// Rows of the picture, in its own y (up): the part of it that one band of a PNG shows.
struct RowSpan {
    double low, high;
};

// The rows a polygon's corners span; it has at least one corner.
inline RowSpan rowsOf(std::span<const Point2> points) {
    auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                           [](Point2 a, Point2 b) { return a.y < b.y; });
    return {low->y, high->y};
}

// Whether a stone's polygon (three corners or more) reaches into the rows; nearby
// is the rows widened by the tallest stone: no corner of a stone lies farther than
// that from its first one, so a stone far from them is passed over at one glance,
// and a pixel's room either side keeps rounding out of the test.
inline bool reachesRows(std::span<const Point2> points, RowSpan rows, RowSpan nearby) {
    if (points[0].y < nearby.low || points[0].y > nearby.high) return false;
    const RowSpan stone = rowsOf(points);
    return stone.high >= rows.low && stone.low <= rows.high;
}

inline RowSpan aroundRows(const Pavement& pavement, RowSpan rows) {
    const double tallest = pavement.tallestStone;
    return RowSpan{rows.low - tallest - 1.0, rows.high + tallest + 1.0};
}

// One stone to the sink, with its index for a sink that asks for it.
template <typename Sink>
void drawStone(const Pavement& pavement, Sink& sink, std::span<const Point2> points, int32_t i) {
    if constexpr (requires { sink.stone(points, stoneColour(pavement, i), i); })
        sink.stone(points, stoneColour(pavement, i), i);
    else
        sink.stone(points, stoneColour(pavement, i));
}

// Draws the whole pavement, or with rows only the stones that reach into them.
template <typename Sink>
void drawPavement(const Pavement& pavement, Sink& sink,
                  std::optional<RowSpan> rows = std::nullopt) {
    sink.ground(groundGrey);
    const RowSpan nearby = rows ? aroundRows(pavement, *rows) : RowSpan{0.0, 0.0};
    for (int32_t i = 0; i < stoneCount(pavement); ++i) {
        std::span<const Point2> points = stonePolygon(pavement, i);
        if (points.size() < 3) continue;  // not a polygon: nothing to fill
        if (rows && !reachesRows(points, *rows, nearby)) continue;
        drawStone(pavement, sink, points, i);
    }
}

// The same drawing for a part of the pavement whose stones are listed already, in
// index order (those drawPavement with its rows would draw): a writer that draws
// many parts lists the stones of each once, rather than testing every stone for
// every part.
template <typename Sink>
void drawListedStones(const Pavement& pavement, Sink& sink, std::span<const int32_t> listed) {
    sink.ground(groundGrey);
    for (int32_t i : listed) drawStone(pavement, sink, stonePolygon(pavement, i), i);
}
