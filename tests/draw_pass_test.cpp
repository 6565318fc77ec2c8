// The per-frame draw pass: target attachment, sizing, clipping, the view
// region of GDI ports, the one-way switch to the GDI drawer and the frame
// record, seen through a recording drawer.
#include "LogCapture.h"
#include "MemoryWindow.h"
#include "RecordingDrawer.h"

#include "IDrawer/IDrawer.h"
#include "Tessaline.h"
#include "TessalineRecords.h"
#include "qelDataUnit.h"
#include "winlayer/host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <vector>

namespace {

// The tests compare this value only as it is recorded. It has to be non-null, because a null
// handle is refused with -1 before the drawer is given a device.
void *const kHandle = reinterpret_cast<void *>(0x1234);

// GoogleTest builds a new fixture for each test, so the port is opened afresh and the last frame,
// the stored size and the drawer type never carry over from one test to the next.
struct DrawPass : ::testing::Test {
    RecordedPort port{9101};
    CQELDataUnit *unit() { return port.unit(); }
};

// Both entry points end in the same refusal, so the message is counted twice. The missing
// setDrawDevice shows that the handle is checked before the drawer is touched. DRAW_Draw is given
// a window but no device context, and that must not trigger the switch to GDI.
TEST_F(DrawPass, NullHandleDrawsNothing)
{
    LogCapture cap;
    EXPECT_EQ(DRAW_DrawByRenderHandle(port.port(), nullptr, 5), -1);
    EXPECT_EQ(DRAW_Draw(port.port(), nullptr, reinterpret_cast<HWND>(kHandle), 5), -1);
    EXPECT_EQ(cap.count("pRenderHandle is NULL.\n"), 2u);
    EXPECT_EQ(port.rec.count("setDrawDevice"), 0u);
    EXPECT_EQ(unit()->m_nDrawerType, 1); // a window without a device does not switch
}

TEST_F(DrawPass, PassBracketsTheLayersAndRecordsTheFrame)
{
    port.rec.setWindowSize(640, 360);
    // Dropping what opening the port recorded makes ops.front() the first step of the pass itself.
    port.rec.clear();
    EXPECT_EQ(DRAW_DrawByRenderHandle(port.port(), kHandle, 42), 0);
    auto ops = port.rec.ops();
    // The size is asserted because ops[1] and ops.back() are read below; a shorter record would be
    // indexed out of range.
    ASSERT_GE(ops.size(), 3u);
    EXPECT_EQ(ops.front(), "setDrawDevice");
    EXPECT_EQ(ops[1], "getWindowRect");
    EXPECT_EQ(ops.back(), "restoreDrawer");
    EXPECT_EQ(port.rec.calls("setDrawDevice")[0].handles[0], kHandle);
    EXPECT_EQ(unit()->m_nLastDrawFrame, 42u);
    EXPECT_EQ(unit()->m_nWindowWidth, 640);
    EXPECT_EQ(unit()->m_nWindowHeight, 360);
    EXPECT_EQ(unit()->m_nDrawerType, 1); // a render handle never switches

    // Frame 0 is a frame like any other for the record.
    EXPECT_EQ(DRAW_DrawByRenderHandle(port.port(), kHandle, 0), 0);
    // The record held 42 before this call, so reading 0 here proves that frame 0 was written and
    // not taken for "no frame".
    EXPECT_EQ(unit()->m_nLastDrawFrame, 0u);
}

TEST_F(DrawPass, EmptyTargetIsRefusedAndKeepsTheLastFrame)
{
    port.rec.setWindowSize(320, 200);
    // A successful pass first leaves 7 in the record. The refused passes below use 8, so a record
    // written too early would show up as 8.
    ASSERT_EQ(DRAW_DrawByRenderHandle(port.port(), kHandle, 7), 0);
    // One zero side is enough to make the target empty, so width and height are tried separately
    // and then together.
    const struct {
        int w, h;
    } empty[] = {{0, 200}, {320, 0}, {0, 0}};
    for (const auto &c : empty) {
        port.rec.setWindowSize(c.w, c.h);
        // The successful pass above has already recorded a restoreDrawer. Without clearing, the
        // count of 0 below could not hold.
        port.rec.clear();
        LogCapture cap;
        EXPECT_EQ(DRAW_DrawByRenderHandle(port.port(), kHandle, 8), -1) << c.w << "x" << c.h;
        EXPECT_TRUE(cap.contains("CQELDataUnit::draw error! getWindowRect failed!\n"));
        EXPECT_EQ(port.rec.count("restoreDrawer"), 0u); // the pass is not ended
        EXPECT_EQ(unit()->m_nLastDrawFrame, 7u);
    }
    port.rec.setWindowSize(320, 200);
    // A refused target leaves nothing behind that blocks the port: the next pass with a real size
    // succeeds and moves the record from 7 to 9.
    EXPECT_EQ(DRAW_DrawByRenderHandle(port.port(), kHandle, 9), 0);
    EXPECT_EQ(unit()->m_nLastDrawFrame, 9u);
}

TEST_F(DrawPass, SizeChangedFlagFollowsTheTarget)
{
    // The flag compares the target with the size of the pass before. The first 800x600 is new to
    // the unit and gives 1, its repeat gives 0, 800x450 changes the height alone, 1024x450 the
    // width alone, and the last repeat clears the flag again.
    const struct {
        int w, h;
        uint8_t changed;
    } steps[] = {{800, 600, 1}, {800, 600, 0}, {800, 450, 1}, {1024, 450, 1}, {1024, 450, 0}};
    for (const auto &s : steps) {
        port.rec.setWindowSize(s.w, s.h);
        ASSERT_EQ(DRAW_DrawByRenderHandle(port.port(), kHandle, 1), 0);
        EXPECT_EQ(unit()->m_bSizeChanged, s.changed) << s.w << "x" << s.h;
    }
}

// The clip is passed as x, y, width and height. The region 100, 50, 1060, 590 becomes 100, 50,
// 960, 540, since 1060 - 100 = 960 and 590 - 50 = 540. With the corners swapped, x and y are still
// left and top as given, here 1060 and 590, while the extents stay positive.
TEST_F(DrawPass, ClipsToTheDisplayRegionOnlyWhenBothAreOn)
{
    port.rec.setWindowSize(1920, 1080);
    const struct {
        RECT region;
        bool display, drawEnable;
        bool clipped;
        int x, y, w, h;
    } cases[] = {
        {{100, 50, 1060, 590}, true, true, true, 100, 50, 960, 540},
        {{1060, 590, 100, 50}, true, true, true, 1060, 590, 960, 540}, // right < left: the width is left - right
        {{100, 50, 1060, 590}, true, false, false, 0, 0, 0, 0},
        {{100, 50, 1060, 590}, false, true, false, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        DRAW_SetQELDisplayRegion(port.port(), &c.region, true);
        // A null region changes the flag alone and keeps the rectangle stored by the call above,
        // so the display switch can be varied without losing the region.
        DRAW_SetQELDisplayRegion(port.port(), nullptr, c.display);
        DRAW_SetQELRegionDrawEnable(port.port(), c.drawEnable);
        port.rec.clear();
        ASSERT_EQ(DRAW_DrawByRenderHandle(port.port(), kHandle, 1), 0);
        auto clips = port.rec.calls("setClipRect");
        // This must be an assertion, because clips[0] is read next and does not exist when no clip
        // was recorded.
        ASSERT_EQ(clips.size(), c.clipped ? 1u : 0u);
        if (c.clipped) {
            EXPECT_EQ(clips[0].ints, (std::vector<long long>{c.x, c.y, c.w, c.h}));
        }
    }
}

TEST_F(DrawPass, GdiPortGetsItsViewRegionBackEveryFrame)
{
    port.rec.setWindowSize(1920, 1080);
    ASSERT_EQ(DRAW_DrawByRenderHandle(port.port(), kHandle, 1), 0); // the drawer knows its size
    DRAW_SetViewProportion(port.port(), 4, 3);
    // On a render-library port the rectangle is only stored.
    ASSERT_EQ(DRAW_DrawByRenderHandle(port.port(), kHandle, 2), 0);
    EXPECT_FALSE(unit()->m_pDrawer->m_bDisplayRegion);

    // A GDI port (the recorder stands in for its drawer) applies it.
    unit()->m_nDrawerType = 0;
    ASSERT_EQ(DRAW_DrawByRenderHandle(port.port(), kHandle, 3), 0);
    EXPECT_TRUE(unit()->m_pDrawer->m_bDisplayRegion);
    const RECT &rc = unit()->m_pDrawer->m_rcDisplayRegion;
    // 4:3 at the full height of 1080 is 1440 wide. The remaining 480 of 1920 is split evenly, so
    // the region runs from 240 to 1680.
    EXPECT_EQ((std::vector<LONG>{rc.left, rc.top, rc.right, rc.bottom}), (std::vector<LONG>{240, 0, 1680, 1080}));
}

TEST(DrawPassDrawer, PortWithoutDrawerDrawsNothing)
{
    RecordedPort port(9102, false);
    ASSERT_TRUE(port.opened());
    LogCapture cap;
    EXPECT_EQ(DRAW_DrawByRenderHandle(port.port(), kHandle, 3), -1);
    EXPECT_TRUE(cap.contains("CQELDataUnit::draw error! no drawer!\n"));
    // Frame 3 was refused, so the record still holds its initial 0.
    EXPECT_EQ(port.unit()->m_nLastDrawFrame, 0u);
}

TEST(DrawPassSwitch, FirstWindowSwitchesToGdiOnceAndKeepsTheSlots)
{
    RecordedPort port(9103);
    ASSERT_TRUE(port.opened());
    MemoryWindow win(320, 240);
    ASSERT_TRUE(win.dc);
    // These three values differ from what the slots hold after opening, so finding them after the
    // switch proves that they were kept and not set up again as defaults.
    DRAW_SetPen(port.port(), 3, 0, 3, RGB(10, 20, 30));
    DRAW_SetEnable(port.port(), 9, 1);
    DRAW_SetLifeCount(port.port(), 2, 17);
    const size_t penSlots = port.rec.livePens();
    ASSERT_GT(penSlots, 0u);

    // A device context without a window is drawn on by the current drawer.
    port.rec.setWindowSize(320, 240);
    EXPECT_EQ(DRAW_Draw(port.port(), win.dc, nullptr, 1), 0);
    EXPECT_EQ(port.unit()->m_nDrawerType, 1);

    LogCapture cap;
    // The result is left unchecked because the GDI drawer may not come up. The branch on m_pDrawer
    // below covers both outcomes, while the type must be 0 in either case.
    DRAW_Draw(port.port(), win.dc, win.wnd, 2);
    EXPECT_EQ(port.unit()->m_nDrawerType, 0);
    EXPECT_EQ(port.rec.count("destroy"), 1u); // the old drawer went
    EXPECT_EQ(port.rec.livePens(), 0u);       // after every pen it made
    // The recorder counts wrong uses of its pens, so 0 here together with no live pens means that
    // they were given back before the drawer was destroyed.
    EXPECT_EQ(port.rec.misuseCount(), 0);
    CQELDataUnit *u = port.unit();
    EXPECT_EQ(u->m_elementSlots[3].colour, RGB(10, 20, 30));
    EXPECT_EQ(u->m_elementSlots[9].enable, 1);
    EXPECT_EQ(u->m_elementSlots[2].lifeCount, 17);
    if (u->m_pDrawer) { // the GDI drawer made the pens anew
        EXPECT_NE(u->m_elementSlots[3].pen, nullptr);
        EXPECT_EQ(u->m_nLastDrawFrame, 2u);
    }

    // One more window and then a render handle: neither may log the switch again nor bring back
    // type 1.
    DRAW_Draw(port.port(), win.dc, win.wnd, 3);
    DRAW_DrawByRenderHandle(port.port(), kHandle, 4);
    EXPECT_EQ(cap.count("[CQELDataUnit::draw] switch drawer to GDI\n"), 1u);
    EXPECT_EQ(port.unit()->m_nDrawerType, 0); // never back
    EXPECT_TRUE(cap.contains("[CQELDataUnit::draw] DrawerType is GDI\n"));
}

} // namespace

namespace {

// Drawing while rules arrive and pens change on other threads: the pass
// must neither race with the stores nor draw with a deleted pen.
TEST(DrawPassThreads, DrawWhileRulesAndPensChange)
{
    RecordedPort port(9104);
    ASSERT_TRUE(port.opened());
    port.rec.setWindowSize(640, 360);
    const int p = port.port();

    // The header does not own the rules: pRule points into the caller's vector, which must stay
    // alive and unchanged until DRAW_InputRuleData returns. The assign call zeroes the records
    // first, so fields not set here are 0. Directions cycle through -1, 0 and 1.
    auto makeRules = [](int n, std::vector<QelWebRule> &records, QelWebRuleArray &header) {
        records.assign(static_cast<size_t>(n), QelWebRule{});
        for (int i = 0; i < n; ++i) {
            QelWebRule &r = records[static_cast<size_t>(i)];
            r.nStructSize = sizeof r;
            r.nRuleType = i % 2 ? 3 : 2;
            r.bEnable = 1;
            r.nDirection = i % 3 - 1;
            std::snprintf(r.sRuleName, sizeof r.sRuleName, "rule %d", i);
            r.nDetectLinePointNum = 2;
            r.detectLine[0] = {100 * i, 200};
            r.detectLine[1] = {100 * i + 500, 900};
            r.nRuleRegionNum = 1;
            r.ruleRegions[0].nPointNum = 3;
            r.ruleRegions[0].points[0] = {10, 10};
            r.ruleRegions[0].points[1] = {4000, 10};
            r.ruleRegions[0].points[2] = {4000, 3000};
        }
        header = QelWebRuleArray{};
        header.nRuleCnt = n;
        header.pRule = records.data();
    };

    std::thread drawer([&] {
        for (int frame = 1; frame <= 200; ++frame)
            DRAW_DrawByRenderHandle(p, kHandle, frame);
    });
    std::thread input([&] {
        std::vector<QelWebRule> records;
        QelWebRuleArray header;
        for (int round = 0; round < 100; ++round) {
            // The count runs from 1 to 8 and then falls back to 1, so the drawing thread meets
            // both growing and shrinking rule lists.
            makeRules(1 + round % 8, records, header);
            DRAW_InputRuleData(p, 0, &header, sizeof header);
        }
    });
    std::thread setters([&] {
        for (int round = 0; round < 200; ++round) {
            // The types alternate between 2 and 3, the same two types that makeRules gives its
            // rules, so the pens being replaced belong to what is being drawn.
            DRAW_SetPen(p, round % 2 ? 3 : 2, 0, 2, RGB(round, 0, 255 - round));
            const RuleColor colours[] = {{2, RGB(0, round, 0)}, {3, RGB(round, round, 0)}};
            DRAW_SetRuleColor(p, colours, 2);
        }
    });
    drawer.join();
    input.join();
    setters.join();
    DRAW_DrawByRenderHandle(p, kHandle, 201); // rules are stored whatever the interleaving was
    // Read after all three joins, so no thread is still adding to the record.
    EXPECT_EQ(port.rec.misuseCount(), 0);
    EXPECT_GT(port.rec.count("drawPolyline"), 0u);
}

} // namespace
