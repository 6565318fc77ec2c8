// The Win32 GDI layer: handles, pixel rules of lines and fills, blits,
// clipping, text and objects deleted while selected.
#include <gtest/gtest.h>

#include <windows.h>
#include <winlayer/host.h>

#include <climits>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// A 32-bit DIB section; a negative height makes its rows top-down.
HBITMAP dibSection32(int width, int height, void **bits)
{
    // Zeroed first, so the colour table entry that follows the header is 0; a 32-bit BI_RGB bitmap
    // needs none.
    BITMAPINFO bmi = {};
    // At 32 bits a row is exactly width * 4 bytes with no padding, so callers index pixels as y *
    // width + x. A pixel is 0x00RRGGBB, the reverse channel order of a COLORREF. The image size
    // may stay 0 for BI_RGB.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // The DC may be null because DIB_RGB_COLORS does not consult a palette. The memory behind
    // *bits belongs to the bitmap: it must not be freed by the caller, nor used after the bitmap
    // is deleted.
    return CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, bits, nullptr, 0);
}

// Gives a test a fresh 200 x 120 window and its DC. Tests count on the surface starting out black,
// as they compare untouched pixels with 0, and they must put back and delete whatever they select
// or create, because TearDown compares the live object count with the one taken in SetUp.
class GdiSurface : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The outer rectangle starts at (100, 100) while the client starts at (0, 0), so mixing up
        // window and client coordinates shows in a test.
        RECT outer = {100, 100, 100 + W, 100 + H}, client = {0, 0, W, H};
        hwnd = WinlayerCreateMemoryWindow(&outer, &client);
        // A fatal failure in SetUp makes gtest skip the test body, so tests can use hwnd and hdc
        // without checking them.
        ASSERT_NE(hwnd, nullptr);
        hdc = WinlayerGetDC(hwnd);
        ASSERT_NE(hdc, nullptr);
        // Counted after the window and its DC exist, so that whatever they hold is part of the
        // baseline and not taken for a leak.
        liveBefore = WinlayerLiveGdiObjects();
    }
    void TearDown() override
    {
        // Checked before the DC is released, in the same state as the baseline. An object deleted
        // but still selected into hdc counts as alive here, so a test that forgets to select the
        // old one back fails too.
        EXPECT_EQ(WinlayerLiveGdiObjects(), liveBefore) << "GDI objects leaked";
        WinlayerReleaseDC(hwnd, hdc);
        WinlayerDestroyWindow(hwnd);
    }
    // Returns a COLORREF, red in the low byte, so results compare directly with RGB(). Pixels read
    // through DIB bits or WinlayerReadPixels have red and blue the other way round.
    COLORREF at(int x, int y) { return WinlayerGetPixel(hdc, x, y); }
    // Counts the pixels that differ from background in a half-open box: x1 and y1 are left out.
    // Thus (0, 7, 60, 8) is the single row 7, and an empty box gives 0.
    int inkCount(int x0, int y0, int x1, int y1, COLORREF background = 0)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += at(x, y) != background;
        return n;
    }
    // Draws draw(dc) over background on the window's DC and on a bottom-up
    // memory DC, once as it is and once through a clip holding the whole
    // target (the second goes through cairo's clipping): both must give the
    // same bytes.
    void expectSamePixelsThroughAWholeClip(const std::vector<uint32_t> &background,
                                           const std::function<void(HDC)> &draw, const char *what)
    {
        void *bits = nullptr;
        // Selected into mem for the whole helper, it is both the source that resets the window
        // and, on the second pass, the drawing target itself.
        HBITMAP dib = dibSection32(W, H, &bits); // bottom-up rows
        HDC mem = CreateCompatibleDC(hdc);
        HGDIOBJ oldBitmap = SelectObject(mem, dib);
        // Reaches 50 pixels past the target on each side, so the clip cuts nothing and the sole
        // difference between the two runs is that a clip is there.
        HRGN whole = CreateRectRgn(-50, -50, W + 50, H + 50);
        std::vector<uint32_t> plain(W * H), clipped(W * H);
        for (HDC dc : {hdc, mem}) {
            auto drawn = [&](std::vector<uint32_t> &out) {
                // Both runs must start from identical pixels, or earlier drawing would show
                // through. The background goes into the DIB and from there to the window. It must
                // hold no more than W * H pixels, the size of the DIB.
                std::memcpy(bits, background.data(), background.size() * 4);
                BitBlt(hdc, 0, 0, W, H, mem, 0, 0, SRCCOPY);
                draw(dc);
                // The memory target is read straight from its bits, which also compares the unused
                // top byte of each pixel; the window has to be read through the host call.
                if (dc == mem)
                    std::memcpy(out.data(), bits, out.size() * 4);
                else
                    WinlayerReadPixels(hwnd, out.data(), out.size());
            };
            drawn(plain);
            SelectClipRgn(dc, whole);
            drawn(clipped);
            // Removing the clip matters for hdc, which outlives this helper: a later call would
            // otherwise make its plain run through a clip.
            SelectClipRgn(dc, nullptr);
            EXPECT_EQ(plain, clipped) << what << (dc == mem ? " on bottom-up memory" : "");
            EXPECT_NE(plain, background) << what << ": drawn";
        }
        // The DIB is taken out of mem first, so that it is not held by a DC when it is deleted and
        // the live count returns to the baseline.
        SelectObject(mem, oldBitmap);
        DeleteDC(mem);
        DeleteObject(dib);
        DeleteObject(whole);
    }
    static constexpr int W = 200, H = 120;
    HWND hwnd = nullptr;
    HDC hdc = nullptr;
    int liveBefore = 0;
};

// The setters return the value they replace, so a default can be read and changed in one call. The
// mode is first read with GetBkMode and then confirmed by what SetBkMode returns.
TEST_F(GdiSurface, NewDcDefaults)
{
    EXPECT_EQ(GetBkMode(hdc), OPAQUE);
    EXPECT_EQ(SetTextColor(hdc, RGB(1, 2, 3)), RGB(0, 0, 0));
    EXPECT_EQ(SetBkColor(hdc, RGB(1, 2, 3)), RGB(255, 255, 255));
    EXPECT_EQ(SetBkMode(hdc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(GetCurrentObject(hdc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(hdc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    RECT rc;
    // With no clip selected the call reports false rather than handing back the whole surface; the
    // clipping tests use this to tell the two states apart.
    EXPECT_FALSE(WinlayerGetClipBox(hdc, &rc));
    EXPECT_TRUE(GetWindowRect(hwnd, &rc));
    EXPECT_EQ(rc.left, 100);
    EXPECT_EQ(rc.right, 100 + W);
    EXPECT_TRUE(GetClientRect(hwnd, &rc));
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.bottom, H);
}

TEST_F(GdiSurface, LineLeavesOutItsLastPixel)
{
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(hdc, pen);
    EXPECT_EQ(old, GetStockObject(BLACK_PEN));
    // LineTo starts at the DC's current position and moves it to its own end point, so the
    // position is set anew before a separate line.
    MoveToEx(hdc, 10, 10, nullptr);
    EXPECT_TRUE(LineTo(hdc, 20, 10));
    for (int x = 10; x < 20; ++x)
        EXPECT_EQ(at(x, 10), RGB(255, 0, 0)) << x;
    // The line from 10 to 20 has ink at x = 10 to 19. The end point, the pixel before the start
    // and the row below are all bare.
    EXPECT_EQ(at(20, 10), 0u);
    EXPECT_EQ(at(9, 10), 0u);
    EXPECT_EQ(at(15, 11), 0u);
    // A diagonal steps one pixel per column.
    MoveToEx(hdc, 30, 30, nullptr);
    LineTo(hdc, 40, 40);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(at(30 + i, 30 + i), RGB(255, 0, 0)) << i;
    EXPECT_EQ(at(40, 40), 0u);
    // The box is wider than the line by a margin, so exactly 10 proves that no step was doubled
    // and nothing was painted beside the diagonal.
    EXPECT_EQ(inkCount(28, 28, 42, 42), 10);
    // The pen is put back before it is deleted; otherwise the DC would keep it alive.
    SelectObject(hdc, old);
    EXPECT_TRUE(DeleteObject(pen));
}

// Far-off points and absurd widths, as a host may send them: the visible
// part is drawn, and the call returns.
TEST_F(GdiSurface, FarOffLinesDrawTheirVisiblePart)
{
    // A line from a to b with a solid pen of the given width; probe is a pixel on the surface that
    // it has to cover. The spans reach 4,000,000,000, more than a 32-bit int holds, so coordinates
    // cannot simply be subtracted as int. With a width of INT_MAX the pen reaches about
    // 1,073,000,000 to either side, which covers the whole surface, so the probes there are
    // corners.
    struct Case {
        int width;
        POINT a, b;
        POINT probe;
    } cases[] = {
        {1, {-2000000000, 50}, {2000000000, 50}, {100, 50}},
        {1, {100, -2000000000}, {100, 2000000000}, {100, 60}},
        {1, {-1000000000, -1000000000}, {1000000000, 1000000000}, {70, 70}},
        {3, {-2000000000, 90}, {2000000000, 90}, {150, 90}},
        {INT_MAX, {-2000000000, 50}, {2000000000, 50}, {0, 0}},
        {INT_MAX, {20, 20}, {150, 90}, {W - 1, H - 1}},
        {INT_MAX, {-2000000000, -2000000000}, {2000000000, 2000000000}, {W - 1, 0}},
    };
    for (const Case &c : cases) {
        HPEN pen = CreatePen(PS_SOLID, c.width, RGB(255, 255, 255));
        HGDIOBJ old = SelectObject(hdc, pen);
        MoveToEx(hdc, c.a.x, c.a.y, nullptr);
        EXPECT_TRUE(LineTo(hdc, c.b.x, c.b.y));
        // The third case runs along y = x, hence its probe at (70, 70). The last one also runs
        // along y = x, but its probe (199, 0) lies some 141 pixels away from that line and is
        // reached by the pen's width alone.
        EXPECT_EQ(at(c.probe.x, c.probe.y), RGB(255, 255, 255)) << c.probe.x << "," << c.probe.y;
        SelectObject(hdc, old);
        DeleteObject(pen);
    }
}

// Wide pens off the axes and wide ellipse outlines, held to pixels of the
// reference GDI: each segment's parallelogram reaches a pixel further on
// the side of larger x, an outline is the pen's polyline through the
// one-pixel outline's pixels, and an arc leaves out the pixel furthest round.
TEST_F(GdiSurface, WidePenPixelsAreGdis)
{
    // A pixel and whether it must be painted. Probes sit in pairs on both sides of an edge, so a
    // shape shifted by one pixel fails.
    struct Probe {
        int x, y;
        bool ink;
    };
    // One shape drawn alone on a black surface. The meaning of pts depends on arc: the points of a
    // polyline, or the two corners of the bounding box.
    struct Case {
        const char *name;
        int width;
        bool geometricDash; // a geometric PS_DASH pen
        bool arc;
        std::vector<POINT> pts; // the polyline, or the arc's box
        int ink;                // all ink on the surface, 0 when the shape leaves it
        std::vector<Probe> probes;
    } cases[] = {
        {"diagonal", 3, false, false, {{20, 30}, {220, 130}}, 0,
         {{19, 29, false}, {22, 29, true}, {26, 31, true}, {28, 32, true}, {29, 32, false}, {18, 31, false}}},
        {"steep", 3, false, false, {{150, 20}, {110, 220}}, 0,
         {{148, 23, false}, {151, 23, true}, {152, 23, false}, {151, 25, true}, {147, 25, false}}},
        {"45 degrees", 3, false, false, {{10, 10}, {110, 110}}, 605, {}},
        {"arc", 3, false, true, {{40, 40}, {100, 90}}, 609,
         {{54, 42, false}, {64, 42, true}, {65, 42, true}, {66, 42, false}, {49, 45, true}, {48, 46, false}}},
        {"one-pixel arc's end", 1, false, true, {{100, 100}, {141, 141}}, 0, {{106, 106, true}, {107, 105, false}}},
        {"dash", 3, true, false, {{10, 50}, {190, 50}}, 0,
         {{16, 49, true}, {17, 49, false}, {17, 50, true}, {18, 50, false}, {20, 50, false}, {21, 50, true}}},
        {"dash round a corner", 3, true, false, {{20, 80}, {120, 30}, {220, 110}}, 0,
         {{121, 32, false}, {130, 35, false}, {122, 30, true}, {128, 38, true}, {140, 43, true}}},
        {"slanted dash", 3, true, false, {{10, 50}, {390, 80}}, 0,
         {{10, 48, false}, {11, 48, true}, {10, 51, true}, {11, 51, false}, {16, 50, true}, {18, 50, false}}},
    };
    HBRUSH black = CreateSolidBrush(0);
    HRGN all = CreateRectRgn(0, 0, W, H);
    SetBkMode(hdc, TRANSPARENT); // dashes' gaps keep the background
    for (const Case &c : cases) {
        // Repainted black for each case, since the probes and the total count must see one shape
        // only.
        FillRgn(hdc, all, black);
        const LOGBRUSH white = {BS_SOLID, RGB(255, 255, 255), 0};
        // CreatePen has no geometric dash style, so the dashed cases need ExtCreatePen, which
        // takes its colour from a LOGBRUSH.
        HPEN pen = c.geometricDash ? ExtCreatePen(PS_GEOMETRIC | PS_DASH, c.width, &white, 0, nullptr)
                                   : CreatePen(PS_SOLID, c.width, RGB(255, 255, 255));
        HGDIOBJ old = SelectObject(hdc, pen);
        // Both radial points are (0, 0). Equal radials make Arc go all the way round, so the case
        // tests the whole outline.
        if (c.arc)
            EXPECT_TRUE(Arc(hdc, c.pts[0].x, c.pts[0].y, c.pts[1].x, c.pts[1].y, 0, 0, 0, 0));
        else
            EXPECT_TRUE(Polyline(hdc, c.pts.data(), int(c.pts.size())));
        // White on black turns the check into ink or no ink. In the "dash" case row 50 has ink at
        // x = 16 and 17, is bare at 18 and 20, and has ink again at 21, while row 49 already ends
        // at 16: the dash ends slanted by a pixel.
        for (const Probe &p : c.probes)
            EXPECT_EQ(at(p.x, p.y) != 0, p.ink) << c.name << " at " << p.x << "," << p.y;
        // The total is compared only where the whole shape fits on the surface; for the others it
        // would depend on where the edge cuts them.
        if (c.ink) {
            EXPECT_EQ(inkCount(0, 0, W, H), c.ink) << c.name;
        }
        SelectObject(hdc, old);
        DeleteObject(pen);
    }
    DeleteObject(all);
    DeleteObject(black);
}

TEST_F(GdiSurface, DashedPenGapsShowBackgroundOnlyWhenOpaque)
{
    HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 255, 0));
    HGDIOBJ old = SelectObject(hdc, pen);
    // The mode is still the default OPAQUE, so the gaps of the dotted line take this colour; x = 4
    // falls into the first gap.
    SetBkColor(hdc, RGB(0, 0, 255));
    MoveToEx(hdc, 0, 5, nullptr);
    LineTo(hdc, 60, 5);
    EXPECT_EQ(at(0, 5), RGB(0, 255, 0));
    EXPECT_EQ(at(4, 5), RGB(0, 0, 255));
    SetBkMode(hdc, TRANSPARENT);
    // Drawn on a row of its own, because the gaps of a transparent pen would show the blue left on
    // row 5.
    MoveToEx(hdc, 0, 7, nullptr);
    LineTo(hdc, 60, 7);
    EXPECT_EQ(at(0, 7), RGB(0, 255, 0));
    EXPECT_EQ(at(4, 7), 0u);
    int ink = inkCount(0, 7, 60, 8);
    // Out of 60 pixels about half should be dots. The bounds leave room for the exact pattern, yet
    // reject a solid line and a nearly empty one.
    EXPECT_GT(ink, 20);
    EXPECT_LT(ink, 40);
    SelectObject(hdc, old);
    DeleteObject(pen);
}

TEST_F(GdiSurface, FillsLeaveOutRightAndBottomEdges)
{
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HRGN rect = CreateRectRgn(10, 10, 20, 15);
    EXPECT_TRUE(FillRgn(hdc, rect, brush));
    // The region covers x 10 to 19 and y 10 to 14, which is 10 * 5 = 50 pixels. The four probes
    // that follow look at both sides of the far corner.
    EXPECT_EQ(inkCount(0, 0, 40, 40), 50);
    EXPECT_EQ(at(10, 10), RGB(0, 0, 255));
    EXPECT_EQ(at(19, 14), RGB(0, 0, 255));
    EXPECT_EQ(at(20, 14), 0u);
    EXPECT_EQ(at(19, 15), 0u);
    // FrameRgn: a 3 x 3 frame inside the region's edge.
    HRGN box = CreateRectRgn(50, 50, 70, 70);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The frame lies inside the region: on the left it covers x = 50 to 52, on the right 67 to 69.
    // The untouched middle is 14 x 14, so the ink is 400 - 196 = 204.
    EXPECT_TRUE(FrameRgn(hdc, box, red, 3, 3));
    EXPECT_EQ(at(50, 50), RGB(255, 0, 0));
    EXPECT_EQ(at(52, 60), RGB(255, 0, 0));
    EXPECT_EQ(at(53, 60), 0u);
    EXPECT_EQ(at(67, 60), RGB(255, 0, 0));
    EXPECT_EQ(at(70, 60), 0u);
    EXPECT_EQ(inkCount(45, 45, 75, 75), 20 * 20 - 14 * 14);
    // The casts give the differently typed handles one common type, which the braced list needs.
    for (HGDIOBJ o : {(HGDIOBJ)brush, (HGDIOBJ)rect, (HGDIOBJ)box, (HGDIOBJ)red})
        EXPECT_TRUE(DeleteObject(o));
}

TEST_F(GdiSurface, EllipseStaysInsideItsBox)
{
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ old = SelectObject(hdc, brush);
    // A white outline apart from the blue fill lets the test tell the pen's pixels from the
    // brush's. It is a stock object, so it is put back but not deleted.
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(WHITE_PEN));
    EXPECT_TRUE(Ellipse(hdc, 20, 20, 60, 50));
    EXPECT_EQ(at(40, 35), RGB(0, 0, 255));
    EXPECT_EQ(at(40, 20), RGB(255, 255, 255));
    // Like a fill, an ellipse leaves out the right and bottom edges of its box: nothing may be
    // painted from x = 60 or from y = 50 onwards.
    EXPECT_EQ(inkCount(0, 0, W, 20), 0);
    EXPECT_EQ(inkCount(60, 0, W, H), 0);
    EXPECT_EQ(inkCount(0, 50, W, H), 0);
    // The ellipse is 40 x 30, so its area is about 3.14 * 20 * 15 = 942 pixels; 800 leaves room
    // for the edge.
    EXPECT_GT(inkCount(20, 20, 60, 50), 800);
    // Arc with equal radials: the outline only.
    EXPECT_TRUE(Arc(hdc, 100, 20, 140, 60, 0, 0, 0, 0));
    // The blue brush is still selected, but an arc does not fill, so the middle stays black. The
    // outline of a 40-pixel circle is about 126 pixels long, well above the 80 asked for.
    EXPECT_EQ(at(120, 40), 0u);
    EXPECT_GT(inkCount(100, 20, 140, 60), 80);
    SelectObject(hdc, oldPen);
    SelectObject(hdc, old);
    DeleteObject(brush);
}

TEST_F(GdiSurface, ClipLimitsDrawingUntilRemoved)
{
    HRGN clip = CreateRectRgn(0, 0, 50, 50);
    // The return value tells the kind of clip that resulted; a single rectangle is SIMPLEREGION.
    EXPECT_EQ(SelectClipRgn(hdc, clip), SIMPLEREGION);
    DeleteObject(clip); // the DC keeps its own copy
    HBRUSH brush = CreateSolidBrush(RGB(255, 255, 0));
    HRGN all = CreateRectRgn(0, 0, W, H);
    FillRgn(hdc, all, brush);
    EXPECT_EQ(at(49, 49), RGB(255, 255, 0));
    EXPECT_EQ(at(50, 10), 0u);
    RECT box;
    EXPECT_TRUE(WinlayerGetClipBox(hdc, &box));
    EXPECT_EQ(box.right, 50);
    // GetClipRgn copies the clip into a region that has to exist already, hence the empty one. It
    // returns 1 when there is a clip and 0 when there is none.
    HRGN saved = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(hdc, saved), 1);
    // A null region removes the clip altogether. The same fill that stopped at x = 49 before now
    // reaches (150, 100).
    SelectClipRgn(hdc, nullptr);
    EXPECT_FALSE(WinlayerGetClipBox(hdc, &box));
    FillRgn(hdc, all, brush);
    EXPECT_EQ(at(150, 100), RGB(255, 255, 0));
    EXPECT_EQ(GetClipRgn(hdc, saved), 0);
    for (HGDIOBJ o : {(HGDIOBJ)brush, (HGDIOBJ)all, (HGDIOBJ)saved})
        DeleteObject(o);
}

TEST_F(GdiSurface, IntersectClipRectCutsTheClip)
{
    const COLORREF green = RGB(0, 255, 0);
    HBRUSH brush = CreateSolidBrush(green);
    HRGN all = CreateRectRgn(0, 0, W, H);
    EXPECT_EQ(IntersectClipRect(hdc, 10, 10, 60, 40), SIMPLEREGION) << "without a clip: the rectangle";
    // The cut works on the clip already there: x 10 to 60 with 30 to 100, and y 10 to 40 with 0 to
    // 30, leave 30 to 60 by 10 to 30. That is the 30 * 20 pixels counted after the fill.
    EXPECT_EQ(IntersectClipRect(hdc, 30, 0, 100, 30), SIMPLEREGION);
    FillRgn(hdc, all, brush);
    EXPECT_EQ(inkCount(0, 0, W, H), 30 * 20);
    EXPECT_EQ(at(30, 10), green);
    EXPECT_EQ(at(59, 29), green);
    EXPECT_EQ(at(29, 10), 0u);
    EXPECT_EQ(at(59, 30), 0u);
    // This rectangle starts at x = 150 while the clip ends at 60, so nothing is left. An empty
    // clip is still a clip, reported as NULLREGION.
    EXPECT_EQ(IntersectClipRect(hdc, 150, 50, 190, 90), NULLREGION);
    // A slanted clip keeps its edge inside the rectangle.
    const POINT triangle[] = {{100, 0}, {200, 0}, {100, 100}};
    HRGN slanted = CreatePolygonRgn(triangle, 3, WINDING);
    // Replaces the empty clip; intersecting with that one could only give an empty clip again.
    SelectClipRgn(hdc, slanted);
    EXPECT_EQ(IntersectClipRect(hdc, 100, 0, 160, 60), COMPLEXREGION);
    FillRgn(hdc, all, brush);
    // The slanted edge runs along x + y = 200. (150, 45) sums to 195 and lies inside, (155, 55)
    // sums to 210 and lies outside although the rectangle holds it, and (165, 10) is inside the
    // triangle but beyond the rectangle's right edge at 160.
    EXPECT_EQ(at(150, 45), green);
    EXPECT_EQ(at(155, 55), 0u) << "outside the triangle";
    EXPECT_EQ(at(165, 10), 0u) << "outside the rectangle";
    SelectClipRgn(hdc, nullptr);
    for (HGDIOBJ o : {(HGDIOBJ)brush, (HGDIOBJ)all, (HGDIOBJ)slanted})
        DeleteObject(o);
}

TEST_F(GdiSurface, AlphaBlendAndColourKey)
{
    HDC mem = CreateCompatibleDC(hdc);
    HBITMAP bmp = CreateCompatibleBitmap(hdc, 10, 10);
    HGDIOBJ old = SelectObject(mem, bmp);
    // The three channels all differ, so a mix-up of red, green and blue in the blends would show.
    HBRUSH white = CreateSolidBrush(RGB(200, 100, 0));
    // Only the left half of the source is painted. The right half stays black and serves as the
    // second colour for the blend and as the key for the transparent blit.
    HRGN half = CreateRectRgn(0, 0, 5, 10);
    FillRgn(mem, half, white);
    // Destination: mid grey.
    HBRUSH grey = CreateSolidBrush(RGB(100, 100, 100));
    HRGN all = CreateRectRgn(0, 0, W, H);
    FillRgn(hdc, all, grey);
    // A constant alpha of 128 with no per-pixel alpha: the top byte of the source pixels plays no
    // part.
    BLENDFUNCTION half128 = {AC_SRC_OVER, 0, 128, 0};
    EXPECT_TRUE(AlphaBlend(hdc, 0, 0, 20, 20, mem, 0, 0, 10, 10, half128));
    COLORREF c = at(2, 2);
    // 128 / 255 is about 0.502, so red becomes 200 * 0.502 + 100 * 0.498, about 150; green stays
    // at 100 and blue falls to about 50. The tolerance of 2 allows for different rounding.
    EXPECT_NEAR(GetRValue(c), 150, 2);
    EXPECT_NEAR(GetGValue(c), 100, 2);
    EXPECT_NEAR(GetBValue(c), 50, 2);
    // The blit doubles the size, so (15, 15) comes from source pixel (7, 7) in the black half:
    // grey 100 drops to about 50.
    c = at(15, 15); // black source half-blended
    EXPECT_NEAR(GetRValue(c), 50, 2);
    // Refusals as documented.
    EXPECT_FALSE(AlphaBlend(hdc, 0, 0, -5, 20, mem, 0, 0, 10, 10, half128));
    // Source columns 5 to 14 are asked of a bitmap 10 wide. A source rectangle that sticks out is
    // refused instead of being cut.
    EXPECT_FALSE(AlphaBlend(hdc, 0, 0, 20, 20, mem, 5, 0, 10, 10, half128));
    // Colour key: black pixels are left out, the others copied (stretched x2).
    EXPECT_TRUE(TransparentBlt(hdc, 100, 0, 20, 20, mem, 0, 0, 10, 10, RGB(0, 0, 0)));
    // Source columns 0 to 4 land on x = 100 to 109. The keyed half starts at 110, where the grey
    // fill must still show; this area lies clear of the earlier blend at 0 to 19.
    EXPECT_EQ(at(101, 1), RGB(200, 100, 0));
    EXPECT_EQ(at(109, 19), RGB(200, 100, 0));
    EXPECT_EQ(at(110, 1), RGB(100, 100, 100));
    EXPECT_FALSE(TransparentBlt(hdc, 0, 0, 20, 20, mem, 0, 0, 11, 10, 0));
    SelectObject(mem, old);
    for (HGDIOBJ o : {(HGDIOBJ)bmp, (HGDIOBJ)white, (HGDIOBJ)half, (HGDIOBJ)grey, (HGDIOBJ)all})
        DeleteObject(o);
    DeleteDC(mem);
}

// Checks the row order of a DIB with positive height: a mark written into the first row in memory
// must come out in the last row on screen.
TEST_F(GdiSurface, DibSectionIsBottomUp)
{
    void *bits = nullptr;
    HBITMAP dib = dibSection32(4, 2, &bits);
    ASSERT_NE(dib, nullptr);
    ASSERT_NE(bits, nullptr);
    uint32_t *px = static_cast<uint32_t *>(bits);
    for (int i = 0; i < 8; ++i)
        px[i] = 0x00FFFFFF; // white (the key)
    px[0] = 0x000000FF;     // memory row 0 is the bottom row: blue at (0, 1)
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, dib);
    // White is the key, so the blue pixel is the only one copied and its place shows the row
    // order. In the bits blue is 0x000000FF, as a COLORREF it is 0xFF0000; the blit has to
    // translate between them.
    EXPECT_TRUE(TransparentBlt(hdc, 0, 0, 4, 2, mem, 0, 0, 4, 2, 0xFFFFFF));
    EXPECT_EQ(at(0, 1), RGB(0, 0, 255));
    EXPECT_EQ(at(0, 0), 0u);
    EXPECT_EQ(at(3, 0), 0u);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(dib);
}

TEST_F(GdiSurface, TextHasInkAndCellHeight)
{
    LOGFONTA lf = {};
    // A positive height asks for the height of the whole cell, not of the characters alone, which
    // is why 24 can be expected exactly below.
    lf.lfHeight = 24;
    lf.lfWeight = FW_BOLD;
    const char yahei[] = "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA";
    // The size of the array includes its terminating zero, so the name is copied complete with its
    // end.
    memcpy(lf.lfFaceName, yahei, sizeof yahei);
    HFONT font = CreateFontIndirectA(&lf);
    ASSERT_NE(font, nullptr);
    HGDIOBJ old = SelectObject(hdc, font);
    SetTextColor(hdc, RGB(255, 255, 255));
    SetBkMode(hdc, TRANSPARENT);
    const WCHAR chinese[] = u"\u4E2D\u6587\u6807\u7B7E"; // four CJK characters
    RECT rc = {0, 0, 0, 0};
    // DT_CALCRECT measures into the rectangle without drawing, and the return value is the text
    // height. A length of -1 means the string ends at its zero.
    EXPECT_EQ(DrawTextW(hdc, chinese, -1, &rc, DT_CALCRECT | DT_SINGLELINE), 24);
    EXPECT_EQ(rc.bottom, 24);
    // Four characters about as wide as the cell is high make about 96 pixels; the bounds also
    // admit a font with somewhat different widths.
    EXPECT_GT(rc.right, 60);
    EXPECT_LT(rc.right, 120);
    EXPECT_TRUE(TextOutW(hdc, 10, 10, chinese, 4));
    // The cell starts at y = 10 and is 24 high, so row 34 is the first one below it.
    int ink = inkCount(10, 10, 10 + rc.right, 34);
    EXPECT_GT(ink, 150) << "CJK glyphs drawn";
    EXPECT_EQ(inkCount(0, 36, W, H), 0) << "nothing below the cell";
    // '&' is a prefix unless DT_NOPREFIX.
    RECT a = {0, 0, 0, 0}, b = {0, 0, 0, 0};
    // As a prefix the '&' is not drawn but underlines the B, so the text measures narrower than
    // with all three characters shown.
    DrawTextW(hdc, u"A&B", -1, &a, DT_CALCRECT | DT_SINGLELINE);
    DrawTextW(hdc, u"A&B", -1, &b, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_LT(a.right, b.right);
    // Several lines stack by the cell height.
    RECT m = {0, 0, 0, 0};
    // Without DT_SINGLELINE the line feeds break the text: 3 lines * 24 = 72.
    EXPECT_EQ(DrawTextW(hdc, u"ab\ncd\nef", -1, &m, DT_CALCRECT), 72);
    SelectObject(hdc, old);
    DeleteObject(font);
}

TEST_F(GdiSurface, ClippedText)
{
    LOGFONTA lf = {};
    lf.lfHeight = 30;
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(hdc, font);
    SetTextColor(hdc, RGB(255, 255, 255));
    SetBkMode(hdc, TRANSPARENT);
    // The text starts at y = 5 in a cell 30 high and so extends past row 20. The clip has to cut
    // through the glyphs rather than drop or keep them whole.
    HRGN clip = CreateRectRgn(0, 0, W, 20);
    SelectClipRgn(hdc, clip);
    TextOutW(hdc, 5, 5, u"Hgjy", 4);
    EXPECT_GT(inkCount(0, 0, W, 20), 20);
    EXPECT_EQ(inkCount(0, 20, W, H), 0);
    SelectClipRgn(hdc, nullptr);
    SelectObject(hdc, old);
    DeleteObject(font);
    DeleteObject(clip);
}

TEST_F(GdiSurface, RotatedTextTurnsCounterClockwise)
{
    LOGFONTA lf = {};
    lf.lfHeight = 20;
    // Escapement is counted in tenths of a degree.
    lf.lfEscapement = 900; // 90 degrees: the text runs upwards from its origin
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(hdc, font);
    SetTextColor(hdc, RGB(255, 255, 255));
    SetBkMode(hdc, TRANSPARENT);
    TextOutW(hdc, 50, 110, u"MMMMM", 5);
    // The origin is the top left of the unrotated text. Turned by 90 degrees, the cell's height of
    // 20 extends to the right, over about x = 50 to 70, and the text runs up from y = 110. The
    // bounds of 48 and 75 allow a few pixels for the glyph edges.
    EXPECT_GT(inkCount(50, 30, 72, 110), 100);
    EXPECT_EQ(inkCount(75, 0, W, H), 0);
    EXPECT_EQ(inkCount(0, 0, 48, H), 0);
    SelectObject(hdc, old);
    DeleteObject(font);
}

// Bad handles of several sorts must make a call fail by its return value: deleted ones, null,
// made-up numbers and handles of the wrong kind. No object is created between deleting the pen and
// using it again, so its old value cannot belong to a new one.
TEST_F(GdiSurface, HandlesAreChecked)
{
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen)) << "already deleted";
    EXPECT_EQ(SelectObject(hdc, pen), nullptr);
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(0x12345)));
    EXPECT_FALSE(DeleteObject(hdc)) << "a DC is not an object";
    EXPECT_FALSE(LineTo(reinterpret_cast<HDC>(pen), 1, 1)) << "a pen is not a DC";
    // 0 is neither OPAQUE nor TRANSPARENT, so it serves as the failure value of the background
    // mode calls.
    EXPECT_EQ(GetBkMode(nullptr), 0);
    EXPECT_FALSE(GetWindowRect(reinterpret_cast<HWND>(hdc), nullptr));
    EXPECT_EQ(CreatePolygonRgn(nullptr, 3, WINDING), nullptr);
    POINT pts[2] = {{0, 0}, {1, 1}};
    EXPECT_EQ(CreatePolygonRgn(pts, 1, WINDING), nullptr);
    // Deleting a stock object reports success but has no effect; the selection on the next line
    // shows that the brush is still usable.
    EXPECT_TRUE(DeleteObject(GetStockObject(NULL_BRUSH))) << "stock objects stay";
    EXPECT_NE(SelectObject(hdc, GetStockObject(NULL_BRUSH)), nullptr);
    SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    // A memory DC is refused once deleted.
    HDC mem = CreateCompatibleDC(hdc);
    EXPECT_TRUE(DeleteDC(mem));
    EXPECT_FALSE(DeleteDC(mem));
    EXPECT_EQ(SetBkMode(mem, OPAQUE), 0);
}

TEST_F(GdiSurface, DeletingSelectedObjectsIsSafe)
{
    HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    HGDIOBJ old = SelectObject(hdc, brush);
    EXPECT_TRUE(DeleteObject(brush));
    // The handle is already dead for callers, but the brush counts as live until the DC lets go of
    // it.
    EXPECT_EQ(WinlayerLiveGdiObjects(), liveBefore + 1) << "held by the DC";
    // The DC still draws with it, then lets it go.
    EXPECT_TRUE(Ellipse(hdc, 10, 10, 30, 30));
    EXPECT_EQ(at(20, 20), RGB(0, 255, 0));
    // Selecting another brush drops the last hold on the deleted one, and only then does the count
    // fall back.
    SelectObject(hdc, old);
    EXPECT_EQ(WinlayerLiveGdiObjects(), liveBefore);
}

TEST_F(GdiSurface, StockObjectsSelectAndComeBack)
{
    struct Stock {
        int which;
        UINT kind;
    };
    const Stock stock[] = {{WHITE_BRUSH, OBJ_BRUSH}, {1, OBJ_BRUSH}, {2, OBJ_BRUSH}, {3, OBJ_BRUSH},
                           {4, OBJ_BRUSH},           {NULL_BRUSH, OBJ_BRUSH}, {WHITE_PEN, OBJ_PEN},
                           {BLACK_PEN, OBJ_PEN},     {NULL_PEN, OBJ_PEN},     {SYSTEM_FONT, OBJ_FONT}};
    std::set<HGDIOBJ> seen;
    for (const Stock &s : stock) {
        HGDIOBJ h = GetStockObject(s.which);
        ASSERT_NE(h, nullptr) << s.which;
        // The set refuses a handle it already holds, so two stock objects that share one would
        // fail here.
        EXPECT_TRUE(seen.insert(h).second) << s.which << " has a handle of its own";
        // Deleted on purpose before it is selected: the checks that follow must work with the same
        // handle regardless.
        EXPECT_TRUE(DeleteObject(h)) << s.which;
        HGDIOBJ previous = SelectObject(hdc, h);
        EXPECT_NE(previous, nullptr) << s.which << " selects after a delete";
        EXPECT_EQ(GetCurrentObject(hdc, s.kind), h) << s.which;
        // Selecting returns what was selected before, so putting the previous object back must
        // hand out h again. It also leaves the DC as the next round expects it.
        EXPECT_EQ(SelectObject(hdc, previous), h) << s.which;
        // One flipped bit gives a value very close to a valid handle, which must not be accepted
        // as one.
        EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(reinterpret_cast<uintptr_t>(h) ^ 0x8)))
            << s.which << ": a handle of another kind is unknown";
    }
    // A new memory DC's bitmap is one too: put back, it gives the bitmap back.
    HDC mem = CreateCompatibleDC(hdc);
    // A memory DC comes with a bitmap of its own before any is selected. Callers keep that handle
    // and select it back before they delete their own bitmap.
    HGDIOBJ first = GetCurrentObject(mem, OBJ_BITMAP);
    ASSERT_NE(first, nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(hdc, 4, 4);
    EXPECT_EQ(SelectObject(mem, bitmap), first);
    EXPECT_EQ(SelectObject(mem, first), bitmap);
    DeleteDC(mem);
    DeleteObject(bitmap);
}

// Each call paints with its own clip, matrix, operator and path: a fill of
// the whole surface after any of them covers every pixel.
TEST_F(GdiSurface, NoCallLeavesItsStateToTheNext)
{
    // The source alternates between the key colour 0xFFFFFF and another one, so the keyed blit has
    // both pixels to leave out and pixels to paint.
    void *bits = nullptr;
    HBITMAP dib = dibSection32(4, 4, &bits);
    for (int i = 0; i < 16; ++i)
        static_cast<uint32_t *>(bits)[i] = i % 2 ? 0xFFFFFF : 0x00A0B0C0u;
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ oldBitmap = SelectObject(mem, dib);
    LOGFONTA lf = {};
    lf.lfHeight = 20;
    lf.lfEscapement = 450;
    HFONT turned = CreateFontIndirectA(&lf);
    LOGBRUSH lb = {BS_SOLID, RGB(0, 0, 255), 0};
    HPEN dashed = ExtCreatePen(PS_GEOMETRIC | PS_DASH, 5, &lb, 0, nullptr);
    struct Call {
        const char *what;
        std::function<void()> run;
    };
    // The calls are chosen for the state they need while painting: a clip, a rotation, a dash
    // pattern, a scale, an alpha value. They select back whatever they selected, so anything that
    // remains comes from the drawing itself.
    const Call calls[] = {
        {"clipped text", [&] {
             // Without DT_NOCLIP the text is cut to this rectangle, which is only 20 x 10 and too
             // small for it, so the call really has to clip.
             RECT rc = {10, 10, 30, 20};
             DrawTextW(hdc, u"abcdef", -1, &rc, DT_SINGLELINE);
         }},
        {"turned text", [&] {
             HGDIOBJ old = SelectObject(hdc, turned);
             TextOutW(hdc, 50, 80, u"abc", 3);
             SelectObject(hdc, old);
         }},
        {"an arc", [&] { Arc(hdc, 10, 10, 80, 60, 80, 35, 10, 35); }},
        {"a dashed wide line", [&] {
             HGDIOBJ old = SelectObject(hdc, dashed);
             MoveToEx(hdc, 5, 5, nullptr);
             LineTo(hdc, 150, 90);
             SelectObject(hdc, old);
         }},
        {"a magnified keyed blit", [&] { TransparentBlt(hdc, 20, 10, 100, 60, mem, 0, 0, 4, 4, 0xFFFFFF); }},
        {"a translucent blit", [&] { AlphaBlend(hdc, 30, 20, 40, 40, mem, 0, 0, 4, 4, {AC_SRC_OVER, 0, 128, 0}); }},
        {"a copy", [&] { BitBlt(hdc, 60, 30, 4, 4, mem, 0, 0, SRCCOPY); }},
    };
    const COLORREF colour = RGB(9, 200, 90);
    HBRUSH brush = CreateSolidBrush(colour);
    HRGN all = CreateRectRgn(0, 0, W, H);
    for (int round = 0; round < 2; ++round) // the second keyed blit paints its kept copy
        for (const Call &call : calls) {
            call.run();
            FillRgn(hdc, all, brush);
            // The fill colour is passed as the background, so this counts the pixels that the fill
            // missed. A leftover clip, for example, would leave a whole area of them.
            EXPECT_EQ(inkCount(0, 0, W, H, colour), 0) << "after " << call.what;
        }
    SelectObject(mem, oldBitmap);
    DeleteDC(mem);
    for (HGDIOBJ o : {(HGDIOBJ)dib, (HGDIOBJ)turned, (HGDIOBJ)dashed, (HGDIOBJ)brush, (HGDIOBJ)all})
        DeleteObject(o);
}

// Lines, pen ends and ellipses paint the same pixels, to the spare byte,
// whether or not a clip that covers the whole target is selected, on
// top-down and bottom-up memory.
TEST_F(GdiSurface, ShapesPaintTheSamePixelsThroughAWholeClip)
{
    LOGBRUSH lb = {BS_SOLID, RGB(0, 0, 255), 0};
    HPEN wide = CreatePen(PS_SOLID, 7, RGB(255, 0, 0)), dotted = CreatePen(PS_DOT, 1, RGB(0, 255, 0));
    HPEN dashed = ExtCreatePen(PS_GEOMETRIC | PS_DASH, 5, &lb, 0, nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(200, 100, 50));
    // The first and last points lie outside the 200-pixel width, so that the segments and their
    // ends are cut by the edge of the target in both runs.
    const POINT zigzag[] = {{-20, 10}, {60, 90}, {130, 15}, {190, 100}, {240, 40}};
    struct Shape {
        const char *what;
        HGDIOBJ pen;
        std::function<void(HDC)> draw;
    };
    // Dotted and wide pens, open and closed shapes, and one ellipse that leaves the target on the
    // left and at the bottom.
    const Shape shapes[] = {
        {"a dotted line", dotted, [](HDC dc) { MoveToEx(dc, 3, 110, nullptr), LineTo(dc, 197, 4); }},
        {"a wide polyline", wide, [&](HDC dc) { Polyline(dc, zigzag, 5); }},
        {"a dashed wide polyline", dashed, [&](HDC dc) { Polyline(dc, zigzag, 5); }},
        {"a filled ellipse, wide pen", wide, [](HDC dc) { Ellipse(dc, 20, 15, 170, 105); }},
        {"a filled ellipse, thin pen", dotted, [](HDC dc) { Ellipse(dc, -30, 40, 90, 150); }},
        {"an arc, wide pen", wide, [](HDC dc) { Arc(dc, 30, 10, 180, 110, 180, 60, 30, 60); }},
    };
    const std::vector<uint32_t> black(W * H, 0);
    for (const Shape &shape : shapes)
        expectSamePixelsThroughAWholeClip(
            black,
            [&](HDC dc) {
                // The state is set inside the callback because the helper calls it for two
                // different DCs. An opaque mode with its own colour makes the gaps of the dotted
                // pen part of the comparison.
                SetBkMode(dc, OPAQUE);
                SetBkColor(dc, RGB(1, 2, 3));
                HGDIOBJ oldPen = SelectObject(dc, shape.pen), oldBrush = SelectObject(dc, brush);
                shape.draw(dc);
                // The callback runs four times for each shape, and the pens and the brush are
                // deleted at the end, so no DC may be left holding them.
                SelectObject(dc, oldPen);
                SelectObject(dc, oldBrush);
            },
            shape.what);
    for (HGDIOBJ o : {(HGDIOBJ)wide, (HGDIOBJ)dotted, (HGDIOBJ)dashed, (HGDIOBJ)brush})
        DeleteObject(o);
}

// Text on a target without a clip is composited from its masks directly,
// through a clip by cairo: both must give the same bytes, over any pixels.
TEST_F(GdiSurface, TextPaintsTheSamePixelsThroughAWholeClip)
{
    const char yahei[] = "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA";
    struct Line {
        const char *what;
        int height, weight, escapement;
        const char *face;
        const WCHAR *text;
        int x, y;
        COLORREF colour;
        int bkMode;
    } lines[] = {
        {"Latin", 24, FW_NORMAL, 0, "Tahoma", u"Person 12 ID:1024", 4, 10, RGB(255, 255, 255), TRANSPARENT},
        {"CJK, bold", 30, FW_BOLD, 0, yahei, u"\u884C\u4EBA\u95EF\u5165 7", 10, 50, RGB(255, 0, 0), TRANSPARENT},
        {"small, dark", 12, FW_NORMAL, 0, "Tahoma", u"gjy|Q,;", 150, 100, RGB(3, 80, 160), TRANSPARENT},
        {"rotated", 20, FW_NORMAL, 900, "Tahoma", u"MMMMM", 120, 110, RGB(0, 255, 128), TRANSPARENT},
        {"past the edges", 40, FW_BOLD, 0, "Tahoma", u"Wide text", -15, 95, RGB(200, 200, 10), TRANSPARENT},
        {"opaque background", 18, FW_NORMAL, 0, "Tahoma", u"Bk 42", 60, 30, RGB(10, 20, 30), OPAQUE},
    };
    // A fixed seed gives the same noise in each run. The multiplication wraps at 32 bits, which is
    // well defined for unsigned values, and the shift by 3 still leaves bits in the top byte, so
    // that byte is not simply 0 when the results are compared.
    std::vector<uint32_t> background(W * H);
    uint32_t seed = 1;
    for (uint32_t &p : background)
        p = (seed = seed * 1103515245u + 12345u) >> 3;
    for (const Line &line : lines) {
        LOGFONTA lf = {};
        lf.lfHeight = line.height;
        lf.lfWeight = line.weight;
        lf.lfEscapement = line.escapement;
        // The structure is zeroed and one byte is left out of the copy, so a long name would still
        // end with a zero.
        std::strncpy(lf.lfFaceName, line.face, sizeof lf.lfFaceName - 1);
        HFONT font = CreateFontIndirectA(&lf);
        expectSamePixelsThroughAWholeClip(
            background,
            [&](HDC dc) {
                HGDIOBJ oldFont = SelectObject(dc, font);
                SetTextColor(dc, line.colour);
                SetBkMode(dc, line.bkMode);
                SetBkColor(dc, RGB(90, 60, 30));
                // WCHAR holds 16-bit units here, so the length is taken with the char16_t traits;
                // the host's wcslen may expect wider characters.
                const int length = int(std::char_traits<char16_t>::length(line.text));
                for (int twice = 0; twice < 2; ++twice) // the second from the kept masks
                    TextOutW(dc, line.x, line.y + twice, line.text, length);
                SelectObject(dc, oldFont);
            },
            line.what);
        DeleteObject(font);
    }
}

TEST_F(GdiSurface, MemoryDcDrawsOnTheBitmapSelectedNow)
{
    HDC mem = CreateCompatibleDC(hdc);
    // The two bitmaps overlap only in their 10 x 10 corner. A DC that kept the size or the pixels
    // of the previous bitmap would fail one of the probes.
    HBITMAP wide = CreateCompatibleBitmap(hdc, 40, 10), tall = CreateCompatibleBitmap(hdc, 10, 40);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
    // Larger than either bitmap: the fill is cut to whichever one is selected.
    HRGN all = CreateRectRgn(0, 0, 40, 40);
    HGDIOBJ old = SelectObject(mem, wide);
    FillRgn(mem, all, red);
    SelectObject(mem, tall);
    FillRgn(mem, all, blue);
    // Row 39 does not exist in the first bitmap, so this pixel is painted only if the DC has taken
    // on the size of the second.
    EXPECT_EQ(WinlayerGetPixel(mem, 9, 39), RGB(0, 0, 255)) << "the whole of the second bitmap";
    SelectObject(mem, wide);
    EXPECT_EQ(WinlayerGetPixel(mem, 39, 9), RGB(255, 0, 0));
    EXPECT_EQ(WinlayerGetPixel(mem, 5, 5), RGB(255, 0, 0)) << "the first bitmap untouched by the second fill";
    SelectObject(mem, old);
    DeleteDC(mem);
    for (HGDIOBJ o : {(HGDIOBJ)wide, (HGDIOBJ)tall, (HGDIOBJ)red, (HGDIOBJ)blue, (HGDIOBJ)all})
        DeleteObject(o);
}

// More colours than anything kept per colour can hold, each filled twice.
TEST_F(GdiSurface, EveryColourPaintsItself)
{
    constexpr int kColours = 1000;
    // The product wraps at 32 bits and scatters neighbouring numbers over very different colours.
    // Shifting by 8 leaves 24 bits, so the top byte of the COLORREF is 0 as it must be for the
    // comparison.
    auto colourOf = [](int i) { return COLORREF((uint32_t(i) * 2654435761u) >> 8); };
    // The second pass asks for all the colours again after a thousand others have been used, which
    // catches a stale entry in anything kept per colour.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < kColours; ++i) {
            HBRUSH brush = CreateSolidBrush(colourOf(i));
            // A region of one pixel, placed row by row: i = 250 gives (50, 1). A thousand of them
            // fill the first five rows.
            HRGN pixel = CreateRectRgn(i % W, i / W, i % W + 1, i / W + 1);
            FillRgn(hdc, pixel, brush);
            DeleteObject(pixel);
            DeleteObject(brush);
        }
    // Counted rather than checked pixel by pixel, so a failure gives one message instead of
    // hundreds.
    int wrong = 0;
    for (int i = 0; i < kColours; ++i)
        wrong += at(i % W, i / W) != colourOf(i);
    EXPECT_EQ(wrong, 0);
}

TEST(GdiHost, StaleWindowAndDc)
{
    RECT outer = {0, 0, 40, 30}, client = {0, 0, 40, 30};
    HWND hwnd = WinlayerCreateMemoryWindow(&outer, &client);
    HDC hdc = WinlayerGetDC(hwnd);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    SelectObject(hdc, pen);
    // Deleted while selected, so from here on the DC alone keeps the pen alive. The count taken
    // next still includes it.
    DeleteObject(pen);
    int live = WinlayerLiveGdiObjects();
    // The DC is not released first: destroying the window has to end it as well, along with what
    // it holds.
    EXPECT_TRUE(WinlayerDestroyWindow(hwnd));
    EXPECT_FALSE(LineTo(hdc, 5, 5));
    EXPECT_EQ(GetBkMode(hdc), 0);
    RECT rc;
    EXPECT_FALSE(GetClientRect(hwnd, &rc));
    EXPECT_FALSE(WinlayerDestroyWindow(hwnd));
    EXPECT_LT(WinlayerLiveGdiObjects(), live) << "the DC and its pen are gone";
    // A client area with a width of 0 is refused, and so is a missing outer rectangle.
    const RECT bad = {0, 0, 0, 10};
    EXPECT_EQ(WinlayerCreateMemoryWindow(&outer, &bad), nullptr);
    EXPECT_EQ(WinlayerCreateMemoryWindow(nullptr, &client), nullptr);
}

TEST(GdiHost, ReadPixelsAndPng)
{
    RECT outer = {0, 0, 8, 4}, client = {0, 0, 8, 4};
    HWND hwnd = WinlayerCreateMemoryWindow(&outer, &client);
    HDC hdc = WinlayerGetDC(hwnd);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HRGN rgn = CreateRectRgn(0, 0, 1, 1);
    FillRgn(hdc, rgn, brush);
    std::vector<uint32_t> px(32);
    // The window has 8 * 4 = 32 pixels. A buffer that is one too small is refused.
    EXPECT_FALSE(WinlayerReadPixels(hwnd, px.data(), 31));
    EXPECT_TRUE(WinlayerReadPixels(hwnd, px.data(), px.size()));
    // The host returns pixels as 0x00RRGGBB, so RGB(1, 2, 3) reads as 0x010203; as a COLORREF the
    // same colour is 0x030201.
    EXPECT_EQ(px[0], 0x010203u);
    EXPECT_EQ(px[1], 0u);
    std::string path = testing::TempDir() + "gdi_host_test.png";
    EXPECT_TRUE(WinlayerSavePng(hwnd, path.c_str()));
    FILE *f = fopen(path.c_str(), "rb");
    // Fatal on purpose: the reads that follow need an open file.
    ASSERT_NE(f, nullptr);
    unsigned char magic[4] = {};
    EXPECT_EQ(fread(magic, 1, 4, f), 4u);
    fclose(f);
    remove(path.c_str());
    // A PNG file starts with an 8-byte signature whose second to fourth bytes spell "PNG"; the
    // first byte is not a letter.
    EXPECT_EQ(magic[1], 'P');
    DeleteObject(brush);
    DeleteObject(rgn);
    WinlayerReleaseDC(hwnd, hdc);
    WinlayerDestroyWindow(hwnd);
}

// Four threads share one DC, so a thread may well draw with a pen or font another one has
// selected. The pixels are therefore not predictable and are not checked; the test is that the
// calls survive and that no object is left over.
TEST(GdiThreads, ObjectsMadeAndDrawnOnSeveralThreads)
{
    RECT outer = {0, 0, 64, 64}, client = {0, 0, 64, 64};
    HWND hwnd = WinlayerCreateMemoryWindow(&outer, &client);
    HDC hdc = WinlayerGetDC(hwnd);
    int live = WinlayerLiveGdiObjects();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([hdc, t] {
            for (int i = 0; i < 50; ++i) {
                HPEN pen = CreatePen(PS_SOLID, 1 + i % 3, RGB(t * 60, i, 0));
                HGDIOBJ old = SelectObject(hdc, pen);
                MoveToEx(hdc, t, i, nullptr);
                LineTo(hdc, 60, i);
                // Deleting first and selecting the old pen back afterwards makes the selection
                // drop the last hold, while other threads use the same DC.
                DeleteObject(pen); // while selected
                SelectObject(hdc, old);
                LOGFONTA lf = {};
                lf.lfHeight = 12 + t;
                HFONT font = CreateFontIndirectA(&lf);
                HGDIOBJ oldFont = SelectObject(hdc, font);
                RECT rc = {0, 0, 0, 0};
                DrawTextW(hdc, u"abc", -1, &rc, DT_CALCRECT | DT_SINGLELINE);
                TextOutW(hdc, 0, t * 10, u"abc", 3);
                SelectObject(hdc, oldFont);
                DeleteObject(font);
            }
        });
    for (auto &th : threads)
        th.join();
    // Interleaved threads may leave one another's deleted pen or font selected.
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(WinlayerLiveGdiObjects(), live);
    WinlayerReleaseDC(hwnd, hdc);
    WinlayerDestroyWindow(hwnd);
}

// A thread that runs what it is given, one job at a time, until destroyed.
class OtherThread {
public:
    OtherThread() : m_thread([this] { loop(); }) {}
    ~OtherThread()
    {
        // An empty job is the signal to stop. It may only come from here: once loop() has
        // returned, nobody clears m_pending and another run() would wait for ever.
        run(nullptr);
        m_thread.join();
    }
    void run(std::function<void()> job) // returns when job has run
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_job = std::move(job);
        m_pending = true;
        // Caller and thread wait on the same condition variable with opposite conditions, so both
        // are woken and the predicates decide who goes on.
        m_wake.notify_all();
        // Waiting releases the mutex, which lets the thread take the job. The predicate also
        // guards against waking up without a reason.
        m_wake.wait(lock, [this] { return !m_pending; });
    }

private:
    void loop()
    {
        for (;;) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_pending; });
            if (!m_job) {
                // The flag is cleared before the thread leaves, since the destructor is still
                // waiting in run() and would never reach join() otherwise.
                m_pending = false;
                m_wake.notify_all();
                return;
            }
            // Runs with the mutex held, so a job must not call run() on the same object: it would
            // wait for itself.
            m_job();
            m_pending = false;
            m_wake.notify_all();
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::function<void()> m_job;
    bool m_pending = false;
    // Declared last because members are constructed in this order: the thread starts loop() at
    // once and needs the mutex, the condition variable and the flag to exist.
    std::thread m_thread;
};

// Handles made and deleted on one thread, used on another that lives on:
// what the other thread found before is unknown to it after the delete,
// and nothing it found outlives its handle's last holder.
TEST(GdiThreads, HandlesDeletedOnOneThreadAreGoneOnAnother)
{
    RECT rc = {0, 0, 32, 32};
    HWND hwnd = WinlayerCreateMemoryWindow(&rc, &rc);
    HDC hdc = WinlayerGetDC(hwnd);
    const int live = WinlayerLiveGdiObjects();
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    // One thread serves all the jobs, so anything it remembers about a handle from an earlier job
    // is still there when the later ones run.
    OtherThread other;
    HPEN own = nullptr; // made on the other thread
    HGDIOBJ oldBrush = nullptr;
    other.run([&] {
        own = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
        // Selecting and drawing makes this thread look up both pens, and putting the old one back
        // leaves neither held when they are deleted.
        for (HGDIOBJ o : {(HGDIOBJ)pen, (HGDIOBJ)own}) {
            HGDIOBJ old = SelectObject(hdc, o);
            EXPECT_NE(old, nullptr);
            EXPECT_TRUE(LineTo(hdc, 10, 10));
            SelectObject(hdc, old);
        }
        // Left selected deliberately: the brush has to outlive the deletion of its handle.
        oldBrush = SelectObject(hdc, brush);
    });
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(own));
    EXPECT_TRUE(DeleteObject(brush)); // still selected
    other.run([&] {
        // The other thread used all three handles successfully in its first job; now each must be
        // refused, whoever made it and whoever deleted it. A refused selection leaves the DC as it
        // was, so the green brush is still there for the ellipse.
        EXPECT_EQ(SelectObject(hdc, pen), nullptr) << "deleted by the thread that made it";
        EXPECT_EQ(SelectObject(hdc, own), nullptr) << "deleted by another thread than its maker";
        EXPECT_EQ(SelectObject(hdc, brush), nullptr) << "deleted while selected, so alive";
        EXPECT_TRUE(Ellipse(hdc, 2, 2, 20, 20)) << "a deleted brush still selected draws";
        EXPECT_EQ(WinlayerGetPixel(hdc, 10, 10), RGB(0, 255, 0));
    });
    EXPECT_EQ(WinlayerLiveGdiObjects(), live + 1) << "only the selected brush is left";
    // Putting the first brush back removes the last hold on the deleted one, this time on a thread
    // that did not delete it.
    other.run([&] { SelectObject(hdc, oldBrush); });
    EXPECT_EQ(WinlayerLiveGdiObjects(), live);
    EXPECT_TRUE(WinlayerReleaseDC(hwnd, hdc));
    other.run([&] {
        EXPECT_FALSE(LineTo(hdc, 1, 1)) << "a released DC";
        EXPECT_EQ(GetBkMode(hdc), 0);
    });
    WinlayerDestroyWindow(hwnd);
    other.run([&] {
        RECT client;
        EXPECT_FALSE(GetClientRect(hwnd, &client)) << "a destroyed window";
    });
}

// A drawing with text of several faces, angles and background modes, lines,
// a filled region and a magnified colour-keyed blit of a source shared by
// every caller, on the caller's own window.
void drawVariant(HWND hwnd, HDC source, int variant)
{
    // The DC is taken and released in each call, so a frame also covers the setup and the end of a
    // DC while other threads do the same.
    HDC hdc = WinlayerGetDC(hwnd);
    HBRUSH ground = CreateSolidBrush(RGB(20, 30 + variant, 40));
    HRGN all = CreateRectRgn(0, 0, 240, 120);
    // Covers the whole 240 x 120 window with an opaque colour, so a frame does not depend on the
    // one before it. The comparison of a third frame with a first one relies on this.
    FillRgn(hdc, all, ground);
    const char *faces[] = {"Tahoma", "\xBA\xDA\xCC\xE5", "FixedSys"};
    const WCHAR *texts[] = {u"1234", u"car 12 \u8F66\u8F86", u"\u4EAC" u"A12345"};
    for (int i = 0; i < 3; ++i) {
        LOGFONTA lf = {};
        // Heights of 14, 17, 20 or 23. Face, height, text and mode are picked by variant + i, so
        // concurrent callers ask for partly the same and partly different fonts.
        lf.lfHeight = 14 + 3 * ((variant + i) % 4);
        lf.lfWeight = FW_BOLD;
        // Only the last text is turned, by 0, 30 or 60 degrees depending on the variant.
        lf.lfEscapement = i == 2 ? 300 * (variant % 3) : 0;
        // At most 31 bytes go into the 32-byte name; the zeroed structure supplies the end.
        strncpy(lf.lfFaceName, faces[(variant + i) % 3], 31);
        HFONT font = CreateFontIndirectA(&lf);
        HGDIOBJ old = SelectObject(hdc, font);
        SetTextColor(hdc, RGB(255, 200 - 40 * i, 10 * variant));
        SetBkMode(hdc, (variant + i) % 2 ? OPAQUE : TRANSPARENT);
        const WCHAR *text = texts[(variant + i) % 3];
        int n = int(std::char_traits<char16_t>::length(text));
        TextOutW(hdc, 5 + variant % 7, 5 + 25 * i, text, n);
        RECT rc = {100, 10 + 30 * i, 235, 40 + 30 * i};
        DrawTextW(hdc, text, n, &rc, DT_CENTER | DT_NOPREFIX);
        SelectObject(hdc, old);
        DeleteObject(font);
    }
    HPEN pen = CreatePen(PS_SOLID, 1 + variant % 3, RGB(0, 255, 0));
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    MoveToEx(hdc, 0, variant, nullptr);
    LineTo(hdc, 239, 119 - variant);
    SelectObject(hdc, oldPen);
    // Magnifies the 8 x 4 source 30 times across and 15 times down, leaving out white. The callers
    // share the source but only read from it.
    TransparentBlt(hdc, 0, 60, 240, 60, source, 0, 0, 8, 4, 0xFFFFFF);
    for (HGDIOBJ o : {(HGDIOBJ)pen, (HGDIOBJ)ground, (HGDIOBJ)all})
        DeleteObject(o);
    WinlayerReleaseDC(hwnd, hdc);
}

// Each thread draws on a window of its own; a frame drawn while the others
// draw has the pixels of the same frame drawn alone.
TEST(GdiThreads, DrawingBesideOtherThreadsGivesThePixelsOfDrawingAlone)
{
    // kW and kH must match the sizes written into drawVariant, which fills and blits 240 x 120.
    constexpr int kThreads = 16, kFrames = 3, kW = 240, kH = 120;
    void *bits = nullptr;
    HBITMAP dib = dibSection32(8, 4, &bits);
    ASSERT_NE(dib, nullptr);
    for (int i = 0; i < 32; ++i)
        static_cast<uint32_t *>(bits)[i] = i % 3 ? 0xFFFFFF : 0x102030u * uint32_t(i);
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ oldBitmap = SelectObject(source, dib);
    RECT rc = {0, 0, kW, kH};
    HWND windows[kThreads];
    std::vector<uint32_t> alone[kThreads];
    // The reference frames are drawn one after another before any thread starts, so nothing can
    // disturb them.
    for (int t = 0; t < kThreads; ++t) {
        windows[t] = WinlayerCreateMemoryWindow(&rc, &rc);
        drawVariant(windows[t], source, t);
        alone[t].resize(kW * kH);
        WinlayerReadPixels(windows[t], alone[t].data(), alone[t].size());
    }
    std::vector<std::thread> threads;
    std::vector<uint32_t> together[kThreads];
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // A thread writes only to its own window and its own vector, so the vectors need no
            // lock.
            together[t].resize(kW * kH);
            for (int f = 0; f < kFrames; ++f)
                drawVariant(windows[t], source, t);
            // Read once, after the last frame. As each frame paints over the whole window, the
            // result should equal the single frame drawn alone.
            WinlayerReadPixels(windows[t], together[t].data(), together[t].size());
        });
    for (auto &th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(together[t], alone[t]) << "window " << t;
        WinlayerDestroyWindow(windows[t]);
    }
    SelectObject(source, oldBitmap);
    DeleteDC(source);
    DeleteObject(dib);
}

// A magnified colour-keyed blit repeated from an unchanged source paints
// what the first one did, also through a clip and onto bottom-up memory;
// a source changed between blits shows its new pixels, however it changed.
TEST_F(GdiSurface, RepeatedMagnifiedBlitFollowsItsSource)
{
    void *bits = nullptr;
    HBITMAP dib = dibSection32(6, -3, &bits); // top-down rows
    ASSERT_NE(dib, nullptr);
    uint32_t *px = static_cast<uint32_t *>(bits);
    // Every fourth pixel, starting with the first, is the key colour; the others differ from one
    // another, so a pixel taken from the wrong place shows.
    for (int i = 0; i < 18; ++i)
        px[i] = i % 4 == 0 ? 0xFFFFFF : 0x00FF0000u + uint32_t(i) * 0x0A0B;
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, dib);
    HBRUSH ground = CreateSolidBrush(RGB(1, 2, 3));
    HRGN all = CreateRectRgn(0, 0, W, H);
    std::vector<uint32_t> first(W * H), again(W * H);
    // Fills the ground first, so that keyed pixels show a known colour and nothing of the previous
    // blit shines through.
    auto blit = [&](std::vector<uint32_t> &out) {
        FillRgn(hdc, all, ground);
        // The destination starts at x = -3, so the left edge cuts it, and neither 190 / 6 nor 100
        // / 3 is a whole number: the repeats have to reproduce uneven pixel blocks too.
        EXPECT_TRUE(TransparentBlt(hdc, -3, 7, 190, 100, mem, 0, 0, 6, 3, 0xFFFFFF));
        WinlayerReadPixels(hwnd, out.data(), out.size());
    };
    // The temporary vector lives until the end of the full expression, so its data is valid for
    // the length of the call.
    HRGN clip = CreatePolygonRgn(std::vector<POINT>{{10, 0}, {190, 30}, {120, 119}, {0, 80}}.data(), 4, WINDING);
    for (HRGN c : {HRGN(nullptr), clip}) {
        SelectClipRgn(hdc, c);
        // The reference is taken anew for each clip, since clipped and unclipped results differ.
        blit(first);
        for (int i = 0; i < 3; ++i) {
            blit(again);
            EXPECT_EQ(again, first) << "blit " << i << (c ? " clipped" : "");
        }
    }
    SelectClipRgn(hdc, nullptr);

    // Onto a bottom-up DIB section: the repeated blits match the first.
    void *targetBits = nullptr;
    HBITMAP target = dibSection32(60, 40, &targetBits);
    HDC targetDc = CreateCompatibleDC(hdc);
    HGDIOBJ oldTarget = SelectObject(targetDc, target);
    std::vector<uint32_t> firstDib;
    for (int i = 0; i < 3; ++i) {
        // Cleared before each blit; otherwise a repeat that painted nothing would still find the
        // pixels of the one before.
        std::memset(targetBits, 0, 60 * 40 * 4);
        EXPECT_TRUE(TransparentBlt(targetDc, 2, 5, 55, 31, mem, 0, 0, 6, 3, 0xFFFFFF));
        std::vector<uint32_t> now(static_cast<uint32_t *>(targetBits), static_cast<uint32_t *>(targetBits) + 2400);
        if (i == 0)
            firstDib = now;
        EXPECT_EQ(now, firstDib) << "bottom-up blit " << i;
    }
    SelectObject(targetDc, oldTarget);
    DeleteDC(targetDc);
    DeleteObject(target);

    // The pixel at (0, 0) of the source lands at destination (0..30, 7..39).
    struct Change {
        const char *how;
        std::function<void()> apply;
        COLORREF expected;
    };
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HRGN corner = CreateRectRgn(0, 0, 1, 1);
    // The changes are applied in this order to one and the same source pixel: a write through the
    // pointer that no GDI call sees, a fill through the DC, and a return to the key colour, after
    // which the ground must show.
    const Change changes[] = {
        {"written through the section's bits", [&] { px[0] = 0x0000FF00; }, RGB(0, 255, 0)},
        {"filled through a memory DC", [&] { FillRgn(mem, corner, blue); }, RGB(0, 0, 255)},
        {"keyed out again", [&] { px[0] = 0x00FFFFFF; }, RGB(1, 2, 3)},
    };
    for (const Change &change : changes) {
        // Two blits before the change, so that the source has already been repeated unchanged when
        // its pixel is altered.
        blit(first);
        blit(again);
        change.apply();
        blit(again);
        // (10, 20) lies well inside the block that source pixel (0, 0) is magnified to.
        EXPECT_EQ(at(10, 20), change.expected) << change.how;
    }
    SelectObject(mem, old);
    DeleteDC(mem);
    for (HGDIOBJ o : {(HGDIOBJ)dib, (HGDIOBJ)ground, (HGDIOBJ)all, (HGDIOBJ)clip, (HGDIOBJ)blue, (HGDIOBJ)corner})
        DeleteObject(o);
}

// A magnified source that is mostly key colour, its ink in a corner, the
// middle (pixels of other colours beside and below one another) and across
// the far edges: blits repeated from it paint what the first painted,
// wherever the destination cuts it.
TEST_F(GdiSurface, SparseMagnifiedBlitRepeatsItsFirstPixels)
{
    constexpr int kSw = 16, kSh = 9;
    void *bits = nullptr;
    HBITMAP dib = dibSection32(kSw, -kSh, &bits);
    ASSERT_NE(dib, nullptr);
    uint32_t *px = static_cast<uint32_t *>(bits);
    for (int i = 0; i < kSw * kSh; ++i)
        px[i] = 0xFFFFFF;
    // In a width of 16 these are (0, 0), the block (7, 4) to (8, 5), and the far corners (15, 8)
    // and (15, 0): 7 pixels out of 144. Adding the index gives each one a colour of its own.
    for (int i : {0, 4 * kSw + 7, 4 * kSw + 8, 5 * kSw + 7, 5 * kSw + 8, kSw * kSh - 1, kSw - 1})
        px[i] = 0x00C03010u + uint32_t(i);
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, dib);
    HBRUSH ground = CreateSolidBrush(RGB(1, 2, 3));
    HRGN all = CreateRectRgn(0, 0, W, H);
    HRGN clip = CreatePolygonRgn(std::vector<POINT>{{10, 0}, {190, 30}, {120, 119}, {0, 80}}.data(), 4, WINDING);
    struct Place {
        int x, y, w, h;
    };
    // The first place fits the surface exactly, the second is cut on the left and right (-5 to
    // 205), the third at the top and bottom (-4 to 126), and the last lies wholly inside. Most of
    // the scales are uneven, such as 200 / 16 = 12.5.
    const Place places[] = {{0, 0, W, H}, {-5, 3, 210, 117}, {7, -4, 190, 130}, {33, 17, 99, 45}};
    std::vector<uint32_t> first(W * H), again(W * H);
    for (HRGN c : {HRGN(nullptr), clip})
        for (const Place &r : places) {
            auto blit = [&](std::vector<uint32_t> &out) {
                FillRgn(hdc, all, ground);
                EXPECT_TRUE(TransparentBlt(hdc, r.x, r.y, r.w, r.h, mem, 0, 0, kSw, kSh, 0xFFFFFF));
                WinlayerReadPixels(hwnd, out.data(), out.size());
            };
            // Set before the first blit of the place, so the reference and its repeats go through
            // the same clip.
            SelectClipRgn(hdc, c);
            blit(first);
            for (int i = 0; i < 2; ++i) {
                blit(again);
                EXPECT_EQ(again, first) << "at " << r.x << "," << r.y << " blit " << i << (c ? " clipped" : "");
            }
        }
    SelectClipRgn(hdc, nullptr);
    SelectObject(mem, old);
    DeleteDC(mem);
    for (HGDIOBJ o : {(HGDIOBJ)dib, (HGDIOBJ)ground, (HGDIOBJ)all, (HGDIOBJ)clip})
        DeleteObject(o);
}

} // namespace

namespace {

// Every face of the drawers' face table draws CJK text with real glyphs:
// "一" is one horizontal stroke, a missing-glyph box would span the cell.
TEST_F(GdiSurface, EveryFaceHasCjkGlyphs)
{
    const char *faces[] = {"\xCB\xCE\xCC\xE5", "\xBA\xDA\xCC\xE5", "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA",
                           "\xB7\xC2\xCB\xCE", "FixedSys", "Tahoma", "Montserrat Regular"};
    SetTextColor(hdc, RGB(255, 255, 255));
    SetBkMode(hdc, TRANSPARENT);
    HBRUSH black = CreateSolidBrush(0);
    HRGN all = CreateRectRgn(0, 0, W, H);
    for (const char *face : faces) {
        // Cleared for each face, as the rows of the previous glyph would be counted as well.
        FillRgn(hdc, all, black);
        LOGFONTA lf = {};
        lf.lfHeight = 60;
        strncpy(lf.lfFaceName, face, 31);
        HFONT font = CreateFontIndirectA(&lf);
        HGDIOBJ old = SelectObject(hdc, font);
        TextOutW(hdc, 10, 10, u"\u4E00", 1);
        int rows = 0;
        // Counts the rows that hold any ink. In a cell 60 high the sides of a box would put ink
        // into most rows, while a single horizontal stroke stays below 15. At least one row is
        // required, so a face that draws nothing fails too.
        for (int y = 0; y < H; ++y)
            rows += inkCount(0, y, W, y + 1) > 0;
        EXPECT_GT(rows, 0) << face;
        EXPECT_LT(rows, 15) << face << ": drawn as a box";
        SelectObject(hdc, old);
        DeleteObject(font);
    }
    DeleteObject(black);
    DeleteObject(all);
}

} // namespace
