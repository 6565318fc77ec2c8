// The render-library drawer behind the exported calls: a port draws on the
// host's Lumacore surface, styled texts land on it, and handles of the wrong
// kind or already destroyed reach the library without harm.
#include "LumacoreProbe.h"

#include <Tessaline.h>

#include <gtest/gtest.h>

namespace {

constexpr int kPort = 41;

ExtraStringInfo styled()
{
    ExtraStringInfo info = {};
    info.fontSize = 40;
    info.fontSizeMode = 8;
    info.sizeFactor = 1.0f;
    info.textColor[3] = 255;
    info.bgColor[0] = 255;
    info.bgColor[3] = 128;
    info.bBackground = 1;
    info.margin[0] = info.margin[1] = info.margin[2] = info.margin[3] = 6;
    return info;
}

}  // namespace

TEST(LcDrawerApi, StyledTextLandsOnTheFramesSurface)
{
    ASSERT_EQ(DRAW_Open(kPort), 1);
    LcTestSurface s(640, 360);
    EXPECT_EQ(DRAW_DrawByRenderHandle(kPort, s.handle(), 1), 0);
    const ExtraStringInfo info = styled();
    const POINT anchor = {50, 60};
    EXPECT_EQ(DRAW_ExtraString(kPort, "Tessaline \xe6\xa0\x87\xe7\xad\xbe", &info, &anchor, 0.0f), 0);
    RECT ink;
    ASSERT_TRUE(s.inkBox(&ink, 30));
    EXPECT_NEAR(ink.left, 50, 1);   // the box starts at the anchor
    EXPECT_NEAR(ink.top, 60, 1);
    EXPECT_TRUE(s.near(ink.left + 2, ink.top + 2, {255, 127, 127}, 6));  // the blended box
    EXPECT_GT(s.inkCount(ink.left, ink.top, ink.right, ink.bottom, 500), 30);  // dark glyphs
    EXPECT_EQ(DRAW_Close(kPort), 0);
}

TEST(LcDrawerApi, ForeignAndStaleHandlesDrawNothing)
{
    ASSERT_EQ(DRAW_Open(kPort), 1);
    int notASurface[64] = {};  // e.g. a device context of the other back end
    EXPECT_EQ(DRAW_DrawByRenderHandle(kPort, notASurface, 1), -1);  // its size reads 0 x 0
    LcHandle gone = LC_CreateSurface(320, 200);
    EXPECT_EQ(DRAW_DrawByRenderHandle(kPort, gone, 2), 0);
    LC_DestroySurface(gone);
    // Extra elements between frames use the last frame's handle, now destroyed.
    const ExtraStringInfo info = styled();
    const POINT anchor = {10, 10};
    EXPECT_EQ(DRAW_ExtraString(kPort, "late", &info, &anchor, 0.0f), 0);
    EXPECT_EQ(DRAW_Close(kPort), 0);
    for (int v : notASurface)
        EXPECT_EQ(v, 0);
}
