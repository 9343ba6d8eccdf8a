// Point2: a position in pixel units, origin at the bottom-left corner of the
// picture, y up. Pixel (col, row) covers (col, row)..(col + 1, row + 1).
// Also serves as a 2-vector.
#pragma once

struct Point2 {
    float x = 0.0f;
    float y = 0.0f;
};

inline Point2 operator+(Point2 a, Point2 b) { return {a.x + b.x, a.y + b.y}; }
inline Point2 operator-(Point2 a, Point2 b) { return {a.x - b.x, a.y - b.y}; }
inline Point2 operator*(float s, Point2 a) { return {s * a.x, s * a.y}; }
inline bool operator==(Point2 a, Point2 b) { return a.x == b.x && a.y == b.y; }
