// The build itself: the library links and the basic records behave.
#include <gtest/gtest.h>

#include "layout/scatterStones.h"

TEST(StoneCount, FollowsTheArea) {
    EXPECT_EQ(stoneCountFor(512, 512, 4.0f), 4096);
    EXPECT_EQ(stoneCountFor(500, 300, 4.0f), 2343);
    EXPECT_EQ(stoneCountFor(8, 8, 4.0f), 1);
    EXPECT_EQ(stoneCountFor(4, 15, 4.0f), 0);
}
