// The grey ground that both windows and every pavement file show around the
// picture and through the joints between the stones.
#pragma once

constexpr double groundGrey = 0.7;

// A grey level from 0 to 1 as an 8-bit channel, rounded as cairo paints it.
constexpr int greyByte(double grey) {
    return static_cast<int>(grey * 65535.0 + 0.5) >> 8;
}
static_assert(greyByte(groundGrey) == 0xb3);
