// The host's extra elements: what reaches the extra drawer and the port's
// drawer (through recorders), the pen cache, the view mapping, and the
// pixels on both back ends, on the target of the last frame and on a
// target the host has since destroyed.
#include "HostInputs.h"
#include "LogCapture.h"
#include "LumacoreProbe.h"
#include "MemoryWindow.h"
#include "RecordingDrawer.h"

#include "ExtraDrawer.h"
#include "IDrawer/GDIDrawer.h"
#include "IDrawer/IDrawer.h"
#include "Tessaline.h"
#include "qelData.h"
#include "qelDataUnit.h"
#include "winlayer/host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

void *const kHandle = reinterpret_cast<void *>(0x5678);

// A port whose drawer and extra drawer both record. The extra drawer is
// made anew with the given back-end type so that both looks can be seen.
struct ExtraPort {
    // extra is declared after port and is therefore destroyed before it. The destructor closes the
    // port by hand so that its drawers let go of their pens while the recorder still exists.
    RecordedPort port;
    RecordingDrawer extra;

    explicit ExtraPort(int number, uint32_t extraType = 1) : port(number) { useExtraType(extraType); }
    ~ExtraPort() { port.close(); } // before the extra recorder goes

    // Replaces the unit's extra drawer with one of the given type: 0 for the GDI look, 1 for the
    // render library's. The new drawer gets a proxy and the recorder stays with the test, so calls
    // and pens can still be read after the drawer is deleted.
    void useExtraType(uint32_t type)
    {
        CQELDataUnit *u = port.unit();
        delete u->m_pExtraDrawer;
        u->m_pExtraDrawer = new CExtraDrawer(extra.newProxy(), type);
    }
    int p() const { return port.port(); }
    CQELDataUnit *unit() { return port.unit(); }
};

TEST(ExtraElements, PolylineCountsOutsideOneToThirtyTwoDrawNothing)
{
    ExtraPort ep(9701);
    // The table tests both edges of the accepted range: 1 and 32 are drawn, 0 and 33 are not. A
    // single point still counts as a polyline.
    const struct {
        int count;
        bool drawn;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {2, true}, {32, true}, {33, false}};
    // The array is longer than the largest count in the table, so even a drawn 33 would read
    // within it.
    POINT pts[40];
    for (int i = 0; i < 40; ++i)
        pts[i] = {i * 10, i * 5};
    for (const auto &c : cases) {
        ep.extra.clear();
        DRAW_ExtraPolyLine(ep.p(), pts, c.count, RGB(1, 2, 3), 4);
        auto lines = ep.extra.calls("drawPolyline");
        ASSERT_EQ(lines.size(), c.drawn ? 1u : 0u) << c.count;
        if (!c.drawn)
            continue;
        ASSERT_EQ(lines[0].points.size(), size_t(c.count));
        EXPECT_EQ(lines[0].points.back(), std::make_pair(int(pts[c.count - 1].x), int(pts[c.count - 1].y)));
        // The pen left selected must carry the width and colour of this very call.
        const auto *pen = ep.extra.pen(ep.extra.selectedPen());
        ASSERT_NE(pen, nullptr);
        EXPECT_EQ(pen->width, 4);
        EXPECT_EQ(pen->colour, RGB(1, 2, 3));
    }
    ep.extra.clear();
    // A null array draws nothing even though its count is in range.
    DRAW_ExtraPolyLine(ep.p(), nullptr, 3, RGB(1, 2, 3), 4);
    EXPECT_EQ(ep.extra.count("drawPolyline"), 0u);
}

TEST(ExtraElements, TextIsCutAndHandedWithTheHostsLayout)
{
    ExtraPort ep(9702, 0);
    POINT pts[4] = {{10, 20}, {300, 20}, {300, 200}, {10, 200}};
    const std::string longText(2000, 'x');
    LogCapture cap;
    DRAW_ExtraText(ep.p(), longText.c_str(), pts, RGB(9, 8, 7), 24, 16, 12, false);
    DRAW_ExtraText(ep.p(), "boxed", pts, RGB(9, 8, 7), 24, 4, 0, true);
    auto texts = ep.extra.calls("drawString");
    ASSERT_EQ(texts.size(), 2u);
    // Of 2000 characters 1023 reach the drawer.
    EXPECT_EQ(texts[0].text, std::string(1023, 'x'));
    // The first number is 2 without the rectangle and 4 with it, in step with the four points
    // recorded for the boxed text. The others are the call's font size, alignment, next argument
    // and rectangle flag, in the order they were given.
    EXPECT_EQ(texts[0].ints, (std::vector<long long>{2, 24, 16, 12, 0}));
    EXPECT_EQ(texts[0].colours[0], RGB(9, 8, 7));
    EXPECT_EQ(texts[1].ints, (std::vector<long long>{4, 24, 4, 0, 1}));
    EXPECT_EQ(texts[1].points.size(), 4u);
    // RGB puts red in the lowest byte, so RGB(9, 8, 7) is 0x070809, and it is logged without the
    // leading zero.
    EXPECT_TRUE(cap.contains("Extra draw Text:boxed, color:0x70809, fontSize:24, alignMode:4, bDrawRect:1\n"));
    // Set up, drawn, given back: the drawer's own restore and the unit's.
    auto ops = ep.extra.ops();
    EXPECT_EQ(ops.front(), "setupDrawer");
    EXPECT_EQ(ep.extra.count("restoreDrawer"), 4u);
    // The GDI look selects the width-3 pen of the text colour, made once.
    EXPECT_EQ(ep.extra.count("createPen"), 1u);
    EXPECT_EQ(ep.extra.pens()[0].width, 3);

    // Without a text or without points nothing is drawn, so the count stays at the two strings
    // from above.
    DRAW_ExtraText(ep.p(), nullptr, pts, 0, 24, 0, 0, false);
    DRAW_ExtraText(ep.p(), "no points", nullptr, 0, 24, 0, 0, false);
    EXPECT_EQ(ep.extra.count("drawString"), 2u);
}

// A pen is found again by width and colour together. The ellipse call has no width argument and
// uses 3, so a rectangle of width 3 in the same colour shares its pen while one of width 5 needs a
// new one.
TEST(ExtraElements, PensAreCachedByWidthAndColour)
{
    ExtraPort ep(9703, 0);
    RECT rc = {10, 10, 50, 50};
    DRAW_ExtraEllipse(ep.p(), &rc, RGB(255, 0, 0));
    DRAW_ExtraEllipse(ep.p(), &rc, RGB(255, 0, 0));
    EXPECT_EQ(ep.extra.count("createPen"), 1u);
    DRAW_ExtraEllipse(ep.p(), &rc, RGB(0, 255, 0));
    EXPECT_EQ(ep.extra.count("createPen"), 2u);
    DRAW_ExtraRectangle(ep.p(), &rc, RGB(0, 255, 0), 3); // the ellipse's pen again
    DRAW_ExtraRectangle(ep.p(), &rc, RGB(0, 255, 0), 5);
    EXPECT_EQ(ep.extra.count("createPen"), 3u);
    EXPECT_EQ(ep.unit()->m_pExtraDrawer->penCount(), 3u);

    // A pen the drawer could not make is not reused: the next call tries again.
    ep.extra.setFailPens(true);
    DRAW_ExtraRectangle(ep.p(), &rc, RGB(1, 1, 1), 1);
    ep.extra.setFailPens(false);
    DRAW_ExtraRectangle(ep.p(), &rc, RGB(1, 1, 1), 1);
    // Three pens were made before. The failed attempt and the retry are both recorded, which makes
    // five.
    EXPECT_EQ(ep.extra.count("createPen"), 5u);

    // Closing the port deletes every cached pen, once.
    ep.port.close();
    EXPECT_EQ(ep.extra.livePens(), 0u);
    EXPECT_EQ(ep.extra.misuseCount(), 0);
}

TEST(ExtraElements, EllipseLookByBackEndAndElementInfo)
{
    // Read as a COLORREF this is red 86, green 52, blue 18, far from the ellipse's 200, 100, 50,
    // so the brush check below can tell which colour was used.
    const uint32_t fill = 0x123456;
    struct Case {
        const char *name;
        uint32_t type;
        bool info;
        const uint32_t *fillPtr;
        std::vector<std::string> ops; // after the pen is selected
    };
    // With a fill on GDI the order matters: the null brush is selected before deleteBrush, because
    // a GDI brush must not be deleted while it is still selected into a device context.
    const Case cases[] = {
        {"render library", 1, false, nullptr, {"drawEllipse"}},
        {"gdi without info", 0, false, nullptr, {"drawEllipseOutline"}},
        {"gdi, info without fill", 0, true, nullptr, {"drawEllipseOutline"}},
        {"gdi, info with fill", 0, true, &fill,
         {"createSolidBrush", "drawEllipse", "selectNullBrush", "deleteBrush"}},
    };
    for (const Case &c : cases) {
        // Each case opens its own port, so the pen cache starts empty and the recorded calls begin
        // with createPen and selectPen.
        ExtraPort ep(9704, c.type);
        if (c.info) {
            ExtraElementInfo info;
            std::memset(&info, 0, sizeof info);
            info.fillColor = c.fillPtr;
            DRAW_SetExtraElementInfo(ep.p(), &info);
        }
        ep.extra.clear();
        RECT rc = {5, 6, 70, 80};
        DRAW_ExtraEllipse(ep.p(), &rc, RGB(200, 100, 50));
        auto ops = ep.extra.ops();
        // Guards the begin() + 2 below, which needs at least two recorded calls.
        ASSERT_GE(ops.size(), 2u) << c.name;
        EXPECT_EQ(std::vector<std::string>(ops.begin() + 2, ops.end()), c.ops) << c.name; // createPen, selectPen
        if (c.type == 1) {
            // The render library is given the fill with the call: a leading 1, the three colour
            // parts and 255. The filled GDI case passes zeros here because its brush does the
            // filling.
            EXPECT_EQ(ep.extra.calls("drawEllipse")[0].ints, (std::vector<long long>{1, 200, 100, 50, 255}));
        }
        if (c.fillPtr) {
            // Filled in the ellipse's own colour, not the info's.
            EXPECT_EQ(ep.extra.calls("createSolidBrush")[0].ints, (std::vector<long long>{200, 100, 50}));
            EXPECT_EQ(ep.extra.calls("drawEllipse")[0].ints, (std::vector<long long>{0, 0, 0, 0, 0}));
        }
        auto shapes = ep.extra.calls(c.type == 1 || c.fillPtr ? "drawEllipse" : "drawEllipseOutline");
        EXPECT_EQ(shapes[0].rects[0], (std::array<int, 4>{5, 6, 70, 80})) << c.name;
        EXPECT_EQ(ep.extra.misuseCount(), 0);
    }
}

TEST(ExtraElements, MissingDrawersDoNothing)
{
    ExtraPort ep(9705);
    CQELDataUnit *u = ep.unit();
    delete u->m_pExtraDrawer;
    // First stage: the extra drawer exists but has no drawer inside. Each of the four element
    // calls has to log the error once and return.
    u->m_pExtraDrawer = new CExtraDrawer(nullptr, 1);
    POINT pts[2] = {{0, 0}, {10, 10}};
    RECT rc = {0, 0, 10, 10};
    LogCapture cap;
    DRAW_ExtraPolyLine(ep.p(), pts, 2, 0, 1);
    DRAW_ExtraText(ep.p(), "t", pts, 0, 12, 0, 0, false);
    DRAW_ExtraEllipse(ep.p(), &rc, 0);
    DRAW_ExtraRectangle(ep.p(), &rc, 0, 1);
    EXPECT_EQ(cap.count("ExtraDrawer initial error: m_ExDrawer:0x0 \n"), 4u);

    delete u->m_pExtraDrawer;
    // Second stage: the unit has no extra drawer at all. Elements and element info, null info
    // included, must pass without effect.
    u->m_pExtraDrawer = nullptr;
    ExtraElementInfo info = {};
    DRAW_SetExtraElementInfo(ep.p(), &info);
    DRAW_ExtraPolyLine(ep.p(), pts, 2, 0, 1);
    DRAW_SetExtraElementInfo(ep.p(), nullptr);

    // Without the port's drawer bitmaps, measures and font paths do nothing.
    u->releasePens();
    delete u->m_pDrawer;
    u->m_pDrawer = nullptr;
    // The sizes start at -1, a value no measurement gives, so an untouched output can be
    // recognised.
    float w = -1, h = -1;
    DRAW_ExtraGetTextWidthHeight(ep.p(), "abc", 10, &w, &h);
    EXPECT_EQ(w, -1.0f);
    DRAW_ExtraSetFontFilePath(ep.p(), "/tmp/none.ttf");
    EXPECT_EQ(u->m_pFontFilePath, nullptr);
}

// 1920 x 1080 with a 4:3 view: the video lies in {240, 0, 1680, 1080}.
struct ExtraView : ::testing::Test {
    ExtraPort ep{9706, 0};
    void SetUp() override
    {
        ep.port.rec.setWindowSize(1920, 1080);
        ep.unit()->m_nDrawerType = 0; // a GDI port applies the view region (the recorder stands in)
        // At full height 1080 a 4:3 view is 1440 wide, which leaves (1920 - 1440) / 2 = 240 on
        // either side.
        DRAW_SetViewProportion(ep.p(), 4, 3);
        // One frame is drawn with the view in place, and both recorders are then cleared so that
        // the tests see the calls of their own elements.
        ASSERT_EQ(DRAW_DrawByRenderHandle(ep.p(), kHandle, 1), 0);
        ep.extra.clear();
        ep.port.rec.clear();
    }
};

// These three calls write the mapped coordinates back into the caller's array, where x becomes 240
// + x * 1440 / 1920 and y stays as it is. A host that passes the same array again passes points
// that are already mapped.
TEST_F(ExtraView, TextEllipseAndPolylineMapTheHostsArray)
{
    POINT text[2] = {{0, 0}, {1920, 1080}};
    DRAW_ExtraText(ep.p(), "t", text, 0, 12, 0, 0, false);
    EXPECT_EQ(text[0].x, 240);
    EXPECT_EQ(text[1].x, 1680);
    EXPECT_EQ(text[1].y, 1080);
    EXPECT_EQ(ep.extra.calls("drawString")[0].points[0], std::make_pair(240, 0));

    RECT rc = {0, 0, 960, 540};
    DRAW_ExtraEllipse(ep.p(), &rc, 0);
    // The right edge 960 is the middle of the window and maps to itself: 240 + 960 * 0.75 = 960.
    EXPECT_EQ((std::vector<LONG>{rc.left, rc.top, rc.right, rc.bottom}), (std::vector<LONG>{240, 0, 960, 540}));

    POINT line[2] = {{1920, 0}, {0, 540}};
    DRAW_ExtraPolyLine(ep.p(), line, 2, 0, 1);
    EXPECT_EQ(line[0].x, 1680);
    EXPECT_EQ(line[1].x, 240);
}

// Rectangles and bitmaps are taken as const, so the mapping works on a copy and the host may use
// its rectangle again.
TEST_F(ExtraView, RectangleAndBitmapMapACopy)
{
    const RECT rc = {0, 0, 1920, 1080};
    DRAW_ExtraRectangle(ep.p(), &rc, RGB(1, 2, 3), 2);
    EXPECT_EQ((std::vector<LONG>{rc.left, rc.top, rc.right, rc.bottom}), (std::vector<LONG>{0, 0, 1920, 1080}));
    auto lines = ep.extra.calls("drawPolyline");
    ASSERT_EQ(lines.size(), 1u);
    // The outline is one polyline of five points, down the left side first and closed by repeating
    // the top left corner.
    EXPECT_EQ(lines[0].points, (std::vector<std::pair<int, int>>{
                                   {240, 0}, {240, 1080}, {1680, 1080}, {1680, 0}, {240, 0}}));

    const uint8_t bits[64] = {'B', 'M'};
    DRAW_ExtraBitmap(ep.p(), bits, 4, 4, &rc, true);
    auto maps = ep.port.rec.calls("drawBitmap");
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0].ints, (std::vector<long long>{4, 4, 1, 1})); // GDI: a BMP file, transparency as asked
    EXPECT_EQ(maps[0].rects[0], (std::array<int, 4>{240, 0, 1680, 1080}));
    EXPECT_EQ(maps[0].handles[0], bits);
    EXPECT_EQ(rc.left, 0);
}

TEST_F(ExtraView, MeasuresAreGivenInFullWindowUnits)
{
    // The recorder measures code points x size / 2 by size.
    float w = 0, h = 0;
    DRAW_ExtraGetTextWidthHeight(ep.p(), "abcd", 20, &w, &h);
    // Four characters at size 20 measure 40 by 20 inside the view. Scaled from the 1440 wide view
    // to the 1920 wide window, the width becomes about 53.3 and the height stays 20.
    EXPECT_FLOAT_EQ(w, 1920.0f * 40.0f / 1440.0f); // the view is as high as the window
    EXPECT_FLOAT_EQ(h, 20.0f);
    EXPECT_EQ(ep.port.rec.calls("getTextWidthHeightW")[0].text, "abcd");

    // The new proportion acts on the next measure without another frame. 1920 * 9 / 21 is 822.86,
    // cut to 822, so now the height is scaled and the width is not.
    DRAW_SetViewProportion(ep.p(), 21, 9); // letterbox 1920 x 822
    DRAW_ExtraGetTextWidthHeight(ep.p(), "abcd", 20, &w, &h);
    EXPECT_FLOAT_EQ(w, 40.0f);
    EXPECT_FLOAT_EQ(h, 1080.0f * 20.0f / 822.0f);

    DRAW_ExtraGetTextWidthHeight(ep.p(), nullptr, 20, &w, &h); // nothing to measure
    DRAW_ExtraGetTextWidthHeight(ep.p(), "abcd", 20, nullptr, nullptr);
    // The null text is not measured, but the call with null outputs is, so the last two calls add
    // one to the earlier two.
    EXPECT_EQ(ep.port.rec.count("getTextWidthHeightW"), 3u);
}

TEST(ExtraElements, BitmapAndFontPathOnARenderLibraryPort)
{
    ExtraPort ep(9707);
    const uint8_t bits[64] = {'B', 'M'};
    const RECT target = {1, 2, 3, 4};
    DRAW_ExtraBitmap(ep.p(), bits, 2, 2, &target, true);
    DRAW_ExtraBitmap(ep.p(), nullptr, 2, 2, &target, true);
    DRAW_ExtraBitmap(ep.p(), bits, 2, 2, nullptr, true);
    auto maps = ep.port.rec.calls("drawBitmap");
    ASSERT_EQ(maps.size(), 1u);
    // The same request that a GDI port records with 1, 1 at the end arrives here as 0, 0, although
    // transparency was asked for. The calls without bits or without a target add nothing.
    EXPECT_EQ(maps[0].ints, (std::vector<long long>{2, 2, 0, 0}));

    const char *path = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    DRAW_ExtraSetFontFilePath(ep.p(), path);
    DRAW_ExtraSetFontFilePath(ep.p(), nullptr); // clears the drawer's copy
    auto fonts = ep.port.rec.calls("setFontFilePath");
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0].text, path);
    EXPECT_EQ(fonts[1].handles[0], nullptr);

    ep.unit()->m_nDrawerType = 0; // a GDI port keeps the pointer only
    DRAW_ExtraSetFontFilePath(ep.p(), path);
    EXPECT_EQ(ep.port.rec.count("setFontFilePath"), 2u);
    // Both sides are pointers, so this checks that the unit holds the host's own string and not a
    // copy. The host must keep that string alive as long as the unit may use it.
    EXPECT_EQ(ep.unit()->m_pFontFilePath, path);
}

// ---- pixels ----

// A 200 x 120 window whose pixels the tests read back.
struct PixelWindow : MemoryWindow {
    PixelWindow() : MemoryWindow(200, 120) {}
    // Reads the whole window and picks one pixel. The pixels have red in bits 16 to 23, whereas a
    // COLORREF has it in the lowest byte, so the parts are taken out and put together again. x
    // must be below 200 and y below 120.
    COLORREF at(int x, int y) const
    {
        std::vector<uint32_t> px(size_t(200) * 120);
        WinlayerReadPixels(wnd, px.data(), px.size());
        const uint32_t v = px[size_t(y) * 200 + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    // Counts the pixels that are not black, which is the colour of an untouched window here. The
    // right and bottom bounds are not included, and the top byte of each pixel is ignored.
    int ink(int x0, int y0, int x1, int y1) const
    {
        std::vector<uint32_t> px(size_t(200) * 120);
        WinlayerReadPixels(wnd, px.data(), px.size());
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += (px[size_t(y) * 200 + x] & 0xFFFFFF) != 0;
        return n;
    }
};

TEST(ExtraElementsGdi, ElementsLandOnTheLastFramesWindow)
{
    ASSERT_EQ(DRAW_Open(9710), 1);
    const int p = 9710;
    PixelWindow win;
    ASSERT_TRUE(win.dc);
    ASSERT_EQ(DRAW_Draw(p, win.dc, win.wnd, 1), 0); // switches to GDI and attaches the target
    {
        // The inner block ends the reference to the unit before the drawing calls below are made.
        UnitRef unit(p);
        ASSERT_TRUE(unit);
        ASSERT_NE(unit->m_pExtraDrawer, nullptr);
        EXPECT_NE(dynamic_cast<CGDIDrawer *>(unit->m_pExtraDrawer->m_ExDrawer), nullptr);
    }

    POINT line[2] = {{10, 10}, {190, 10}};
    DRAW_ExtraPolyLine(p, line, 2, RGB(255, 0, 0), 3);
    EXPECT_EQ(win.at(100, 10), RGB(255, 0, 0));

    const RECT box = {10, 30, 60, 80};
    DRAW_ExtraRectangle(p, &box, RGB(0, 255, 0), 1);
    EXPECT_EQ(win.at(10, 55), RGB(0, 255, 0));
    EXPECT_EQ(win.at(35, 55), RGB(0, 0, 0)); // an outline only

    RECT ring = {70, 30, 120, 80};
    DRAW_ExtraEllipse(p, &ring, RGB(0, 0, 255));
    EXPECT_EQ(win.at(95, 55), RGB(0, 0, 0)) << "no element info: an outline";
    EXPECT_GT(win.ink(70, 30, 121, 81), 0);
    // The fill value is black while the discs are expected in blue: it is the presence of the
    // pointer that turns the fill on, not the colour it points to.
    const uint32_t anyFill = 0;
    ExtraElementInfo info = {};
    info.fillColor = &anyFill;
    DRAW_SetExtraElementInfo(p, &info);
    // Counted after the ring was drawn, so the blue pen is already cached. The discs below need no
    // new pen, and any rise in the count would come from brushes left behind.
    const int live = WinlayerLiveGdiObjects();
    for (int i = 0; i < 5; ++i) {
        // The rectangle is made anew in each round because the ellipse call writes its mapped
        // coordinates back into it.
        RECT disc = {130, 30, 180, 80};
        DRAW_ExtraEllipse(p, &disc, RGB(0, 0, 255));
    }
    EXPECT_EQ(win.at(155, 55), RGB(0, 0, 255)) << "filled in the ellipse's colour";
    EXPECT_LE(WinlayerLiveGdiObjects(), live) << "the brushes are freed";

    const std::vector<uint8_t> bmp = solidBmp(4, 4, 32, RGB(255, 255, 0));
    const RECT target = {10, 90, 30, 110};
    DRAW_ExtraBitmap(p, bmp.data(), 4, 4, &target, false);
    EXPECT_EQ(win.at(20, 100), RGB(255, 255, 0));
    std::vector<uint8_t> lying = bmp;
    // The pixels alone take 4 * 4 * 4 = 64 bytes, more than the 60 claimed for the whole file. The
    // file size is at byte 2 of a BMP header, hence the memcpy, and such a bitmap must not be
    // drawn.
    const uint32_t tooSmall = 60; // the header's file size cannot hold the pixels
    std::memcpy(lying.data() + 2, &tooSmall, 4);
    const RECT target2 = {40, 90, 60, 110};
    DRAW_ExtraBitmap(p, lying.data(), 4, 4, &target2, false);
    EXPECT_EQ(win.at(50, 100), RGB(0, 0, 0));

    POINT at[2] = {{100, 90}, {200, 120}};
    DRAW_ExtraText(p, "Ab", at, RGB(255, 255, 255), 64, 0, 0, false);
    // Glyph shapes depend on the font, so the check asks for some ink in the area and not for
    // exact pixels.
    EXPECT_GT(win.ink(100, 88, 200, 120), 0);
    DRAW_Close(p);
}

TEST(ExtraElementsGdi, StaleWindowAndNoFrameDrawNothing)
{
    ASSERT_EQ(DRAW_Open(9711), 1);
    const int p = 9711;
    POINT line[2] = {{0, 0}, {50, 50}};
    DRAW_ExtraPolyLine(p, line, 2, RGB(255, 0, 0), 3); // no frame yet: no target
    {
        PixelWindow win;
        ASSERT_EQ(DRAW_Draw(p, win.dc, win.wnd, 1), 0);
    } // the host's window and DC are gone; the drawers still hold them
    // With the window gone there are no pixels to compare. The test passes by getting through
    // every call on the old target and then closing the port with 0.
    DRAW_ExtraPolyLine(p, line, 2, RGB(255, 0, 0), 3);
    RECT rc = {0, 0, 20, 20};
    DRAW_ExtraEllipse(p, &rc, 0);
    DRAW_ExtraText(p, "gone", line, 0, 12, 0, 0, false);
    float w = -1, h = -1;
    DRAW_ExtraGetTextWidthHeight(p, "gone", 12, &w, &h);
    EXPECT_EQ(DRAW_Close(p), 0);
}

TEST(ExtraElementsLumacore, ElementsLandOnTheLastFramesSurface)
{
    ASSERT_EQ(DRAW_Open(9712), 1);
    const int p = 9712;
    // An untouched surface is white here, not black as in the GDI window, so the checks for
    // nothing drawn look for 255, 255, 255.
    LcTestSurface s(200, 120);
    ASSERT_EQ(DRAW_DrawByRenderHandle(p, s.handle(), 1), 0);

    POINT line[2] = {{10, 10}, {190, 10}};
    DRAW_ExtraPolyLine(p, line, 2, RGB(255, 0, 0), 3);
    EXPECT_TRUE(s.near(100, 10, {255, 0, 0}, 8));

    RECT disc = {70, 30, 120, 80};
    DRAW_ExtraEllipse(p, &disc, RGB(0, 0, 255)); // always filled on this back end
    EXPECT_TRUE(s.near(95, 55, {0, 0, 255}, 8));

    const RECT box = {10, 30, 60, 80};
    DRAW_ExtraRectangle(p, &box, RGB(0, 160, 0), 2);
    EXPECT_TRUE(s.near(35, 55, {255, 255, 255}, 8)); // an outline only
    // The strip from x 8 to 13 lies around the left edge at x 10 and shows that the outline was
    // drawn at all.
    EXPECT_GT(s.inkCount(8, 28, 13, 82), 0);

    const std::vector<uint8_t> bmp = solidBmp(4, 4, 32, RGB(255, 0, 255));
    const RECT target = {130, 30, 150, 50};
    DRAW_ExtraBitmap(p, bmp.data(), 4, 4, &target, false);
    EXPECT_TRUE(s.near(140, 40, {255, 0, 255}, 8));
    std::vector<uint8_t> lying = bmp;
    const uint32_t tooSmall = 60;
    // The same false file size as in the GDI test. This back end has to refuse the bitmap as well
    // and leave the target white.
    std::memcpy(lying.data() + 2, &tooSmall, 4);
    const RECT target2 = {160, 30, 180, 50};
    DRAW_ExtraBitmap(p, lying.data(), 4, 4, &target2, false);
    EXPECT_TRUE(s.near(170, 40, {255, 255, 255}, 8));

    POINT at[2] = {{20, 90}, {200, 120}};
    DRAW_ExtraText(p, "Ab", at, RGB(0, 0, 0), 64, 0, 0, false);
    EXPECT_GT(s.inkCount(20, 85, 120, 120), 0);
    float w = 0, h = 0;
    DRAW_ExtraGetTextWidthHeight(p, "Ab", 16, &w, &h);
    // The real font decides the exact size, so it is enough that both measures are above zero.
    EXPECT_GT(w, 0.0f);
    EXPECT_GT(h, 0.0f);
    DRAW_Close(p);
}

TEST(ExtraElementsLumacore, DestroyedSurfaceDrawsNothing)
{
    ASSERT_EQ(DRAW_Open(9713), 1);
    const int p = 9713;
    {
        LcTestSurface s(100, 100);
        ASSERT_EQ(DRAW_DrawByRenderHandle(p, s.handle(), 1), 0);
    }
    LcTestSurface other(100, 100); // a later surface is not reached through the old target
    POINT line[2] = {{0, 0}, {50, 50}};
    DRAW_ExtraPolyLine(p, line, 2, RGB(255, 0, 0), 3);
    DRAW_ExtraText(p, "gone", line, 0, 12, 0, 0, false);
    // The bitmap is black, so it would show as ink if it landed on the white surface.
    const std::vector<uint8_t> bmp = solidBmp(2, 2, 32, 0);
    const RECT target = {0, 0, 2, 2};
    DRAW_ExtraBitmap(p, bmp.data(), 2, 2, &target, false);
    EXPECT_EQ(other.inkCount(0, 0, 100, 100), 0);
    DRAW_Close(p);
}

TEST(ExtraElementsSwitch, GdiSwitchMakesAFreshExtraDrawer)
{
    ExtraPort ep(9714, 1);
    RECT rc = {0, 0, 10, 10};
    DRAW_ExtraEllipse(ep.p(), &rc, RGB(1, 1, 1));
    // One live pen before the switch gives the later check for zero its meaning.
    ASSERT_EQ(ep.extra.livePens(), 1u);
    PixelWindow win;
    // The recorder is given the same size as the real window that the next frame is drawn on.
    ep.port.rec.setWindowSize(200, 120);
    // Drawing to a device context moves the port from the render library to GDI. The extra drawer
    // is replaced on the way, so from here on ep.extra shows what became of the old one and
    // receives no new elements.
    ASSERT_EQ(DRAW_Draw(ep.p(), win.dc, win.wnd, 1), 0);
    EXPECT_EQ(ep.extra.count("destroy"), 1u);
    EXPECT_EQ(ep.extra.livePens(), 0u); // the old drawer's pens went first
    // The extra drawer is read through the unit after the switch, since the earlier one has been
    // destroyed.
    CQELDataUnit *u = ep.unit();
    ASSERT_NE(u->m_pExtraDrawer, nullptr);
    EXPECT_EQ(u->m_pExtraDrawer->penCount(), 0u);
    EXPECT_FALSE(u->m_pExtraDrawer->hasFillColour());
    EXPECT_NE(dynamic_cast<CGDIDrawer *>(u->m_pExtraDrawer->m_ExDrawer), nullptr);
}

// Elements from host threads while frames are drawn on one surface: they
// wait for the pass, share the pen cache, and never use a drawer the pass
// is replacing.
TEST(ExtraElementsThreads, ElementsWhileFramesDraw)
{
    ASSERT_EQ(DRAW_Open(9715), 1);
    const int p = 9715;
    LcTestSurface s(160, 120);
    // The first frame is drawn before any thread starts, so elements have a target from the
    // beginning.
    ASSERT_EQ(DRAW_DrawByRenderHandle(p, s.handle(), 1), 0);
    std::thread frames([&] {
        for (int f = 2; f < 60; ++f)
            DRAW_DrawByRenderHandle(p, s.handle(), f);
    });
    // Each round uses its own line and rectangle, because the calls write into them. The seed goes
    // into the colours, so the two threads ask for different pens, and i * 4 stays at 236 or below
    // and fits a colour byte.
    auto elements = [&](int seed) {
        for (int i = 0; i < 60; ++i) {
            POINT line[2] = {{i, 10 + seed}, {150, 100}};
            DRAW_ExtraPolyLine(p, line, 2, RGB(i * 4, seed, 0), 1 + i % 3);
            RECT rc = {i, i, i + 20, i + 20};
            DRAW_ExtraEllipse(p, &rc, RGB(0, i, seed));
            DRAW_ExtraText(p, "t", line, RGB(0, 0, 0), 12, 0, 0, false);
        }
    };
    std::thread a(elements, 1), b(elements, 2);
    // All three threads are joined before the surface and the pen cache are read.
    frames.join();
    a.join();
    b.join();
    EXPECT_GT(s.inkCount(0, 0, 160, 120), 0);
    {
        UnitRef unit(p);
        // Two threads with 60 rounds each and two pens a round, one for the line and one for the
        // ellipse, make at most 240 pens. More would mean that equal pens were cached twice.
        EXPECT_LE(unit->m_pExtraDrawer->penCount(), size_t(2 * 60 * 2));
    }
    DRAW_Close(p);
}

} // namespace
