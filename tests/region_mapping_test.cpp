// Display-region mapping: enlarge and display regions, the view proportion,
// and the point mapping every layer draws through.
#include "LogCapture.h"
#include "RecordingDrawer.h"
#include "qelDataUnit.h"

#include <Tessaline.h>
#include <gtest/gtest.h>

#include <utility>

namespace {

const int kPort = 621;

// Selects which of the unit's two region flags a case sets. kBoth sets the two together to show
// which rule is used then.
enum Mode { kNone, kEnlarge, kDisplay, kBoth };

// One point sent through the mapping: region is the unit's rectangle, width and height the size of
// the drawing target, and out the expected result for in.
struct MapCase {
    const char *name;
    Mode mode;
    RECT region;
    int width, height;
    POINT in;
    POINT out;
};

// Turns a point into a pair, which gtest can compare and print. box below does the same for a
// rectangle, in the order left, top, right, bottom.
std::pair<int, int> xy(POINT p) { return {p.x, p.y}; }
std::array<int, 4> box(RECT r) { return {r.left, r.top, r.right, r.bottom}; }

TEST(RegionMapping, ConvertRegionPoints)
{
    // The display rule shrinks the target into the region: left + |x| * |right - left| / width, so
    // x 960 gives 100 + 960 * 960 / 1920 = 580. The enlarge rule spreads the region over the
    // target: (x - left) / (|right - left| / width), so 100 gives (100 - 480) / 0.5 = -760. The
    // fraction is cut after the corner is added: -10 + 1.5 = -8.5 gives -8. In the last case
    // 2000000 * 2000000 is reduced modulo 2^32 to 1385447424.
    const MapCase cases[] = {
        {"display: far corner", kDisplay, {100, 50, 1060, 590}, 1920, 1080, {1920, 1080}, {1060, 590}},
        {"display: origin", kDisplay, {100, 50, 1060, 590}, 1920, 1080, {0, 0}, {100, 50}},
        {"display: centre", kDisplay, {100, 50, 1060, 590}, 1920, 1080, {960, 540}, {580, 320}},
        {"display: reversed region keeps its extent", kDisplay, {1060, 590, 100, 50}, 1920, 1080, {960, 540},
         {1540, 860}},
        {"display: negative point by its magnitude", kDisplay, {100, 50, 1060, 590}, 1920, 1080, {-1920, -1080},
         {1060, 590}},
        {"display: truncation toward zero", kDisplay, {-10, -10, -7, -7}, 10, 10, {5, 5}, {-8, -8}},
        {"display: zero-size region collapses to its corner", kDisplay, {30, 40, 30, 40}, 100, 100, {77, 88},
         {30, 40}},
        {"enlarge: quarter to whole", kEnlarge, {0, 0, 960, 540}, 1920, 1080, {480, 270}, {960, 540}},
        {"enlarge: offset region", kEnlarge, {480, 270, 1440, 810}, 1920, 1080, {100, 100}, {-760, -340}},
        {"enlarge: reversed region", kEnlarge, {960, 540, 0, 0}, 1920, 1080, {480, 270}, {-960, -540}},
        {"enlarge: single precision, quotient first", kEnlarge, {0, 0, 3, 3}, 10, 10, {2, 2}, {6, 6}},
        {"enlarge: zero-width region leaves points", kEnlarge, {10, 0, 10, 540}, 1920, 1080, {5, 6}, {5, 6}},
        {"both: the enlarge rule wins", kBoth, {0, 0, 960, 540}, 1920, 1080, {480, 270}, {960, 540}},
        {"no mode: unchanged", kNone, {0, 0, 960, 540}, 1920, 1080, {480, 270}, {480, 270}},
        {"zero width: unchanged", kDisplay, {100, 50, 1060, 590}, 0, 1080, {480, 270}, {480, 270}},
        {"negative height: unchanged", kEnlarge, {0, 0, 960, 540}, 1920, -1, {480, 270}, {480, 270}},
        {"display: huge product wraps in 32 bits, no undefined value", kDisplay,
         {0, 0, 2000000, 10}, 1, 1, {2000000, 0}, {1385447424, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new unit for each case, so no flag or region carries over from the case before.
        CQELDataUnit unit;
        unit.m_rcQelRegion = c.region;
        unit.m_bEnlargeRegion = c.mode == kEnlarge || c.mode == kBoth;
        unit.m_bUseDisplayRegion = c.mode == kDisplay || c.mode == kBoth;
        // The second point is a guard. Under a display region with an offset corner, mapping it by
        // mistake would move it from 0,0 to that corner.
        POINT pts[2] = {c.in, {0, 0}};
        unit.convertRegionPoints(pts, 1, c.width, c.height);
        EXPECT_EQ(xy(pts[0]), xy(c.out));
        EXPECT_EQ(xy(pts[1]), xy(POINT{0, 0})) << "only count points are mapped";
    }
}

// No flag is set on this unit, yet the rectangle is mapped: the whole target becomes exactly the
// region. A width of 0 leaves the rectangle as it was, as it does for points.
TEST(RegionMapping, ConvertRegionRectUsesTheDisplayRuleWhateverTheFlags)
{
    CQELDataUnit unit;
    unit.m_rcQelRegion = {100, 50, 1060, 590};
    RECT rc = {0, 0, 1920, 1080};
    unit.convertRegionRect(&rc, 1920, 1080);
    EXPECT_EQ(box(rc), box(RECT{100, 50, 1060, 590}));
    RECT same = {1, 2, 3, 4};
    unit.convertRegionRect(&same, 0, 1080);
    EXPECT_EQ(box(same), box(RECT{1, 2, 3, 4}));
}

class Regions : public ::testing::Test {
protected:
    RecordedPort port{kPort};
    CQELDataUnit *unit() { return port.unit(); }
};

TEST_F(Regions, EnlargeRegion)
{
    const RECT rc = {0, 0, 960, 540};
    // The capture has to exist before the call whose line it is to hold.
    LogCapture cap;
    DRAW_SetQELEnlargeRegion(kPort, &rc, true);
    EXPECT_TRUE(cap.contains("SetQELEnlargeRegion, left:0, bottom:540, right:960, top:0\n"));
    EXPECT_TRUE(unit()->m_bEnlargeRegion);
    EXPECT_EQ(box(unit()->m_rcQelRegion), box(rc));
    DRAW_SetQELEnlargeRegion(kPort, nullptr, false);
    EXPECT_FALSE(unit()->m_bEnlargeRegion);
    EXPECT_EQ(box(unit()->m_rcQelRegion), box(rc)) << "disabling keeps the rectangle";
    DRAW_SetQELEnlargeRegion(kPort, nullptr, true);
    EXPECT_TRUE(unit()->m_bEnlargeRegion);
    EXPECT_EQ(box(unit()->m_rcQelRegion), box(rc)) << "a null rectangle leaves the region";
}

// The region is kept twice, in the unit and in its drawer, and each call must update both.
// Switching it off clears the two flags but keeps the two rectangles.
TEST_F(Regions, DisplayRegionReachesTheDrawer)
{
    const RECT rc = {100, 50, 1060, 590};
    LogCapture cap;
    DRAW_SetQELDisplayRegion(kPort, &rc, true);
    EXPECT_TRUE(cap.contains("SetQELDisplayRegion, left:100, bottom:590, right:1060, top:50\n"));
    EXPECT_TRUE(unit()->m_bUseDisplayRegion);
    ASSERT_NE(unit()->m_pDrawer, nullptr);
    EXPECT_TRUE(unit()->m_pDrawer->m_bDisplayRegion);
    EXPECT_EQ(box(unit()->m_pDrawer->m_rcDisplayRegion), box(rc));

    DRAW_SetQELDisplayRegion(kPort, &rc, false);
    EXPECT_FALSE(unit()->m_bUseDisplayRegion);
    EXPECT_FALSE(unit()->m_pDrawer->m_bDisplayRegion);
    EXPECT_EQ(box(unit()->m_pDrawer->m_rcDisplayRegion), box(rc));

    DRAW_SetQELRegionDrawEnable(kPort, true);
    EXPECT_TRUE(unit()->m_bRegionDrawEnable);
}

// Without a drawer the region setter still stores into the unit, and a null rectangle keeps the
// stored one. The proportion setter leaves its flag off.
TEST(RegionsNoDrawer, SettersWorkWithoutADrawer)
{
    RecordedPort port(622, false);
    const RECT rc = {1, 2, 3, 4};
    DRAW_SetQELDisplayRegion(622, &rc, true);
    DRAW_SetQELDisplayRegion(622, nullptr, false);
    EXPECT_EQ(box(port.unit()->m_rcQelRegion), box(rc));
    DRAW_SetViewProportion(622, 4, 3);
    EXPECT_FALSE(port.unit()->m_bViewProportion);
}

// view is the centred rectangle expected inside the window, and viewW and viewH are its width and
// height.
struct ProportionCase {
    int w, h;       // window
    int wp, hp;     // proportion
    RECT view;
    int viewW, viewH;
};

TEST_F(Regions, ViewProportion)
{
    // The largest rectangle of the wanted shape is centred in the window, with integer division
    // throughout. For 21:9 the height is 1920 * 9 / 21 = 822, the top (1080 - 822) / 2 = 129 and
    // the bottom 129 + 822 = 951. For 9:16 the width is 607 and the left edge 1313 / 2 = 656, so
    // the odd pixel is left over on the right.
    const ProportionCase cases[] = {
        {1920, 1080, 4, 3, {240, 0, 1680, 1080}, 1440, 1080},
        {1920, 1080, 21, 9, {0, 129, 1920, 951}, 1920, 822},
        {1920, 1080, 16, 9, {0, 0, 1920, 1080}, 1920, 1080},
        {1920, 1080, 9, 16, {656, 0, 1263, 1080}, 607, 1080},
        {7, 5, 1, 1, {1, 0, 6, 5}, 5, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " " << c.wp << ":" << c.hp);
        // The size must be set first, because the proportion is worked out from the window at the
        // time of the call.
        port.rec.setWindowSize(c.w, c.h);
        DRAW_SetViewProportion(kPort, c.wp, c.hp);
        EXPECT_TRUE(unit()->m_bViewProportion);
        EXPECT_EQ(box(unit()->m_rcViewProportion), box(c.view));
        EXPECT_EQ(unit()->m_nViewWidth, c.viewW);
        EXPECT_EQ(unit()->m_nViewHeight, c.viewH);
        EXPECT_FALSE(unit()->m_bUseDisplayRegion) << "a render-library port only stores the rectangle";
    }
}

TEST_F(Regions, ViewProportionOnGdiSetsTheDisplayRegion)
{
    // Drawer type 0 takes the GDI path, where the computed rectangle also becomes the display
    // region of the unit and its drawer.
    unit()->m_nDrawerType = 0;
    port.rec.setWindowSize(1920, 1080);
    DRAW_SetViewProportion(kPort, 4, 3);
    EXPECT_TRUE(unit()->m_bUseDisplayRegion);
    EXPECT_EQ(box(unit()->m_rcQelRegion), box(RECT{240, 0, 1680, 1080}));
    EXPECT_TRUE(unit()->m_pDrawer->m_bDisplayRegion);

    // A proportion below 1 only clears the flag: the display region stays.
    DRAW_SetViewProportion(kPort, 0, 9);
    EXPECT_FALSE(unit()->m_bViewProportion);
    EXPECT_TRUE(unit()->m_bUseDisplayRegion);
    EXPECT_EQ(box(unit()->m_rcQelRegion), box(RECT{240, 0, 1680, 1080}));
}

// A valid 4:3 proportion is set first so that there is a state to lose. A window with either side
// 0 then refuses 21:9 and must leave the flag and the 4:3 rectangle in place.
TEST_F(Regions, ViewProportionOnAZeroWindowChangesNothing)
{
    port.rec.setWindowSize(1920, 1080);
    DRAW_SetViewProportion(kPort, 4, 3);
    for (auto size : {std::pair<int, int>{0, 1080}, {1920, 0}}) {
        port.rec.setWindowSize(size.first, size.second);
        LogCapture cap;
        DRAW_SetViewProportion(kPort, 21, 9);
        EXPECT_TRUE(cap.contains("SetViewProportion failed. hwnd rect is zero.\n"));
        EXPECT_TRUE(unit()->m_bViewProportion);
        EXPECT_EQ(box(unit()->m_rcViewProportion), box(RECT{240, 0, 1680, 1080}));
    }
}

} // namespace
