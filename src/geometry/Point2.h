// Point2: a position in pixel units, origin at the bottom-left corner of the
// picture, y up. Pixel (col, row) covers (col, row)..(col + 1, row + 1).
// Also serves as a 2-vector, with the few vector operations the stages share.
// Point2d is the same in double, for the work that needs more than a float holds: an
// inset of a tenth of a pixel on coordinates in thousands, the moldes' millimetres and
// the pages they are drawn on, the fan's frame, Boost.Geometry's polygons.
#pragma once

#include <cmath>

struct Point2 {
    float x = 0.0f;
    float y = 0.0f;
};

inline Point2 operator+(Point2 a, Point2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline Point2 operator-(Point2 a, Point2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline Point2 operator*(float s, Point2 a) {
    return {s * a.x, s * a.y};
}
inline bool operator==(Point2 a, Point2 b) {
    return a.x == b.x && a.y == b.y;
}

// In float, as every stage that compares angles or lengths computes it.
inline float dot(Point2 a, Point2 b) {
    return a.x * b.x + a.y * b.y;
}
inline float length(Point2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Scales v to unit length in place and returns its former length; a zero vector
// stays as it is. The length is taken in double and rounded to float once.
inline float normalize2(Point2& v) {
    float squared =
        static_cast<float>(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y);
    float length = static_cast<float>(std::sqrt(static_cast<double>(squared)));
    if (length != 0.0f) {
        v.x /= length;
        v.y /= length;
    }
    return length;
}

// The cross product of two float vectors, in double: the products of floats are exact
// there, so only the difference rounds.
inline double cross(Point2 u, Point2 v) {
    return static_cast<double>(u.x) * v.y - static_cast<double>(u.y) * v.x;
}

struct Point2d {
    double x = 0.0;
    double y = 0.0;
};

inline Point2d toDouble(Point2 p) {
    return {p.x, p.y};
}

inline Point2d operator+(Point2d a, Point2d b) {
    return {a.x + b.x, a.y + b.y};
}
inline Point2d operator-(Point2d a, Point2d b) {
    return {a.x - b.x, a.y - b.y};
}
inline Point2d operator*(double s, Point2d a) {
    return {s * a.x, s * a.y};
}
inline double dot(Point2d a, Point2d b) {
    return a.x * b.x + a.y * b.y;
}
inline double cross(Point2d u, Point2d v) {
    return u.x * v.y - u.y * v.x;
}
inline double length(Point2d v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The program turns radians into degrees with pi rounded to 3.14159: the angles
// it gives stones and the corners it straightens depend on that exact value.
constexpr float roundedPi = 3.14159f;
inline float toDegrees(float radians) {
    return radians * 180.0f / roundedPi;
}
