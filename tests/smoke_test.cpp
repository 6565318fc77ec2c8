/*
 * Opens and closes port 1, expecting 1 and then 0.
 */
#include <gtest/gtest.h>
#include "Tessaline.h"
TEST(Smoke, OpenClose) { EXPECT_EQ(DRAW_Open(1), 1); EXPECT_EQ(DRAW_Close(1), 0); }
