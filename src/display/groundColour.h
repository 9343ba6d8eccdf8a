// The grey ground that both windows and every pavement file show around the
// picture and through the joints between the stones.
#pragma once

constexpr double groundGrey = 0.7;

// The same grey as an 8-bit channel, rounded as cairo paints it: 179 (0xb3).
constexpr int groundGreyByte = static_cast<int>(groundGrey * 65535.0 + 0.5) >> 8;
static_assert(groundGreyByte == 0xb3);
