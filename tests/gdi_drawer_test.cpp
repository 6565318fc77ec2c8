// The GDI drawer: exact geometry through a drawer that records its own
// strokes, and pixel probes on a real memory window.
#include <gtest/gtest.h>

#include "IDrawer/GDIDrawer.h"
#include "IDrawer/TextLayout.h"
#include "LogCapture.h"

#include <winlayer/host.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

// At file scope, where the standard algorithms find it for POINT.
static bool operator==(const POINT &a, const POINT &b) { return a.x == b.x && a.y == b.y; }

namespace {

// One recorded call with its points in the order they were passed. Equality compares that order
// too, so a line from a to b differs from one from b to a.
struct Stroke {
    char kind; // 'L' line, 'A' arrow (from, to), 'P' polyline
    std::vector<POINT> pts;
    bool operator==(const Stroke &o) const { return kind == o.kind && pts == o.pts; }
};

// GoogleTest prints strokes through this when a comparison fails; argument-dependent lookup finds
// it because it shares Stroke's namespace.
std::ostream &operator<<(std::ostream &os, const Stroke &s)
{
    os << s.kind;
    for (const POINT &p : s.pts)
        os << " (" << p.x << "," << p.y << ")";
    return os;
}

// Records the strokes the shape operations make; with recordArrows the
// arrows are recorded whole instead of as their two head lines.
class RecordingGdiDrawer : public CGDIDrawer {
public:
    // The base is not called, so the geometry tests need neither a DC nor a window.
    void drawLine(POINT a, POINT b) override { strokes.push_back({'L', {a, b}}); }
    void drawPolyline(const POINT *pts, int count) override
    {
        strokes.push_back({'P', std::vector<POINT>(pts, pts + count)});
    }
    void drawArrow(POINT from, POINT to, int size) override
    {
        if (recordArrows) {
            // Stroke has no field for the size, so it is checked here. The direction tests pass a
            // mark length of 20 or 4, yet the heads they record must be 10.
            EXPECT_EQ(size, 10);
            strokes.push_back({'A', {from, to}});
        } else {
            // The base version draws its head through the virtual drawLine, so it comes back here
            // as two 'L' strokes.
            CGDIDrawer::drawArrow(from, to, size);
        }
    }
    bool recordArrows = false;
    std::vector<Stroke> strokes;
};

// Each head line starts at the tip and ends on a barb whose coordinates are cut to integers. For
// (0,0) to (30,40) with size 10, going back 8.66 along the shaft and 5 to either side gives (20.8,
// 36.07) and (28.8, 30.07), expected as (20,36) and (28,30).
TEST(GdiDrawerGeometry, ArrowHeads)
{
    struct Case {
        POINT from, to;
        int size;
        POINT h1, h2;
    } cases[] = {
        {{0, 0}, {100, 0}, 10, {91, 4}, {91, -4}},  {{100, 0}, {0, 0}, 10, {8, -4}, {8, 4}},
        {{0, 0}, {0, 100}, 10, {-4, 91}, {4, 91}},  {{0, 100}, {0, 0}, 10, {4, 8}, {-4, 8}},
        {{0, 0}, {30, 40}, 10, {20, 36}, {28, 30}}, {{30, 40}, {0, 0}, 20, {18, 7}, {2, 19}},
    };
    for (const Case &c : cases) {
        RecordingGdiDrawer d;
        d.drawArrow(c.from, c.to, c.size);
        std::vector<Stroke> expected = {{'L', {c.to, c.h1}}, {'L', {c.to, c.h2}}};
        EXPECT_EQ(d.strokes, expected) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
    }
    RecordingGdiDrawer d;
    // An arrow of no length has no direction to turn the head by, so no stroke is expected.
    d.drawArrow({5, 5}, {5, 5}, 10);
    EXPECT_TRUE(d.strokes.empty());
}

// Only the first and last quarter of the line are drawn. A quarter of -10 is -2.5 and three
// quarters are -7.5; the expected -2 and -7 show that fractions are cut towards zero, where
// flooring would give -3 and -8.
TEST(GdiDrawerGeometry, CornerLine)
{
    RecordingGdiDrawer d;
    d.drawCornerLine({0, 0}, {100, -10});
    std::vector<Stroke> expected = {{'L', {{0, 0}, {25, -2}}}, {'L', {{75, -7}, {100, -10}}}};
    EXPECT_EQ(d.strokes, expected);
}

// The mode picks which edges the polyline runs along: 0 is the closed outline, 1 leaves out the
// top, 2 leaves out the left, 3 keeps the right and bottom. For a mode outside 0 to 3 the polyline
// call is still made, with no points.
TEST(GdiDrawerGeometry, RectangleModes)
{
    const RECT rc = {10, 20, 30, 40};
    struct Case {
        int mode;
        std::vector<POINT> pts;
    } cases[] = {
        {0, {{10, 20}, {30, 20}, {30, 40}, {10, 40}, {10, 20}}},
        {1, {{30, 20}, {30, 40}, {10, 40}, {10, 20}}},
        {2, {{10, 20}, {30, 20}, {30, 40}, {10, 40}}},
        {3, {{30, 20}, {30, 40}, {10, 40}}},
        {4, {}},
        {-1, {}},
    };
    for (const Case &c : cases) {
        RecordingGdiDrawer d;
        d.drawRect(&rc, c.mode);
        std::vector<Stroke> expected = {{'P', c.pts}};
        EXPECT_EQ(d.strokes, expected) << "mode " << c.mode;
    }
}

// The mark crosses the line at its midpoint and reaches 20 pixels to each side. On the diagonals
// that is 14.14 per axis from (50,50), so 64.14 and 35.86 are cut to 64 and 35. P and Q stay put
// when the line is reversed; the arrow changes instead. Mode 0 points to the right of the
// direction of travel as seen on screen, mode 1 to the left, and mode 5 has both heads.
TEST(GdiDrawerGeometry, LineDirectionMarks)
{
    const POINT pDown = {64, 35}, qDown = {35, 64};   // slope +1 (window y down)
    const POINT pUp = {35, 35}, qUp = {64, 64};       // slope -1
    struct Case {
        const char *name;
        POINT a, b;
        int mode;
        POINT p, q;
        std::vector<char> heads; // 'Q' arrow P->Q, 'P' arrow Q->P
    } cases[] = {
        {"flat rightwards mode 0", {0, 0}, {100, 0}, 0, {50, -20}, {50, 20}, {'Q'}},
        {"flat rightwards mode 1", {0, 0}, {100, 0}, 1, {50, -20}, {50, 20}, {'P'}},
        {"flat leftwards mode 0", {100, 0}, {0, 0}, 0, {50, -20}, {50, 20}, {'P'}},
        {"flat mode 5 both", {0, 0}, {100, 0}, 5, {50, -20}, {50, 20}, {'Q', 'P'}},
        {"slope +1 mode 0", {0, 0}, {100, 100}, 0, pDown, qDown, {'Q'}},
        {"slope +1 reversed mode 0", {100, 100}, {0, 0}, 0, pDown, qDown, {'P'}},
        {"slope -1 mode 0", {0, 100}, {100, 0}, 0, pUp, qUp, {'Q'}},
        {"slope -1 mode 1", {0, 100}, {100, 0}, 1, pUp, qUp, {'P'}},
        {"slope -1 reversed mode 0", {100, 0}, {0, 100}, 0, pUp, qUp, {'P'}},
        {"vertical downwards mode 0", {50, 0}, {50, 100}, 0, {30, 50}, {70, 50}, {'P'}},
        {"vertical upwards mode 0", {50, 100}, {50, 0}, 0, {30, 50}, {70, 50}, {'Q'}},
        {"vertical upwards mode 1", {50, 100}, {50, 0}, 1, {30, 50}, {70, 50}, {'P'}},
    };
    for (const Case &c : cases) {
        RecordingGdiDrawer d;
        d.recordArrows = true;
        d.drawLineDirection(c.a, c.b, c.mode, 20);
        // The crossing line comes first, then the arrows in the order the case lists them, since
        // the vectors are compared in order.
        std::vector<Stroke> expected = {{'L', {c.p, c.q}}};
        for (char h : c.heads)
            expected.push_back(h == 'Q' ? Stroke{'A', {c.p, c.q}} : Stroke{'A', {c.q, c.p}});
        EXPECT_EQ(d.strokes, expected) << c.name;
    }
}

// The mark sits on the midpoint of the first edge. Mode 0 points into the region and mode 1 out of
// it; mode 2 draws both, the outward arrow first, and an unknown mode such as 7 acts like 0.
TEST(GdiDrawerGeometry, RegionDirectionMarks)
{
    const POINT square[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    const POINT p = {50, -20}, q = {50, 20}; // q lies inside
    struct Case {
        int mode;
        std::vector<char> heads;
    } cases[] = {{0, {'Q'}}, {1, {'P'}}, {2, {'P', 'Q'}}, {7, {'Q'}}};
    for (const Case &c : cases) {
        RecordingGdiDrawer d;
        d.recordArrows = true;
        d.drawRegionDirection(square, 4, c.mode, 20);
        std::vector<Stroke> expected = {{'L', {p, q}}};
        for (char h : c.heads)
            expected.push_back(h == 'Q' ? Stroke{'A', {p, q}} : Stroke{'A', {q, p}});
        EXPECT_EQ(d.strokes, expected) << "mode " << c.mode;
    }
    // Reversed orientation: the first edge runs leftwards, P and Q swap roles.
    const POINT reversed[] = {{100, 0}, {0, 0}, {0, 100}, {100, 100}};
    RecordingGdiDrawer d;
    d.recordArrows = true;
    d.drawRegionDirection(reversed, 4, 0, 20);
    // These are the same strokes as for the unreversed square in mode 0: the arrow still ends at
    // (50,20) inside, so it follows the region and not the order of its points.
    std::vector<Stroke> expected = {{'L', {p, q}}, {'A', {p, q}}};
    EXPECT_EQ(d.strokes, expected);
    // The midpoint is taken in integers: (0 + 5) / 2 = 2.
    RecordingGdiDrawer mid;
    const POINT narrow[] = {{0, 1}, {5, 1}, {5, 9}};
    mid.drawRegionDirection(narrow, 3, 2, 4);
    // Stops the test here if nothing was recorded, since strokes[0] is read next.
    ASSERT_FALSE(mid.strokes.empty());
    // The edge lies at y = 1 and the mark reaches 4 to each side, hence -3 and 5.
    EXPECT_EQ(mid.strokes[0], (Stroke{'L', {{2, -3}, {2, 5}}}));
    // Nothing without an edge.
    RecordingGdiDrawer none;
    // One point, a null array and a count of zero must each return without a stroke.
    none.drawRegionDirection(square, 1, 0, 20);
    none.drawRegionDirection(nullptr, 4, 0, 20);
    none.drawRegionDirection(square, 0, 0, 20);
    EXPECT_TRUE(none.strokes.empty());
}

// Type 0 gives a GDI drawer with no device and zeroed sizes. The unknown types 2 and -1 give null
// and a log line, so a caller has to test the pointer.
TEST(GdiDrawerFactory, TypesAndInitialState)
{
    std::unique_ptr<IDrawer> d(IDrawer::createDrawer(0));
    ASSERT_NE(d, nullptr);
    auto *gdi = dynamic_cast<CGDIDrawer *>(d.get());
    ASSERT_NE(gdi, nullptr);
    EXPECT_EQ(gdi->m_hdc, nullptr);
    EXPECT_EQ(gdi->m_hWnd, nullptr);
    EXPECT_EQ(gdi->m_nWidth, 0);
    EXPECT_EQ(gdi->m_nHeight, 0);
    EXPECT_FALSE(gdi->m_bDisplayRegion);
    EXPECT_EQ(gdi->m_rcDisplayRegion.bottom, 0);
    EXPECT_EQ(d->getLineStyle(), 0);
    for (int type : {2, -1}) {
        // A new capture for each type, so that the message logged for 2 cannot satisfy the check
        // for -1.
        LogCapture cap;
        EXPECT_EQ(IDrawer::createDrawer(type), nullptr);
        EXPECT_TRUE(cap.contains("Out of memory!"));
    }
    LogCapture cap;
    // No device has been set yet, so setupDrawer has to report the null DC and return.
    d->setupDrawer();
    EXPECT_TRUE(cap.contains("the m_hdc is nullptr in setupDrawer!"));
}

// A drawer on a black memory window.
class GdiDrawerSurface : public ::testing::Test {
protected:
    // Sets up the window, the DC and the drawer's device together. A test that wants another
    // window calls TearDown first, as this overwrites the handles without releasing them.
    void open(RECT outer, int cw, int ch)
    {
        RECT client = {0, 0, cw, ch};
        hwnd = WinlayerCreateMemoryWindow(&outer, &client);
        ASSERT_NE(hwnd, nullptr);
        hdc = WinlayerGetDC(hwnd);
        // Counted before the drawer touches the DC, so TearDown can require exactly this number
        // again.
        live = WinlayerLiveGdiObjects();
        drawer.setDrawDevice(hdc, hwnd);
    }
    void SetUp() override { open({0, 0, 640, 480}, 640, 480); }
    void TearDown() override
    {
        // The drawer gives the DC back before the count is taken and before the window goes, as it
        // still refers to both.
        drawer.restoreDrawer();
        // The DC may still hold the last brush the drawer selected and deleted.
        SelectObject(hdc, GetStockObject(WHITE_BRUSH));
        EXPECT_EQ(WinlayerLiveGdiObjects(), live) << "GDI objects leaked";
        WinlayerReleaseDC(hwnd, hdc);
        WinlayerDestroyWindow(hwnd);
    }
    COLORREF at(int x, int y) { return WinlayerGetPixel(hdc, x, y); }
    // Counts the pixels that are not black in a box whose right and bottom edges are excluded. It
    // measures drawing only on a black background, so tests that draw twice call fill(0) in
    // between.
    int ink(int x0, int y0, int x1, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += at(x, y) != 0;
        return n;
    }
    // Lowest row with ink, -1 for none.
    int lowestInk()
    {
        // Searches upwards from the bottom row; the bounds are those of the default 640 by 480
        // window.
        for (int y = 479; y >= 0; --y)
            if (ink(0, y, 640, y + 1))
                return y;
        return -1;
    }
    void fill(COLORREF colour)
    {
        // FillRgn takes the brush as an argument, so the one selected in the DC is not disturbed,
        // and both objects are deleted to keep the leak count even.
        HBRUSH b = CreateSolidBrush(colour);
        HRGN r = CreateRectRgn(0, 0, 640, 480);
        FillRgn(hdc, r, b);
        DeleteObject(b);
        DeleteObject(r);
    }
    HWND hwnd = nullptr;
    HDC hdc = nullptr;
    int live = 0;
    CGDIDrawer drawer;
};

TEST_F(GdiDrawerSurface, DeviceAndBackgroundMode)
{
    EXPECT_EQ(drawer.m_nWidth, 640);
    EXPECT_EQ(drawer.m_nHeight, 480);
    EXPECT_EQ(drawer.getDC(), hdc);
    EXPECT_EQ(GetBkMode(hdc), TRANSPARENT);
    // TearDown restores once more, so a repeated call has to be harmless.
    drawer.restoreDrawer();
    EXPECT_EQ(GetBkMode(hdc), OPAQUE);
    // A missing window leaves the drawer as it was.
    drawer.setDrawDevice(hdc, nullptr);
    EXPECT_EQ(drawer.m_hWnd, hwnd);
}

TEST_F(GdiDrawerSurface, FramedWindowIsSizedByItsClientArea)
{
    // Closes the window SetUp made, with its leak check, before the handles are replaced. The
    // framed window opened next is closed by the regular TearDown.
    TearDown();
    // The outer rectangle is 800 by 600 and the client area 780 by 560; the drawer's size has to
    // come from the latter, while getWindowRect reports the outer corner.
    open({200, 100, 1000, 700}, 780, 560);
    EXPECT_EQ(drawer.m_nWidth, 780);
    EXPECT_EQ(drawer.m_nHeight, 560);
    RECT rc = {0, 0, 0, 0};
    drawer.getWindowRect(&rc);
    EXPECT_EQ(rc.left, 200);
    EXPECT_EQ(rc.top, 100);
}

TEST_F(GdiDrawerSurface, PenLineAndPolyline)
{
    void *pen = drawer.createPen(PS_SOLID, 1, RGB(255, 0, 0));
    void *old = drawer.selectPen(pen);
    // selectPen returns the pen it replaces, which in a fresh DC is the stock black one.
    EXPECT_EQ(old, GetStockObject(BLACK_PEN));
    drawer.drawLine({10, 10}, {30, 10});
    EXPECT_EQ(at(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(at(29, 10), RGB(255, 0, 0));
    // A GDI line leaves out its end point, so x = 29 is the last pixel drawn.
    EXPECT_EQ(at(30, 10), 0u);
    const RECT rc = {100, 100, 120, 110};
    drawer.drawRect(&rc, 3); // right and bottom only
    EXPECT_EQ(at(120, 105), RGB(255, 0, 0));
    EXPECT_EQ(at(110, 110), RGB(255, 0, 0));
    EXPECT_EQ(at(110, 100), 0u);
    EXPECT_EQ(at(100, 105), 0u);
    // The old pen goes back first, so the DC no longer uses the pen being deleted.
    drawer.selectPen(old);
    drawer.deletePen(pen);
    // Geometric dashed pen of width 4.
    void *geo = drawer.createGeometricPen(PS_DASH, 4, RGB(0, 255, 0));
    ASSERT_NE(geo, nullptr);
    old = drawer.selectPen(geo);
    drawer.drawLine({0, 200}, {300, 200});
    int covered = 0;
    for (int x = 0; x < 300; ++x)
        covered += at(x, 200) == RGB(0, 255, 0);
    // A solid line would cover 300 pixels. The bounds demand gaps but leave the exact dash pattern
    // open.
    EXPECT_GT(covered, 150);
    EXPECT_LT(covered, 290);
    // A pen 4 wide centred on y = 200 does not reach 203.
    EXPECT_EQ(at(150, 203), 0u);
    drawer.selectPen(old);
    drawer.deletePen(geo);
}

TEST_F(GdiDrawerSurface, TranslucentPolygonAndFrame)
{
    fill(RGB(0, 0, 100));
    const POINT box[] = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
    // Alpha 128 keeps about half of each colour: red is 200 * 128 / 255, about 100, and the blue
    // background 100 * 127 / 255, about 50.
    drawer.fillPolygon(0, box, 4, 200, 0, 0, 128);
    COLORREF inside = at(150, 150);
    EXPECT_NEAR(GetRValue(inside), 100, 2);
    EXPECT_NEAR(GetBValue(inside), 50, 2);
    EXPECT_EQ(at(101, 150), RGB(200, 0, 0)) << "opaque 3-pixel frame";
    EXPECT_EQ(at(102, 150), RGB(200, 0, 0));
    // The frame takes x = 100 to 102 on the left, so 103 already shows the blended inside. The
    // right edge is excluded, which leaves x = 200 as background.
    EXPECT_NE(at(103, 150), RGB(200, 0, 0));
    EXPECT_EQ(at(99, 150), RGB(0, 0, 100));
    EXPECT_EQ(at(200, 150), RGB(0, 0, 100));

    // A triangle (three points, in no box order): the box's pixels outside it
    // keep their colour instead of darkening, and the inside is blended.
    const POINT tri[] = {{400, 300}, {300, 300}, {400, 400}};
    // The slanted side runs from (300,300) to (400,400), so (310,390) is in the bounding box but
    // outside the triangle, and (390,310) is inside.
    drawer.fillPolygon(0, tri, 3, 0, 200, 0, 128);
    EXPECT_EQ(at(310, 390), RGB(0, 0, 100));
    COLORREF t = at(390, 310);
    EXPECT_NEAR(GetGValue(t), 100, 2);
    EXPECT_NEAR(GetBValue(t), 50, 2);
    // Partly outside the surface, and no points at all.
    const POINT off[] = {{600, 440}, {700, 440}, {700, 520}, {600, 520}};
    drawer.fillPolygon(0, off, 4, 0, 200, 0, 255);
    EXPECT_EQ(at(620, 460), RGB(0, 200, 0));
    // Neither call has a result to check; they must simply return, and TearDown still looks for
    // leaked objects.
    drawer.fillPolygon(0, nullptr, 4, 0, 200, 0, 255);
    drawer.fillPolygon(0, box, 0, 0, 200, 0, 255);
}

TEST_F(GdiDrawerSurface, EllipsesAndBrushes)
{
    void *brush = drawer.createSolidBrush(0, 0, 255);
    // createSolidBrush also selects the brush, which is why no brush is handed to drawEllipse
    // below.
    EXPECT_EQ(GetCurrentObject(hdc, OBJ_BRUSH), brush);
    const RECT rc = {10, 10, 50, 40};
    drawer.drawEllipse(&rc, true, 1, 2, 3, 4);
    // The fill is the selected brush's blue, whatever the four numbers passed to drawEllipse.
    EXPECT_EQ(at(30, 25), RGB(0, 0, 255));
    drawer.deleteBrush(brush); // still selected: kept until replaced
    const RECT outline = {100, 10, 140, 50};
    void *pen = drawer.createPen(PS_SOLID, 1, RGB(255, 255, 255));
    void *old = drawer.selectPen(pen);
    drawer.drawEllipseOutline(&outline);
    // The centre stays black although the test has selected no other brush since the blue one: an
    // outline must not fill.
    EXPECT_EQ(at(120, 30), 0u);
    EXPECT_EQ(at(120, 10), RGB(255, 255, 255));
    drawer.drawEllipse(nullptr, true, 0, 0, 0, 0);
    drawer.drawEllipseOutline(nullptr);
    drawer.selectPen(old);
    drawer.deletePen(pen);
}

// Repeats the create, select, draw and delete cycle 200 times, so that one object lost per round
// shows clearly in the count.
TEST_F(GdiDrawerSurface, ManyElementsDoNotLeak)
{
    for (int i = 0; i < 200; ++i) {
        void *pen = drawer.createGeometricPen(PS_SOLID, 2, RGB(i, 0, 0));
        drawer.selectPen(pen);
        void *brush = drawer.createSolidBrush(0, i, 0);
        const RECT rc = {i, 0, i + 10, 10};
        drawer.drawEllipse(&rc, true, 0, 0, 0, 0);
        drawer.deleteBrush(brush);
        drawer.deletePen(pen); // deleted while selected, as the layers do
    }
    // The last pen and the last brush may still be held by the DC, hence the allowance of two.
    EXPECT_LE(WinlayerLiveGdiObjects(), live + 2);
    // Replaces the last pen so that it can go; TearDown does the same for the brush.
    SelectObject(hdc, GetStockObject(BLACK_PEN));
}

// Builds an uncompressed BMP in memory from pixels listed top row first. Each value is stored low
// byte first as blue, green, red and a fourth byte, which the 24-bit form drops.
std::vector<uint8_t> makeBmp(int w, int h, int bits, const std::vector<uint32_t> &bgra)
{
    int bpp = bits / 8;
    // BMP rows are padded to a multiple of 4 bytes: two 24-bit pixels take 6 bytes and are stored
    // in 8.
    int rowBytes = (w * bpp + 3) & ~3;
    std::vector<uint8_t> file(54 + size_t(rowBytes) * h, 0);
    BITMAPFILEHEADER fh = {0x4D42, uint32_t(file.size()), 0, 0, 54};
    BITMAPINFOHEADER ih = {40, w, h, 1, WORD(bits), BI_RGB, 0, 0, 0, 0, 0};
    std::memcpy(file.data(), &fh, 14);
    std::memcpy(file.data() + 14, &ih, 40);
    // Bottom-up: the first stored row is the image's last.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t v = bgra[size_t(h - 1 - y) * w + x];
            std::memcpy(file.data() + 54 + size_t(y) * rowBytes + size_t(x) * bpp, &v, bpp);
        }
    return file;
}

TEST_F(GdiDrawerSurface, BitmapBlendedAndKeyed)
{
    fill(RGB(0, 0, 200));
    // 2 x 2: bottom-left is stored first and gives alpha 128 and the key
    // (its colour is black); top row is white.
    std::vector<uint32_t> px = {0x00FFFFFF, 0x00FFFFFF, 0x80000000, 0x0000FF00};
    std::vector<uint8_t> bmp = makeBmp(2, 2, 32, px);
    const RECT target = {10, 10, 30, 30};
    // The 2 by 2 picture is stretched to 20 by 20, so each source pixel covers a 10 by 10 block
    // and the probes sit well inside one.
    drawer.drawBitmap(bmp.data(), 2, 2, &target, true, false);
    COLORREF white = at(12, 12);
    EXPECT_NEAR(GetRValue(white), 128, 2);
    // White at alpha 128 over blue 200 gives 128 + 200 * 127 / 255, about 227.
    EXPECT_NEAR(GetBValue(white), 227, 2);
    const RECT keyed = {100, 10, 120, 30};
    drawer.drawBitmap(bmp.data(), 2, 2, &keyed, true, true);
    EXPECT_EQ(at(102, 12), RGB(255, 255, 255)) << "non-key pixels opaque";
    EXPECT_EQ(at(115, 25), RGB(0, 255, 0));
    COLORREF key = at(102, 25);
    // Black at alpha 128 leaves about half of the background's 200.
    EXPECT_NEAR(GetBValue(key), 100, 2) << "key pixels stay half-transparent";

    // 24-bit: no fourth byte, the picture is opaque.
    std::vector<uint8_t> rgb = makeBmp(2, 2, 24, px);
    const RECT t2 = {200, 10, 220, 30};
    drawer.drawBitmap(rgb.data(), 2, 2, &t2, true, false);
    EXPECT_EQ(at(202, 12), RGB(255, 255, 255));

    // Headers that disagree with themselves or with the call draw nothing.
    const RECT t3 = {300, 10, 320, 30};
    std::vector<uint8_t> shortFile = bmp;
    uint32_t small = 60;
    // Bytes 2 to 5 hold the file size. The file has 70 bytes, so a stated 60 contradicts its own
    // pixel data.
    std::memcpy(shortFile.data() + 2, &small, 4);
    drawer.drawBitmap(shortFile.data(), 2, 2, &t3, true, false);
    drawer.drawBitmap(bmp.data(), 3, 2, &t3, true, false);
    std::vector<uint8_t> badOffset = bmp;
    uint32_t off = 20;
    // Bytes 10 to 13 hold the offset of the pixels; 20 would place them inside the 54 bytes of
    // headers.
    std::memcpy(badOffset.data() + 10, &off, 4);
    drawer.drawBitmap(badOffset.data(), 2, 2, &t3, true, false);
    // The file is sound here, but with the fifth argument false nothing may be drawn either.
    drawer.drawBitmap(bmp.data(), 2, 2, &t3, false, false);
    // The five calls share one target, so a single untouched pixel answers for them together.
    EXPECT_EQ(at(305, 15), RGB(0, 0, 200));
}

TEST_F(GdiDrawerSurface, ClipIsGivenBackAfterThePass)
{
    drawer.setClipRect(0, 0, 400, 300);
    // The clip also becomes the drawer's size, which later scales the text.
    EXPECT_EQ(drawer.m_nWidth, 400);
    EXPECT_EQ(drawer.m_nHeight, 300);
    void *pen = drawer.createPen(PS_SOLID, 1, RGB(255, 255, 255));
    void *old = drawer.selectPen(pen);
    drawer.drawLine({0, 350}, {600, 350});
    // The row y = 350 lies below the clip's 300, so the line vanishes whole; the one at y = 100 is
    // cut from 600 pixels to 400.
    EXPECT_EQ(ink(0, 350, 640, 351), 0);
    drawer.drawLine({0, 100}, {600, 100});
    EXPECT_EQ(ink(0, 100, 640, 101), 400);
    drawer.restoreDrawer();
    RECT box;
    EXPECT_FALSE(WinlayerGetClipBox(hdc, &box)) << "the host's DC had no clip";
    // A clip of the host's own survives the pass.
    HRGN own = CreateRectRgn(0, 0, 50, 50);
    SelectClipRgn(hdc, own);
    // SelectClipRgn works on a copy, so the region can be deleted at once.
    DeleteObject(own);
    drawer.setDrawDevice(hdc, hwnd);
    drawer.setClipRect(0, 0, 400, 300);
    drawer.restoreDrawer();
    ASSERT_TRUE(WinlayerGetClipBox(hdc, &box));
    // A right edge of 50 shows the host's clip is back, not the 400 set by the drawer and not an
    // empty clip.
    EXPECT_EQ(box.right, 50);
    SelectClipRgn(hdc, nullptr);
    SelectObject(hdc, old);
    drawer.deletePen(pen);
}

TEST_F(GdiDrawerSurface, TextSizeFollowsTheSurface)
{
    float w = 0, h = 0;
    drawer.getTextWidthHeightW(u"Label", 16, &w, &h, 0);
    // The height is the font size scaled for a surface 640 wide; after the clip below it is scaled
    // for 400 and the text gets narrower.
    EXPECT_EQ(h, float(surfaceFontSize(16, 640, 0)));
    EXPECT_NEAR(w, 31.0f, 3.1f) << "GDI sets \"Label\" 31 px wide in bold Tahoma at 13 px";
    drawer.setClipRect(0, 0, 400, 300);
    float w2 = 0, h2 = 0;
    drawer.getTextWidthHeightW(u"Label", 16, &w2, &h2, 0);
    EXPECT_EQ(h2, float(surfaceFontSize(16, 400, 0)));
    EXPECT_LT(w2, w);
    // With this flag the size is used as given, whatever the surface's width.
    drawer.getTextWidthHeightW(u"Label", 16, &w2, &h2, TEXT_FLAG_UNSCALED);
    EXPECT_EQ(h2, 16.0f);
    // '&' is measured as the character it draws as.
    float amp = 0, plain = 0;
    drawer.getTextWidthHeightW(u"A&B", 16, &amp, &h, 0);
    drawer.getTextWidthHeightW(u"AB", 16, &plain, &h, 0);
    // If '&' were taken as a prefix mark, it would take no room and both strings would measure the
    // same.
    EXPECT_GT(amp, plain);
}

TEST_F(GdiDrawerSurface, StringAlongASegment)
{
    const POINT seg[] = {{100, 200}, {400, 200}};
    drawer.drawString("\xE4\xB8\xAD\xE6\x96\x87 Label", seg, 2, RGB(255, 255, 0), 20, 0, 0, false);
    int drawn = ink(0, 0, 640, 480);
    EXPECT_GT(drawn, 100) << "Chinese and Latin glyphs have ink";
    // The band begins at the segment's left end and reaches 40 pixels below it; more than half of
    // the ink must be there.
    EXPECT_GT(ink(100, 200, 400, 240), drawn / 2) << "the text starts at the left end";
    EXPECT_EQ(ink(0, 0, 95, 480), 0);
}

TEST_F(GdiDrawerSurface, StringOnAVerticalSegmentReadsDownwards)
{
    // Angle -90 from the upper end: the glyphs run down, their cells to the
    // left of the segment.
    const POINT seg[] = {{300, 300}, {300, 100}};
    // The segment is given from its lower end to its upper one, yet the text has to start at the
    // top.
    drawer.drawString("Vertical label", seg, 2, RGB(255, 255, 255), 20, 0, 0, false);
    const int cell = surfaceFontSize(20, 640, 0);
    int drawn = ink(0, 0, 640, 480);
    EXPECT_GT(drawn, 100);
    // Equal counts mean there is no ink outside this strip, which is one cell wide plus 2 pixels
    // of slack on either side.
    EXPECT_EQ(ink(300 - cell - 2, 98, 302, 480), drawn);
    float w = 0, h = 0;
    drawer.getTextWidthHeightW(u"Vertical label", 20, &w, &h, 0);
    // Looks for ink past 80 percent of the measured width, so text that is cut short or runs
    // upwards fails.
    EXPECT_GT(ink(0, 100 + int(w * 0.8f), 640, 480), 0) << "the text runs down from the upper end over its width";
}

// In turn: empty text, null text, null points, points that all coincide, and a single point. None
// of them may leave ink.
TEST_F(GdiDrawerSurface, StringRefusals)
{
    const POINT seg[] = {{100, 200}, {400, 200}};
    const POINT same[] = {{100, 200}, {100, 200}, {100, 200}};
    drawer.drawString("", seg, 2, RGB(255, 255, 0), 20, 0, 0, false);
    drawer.drawString(nullptr, seg, 2, RGB(255, 255, 0), 20, 0, 0, false);
    drawer.drawString("x", nullptr, 2, RGB(255, 255, 0), 20, 0, 0, false);
    drawer.drawString("x", same, 3, RGB(255, 255, 0), 20, 0, 0, false);
    drawer.drawString("x", seg, 1, RGB(255, 255, 0), 20, 0, 0, false);
    EXPECT_EQ(ink(0, 0, 640, 480), 0);
}

TEST_F(GdiDrawerSurface, WrappedStringStopsAtTheLowestPoint)
{
    // 36 bold characters of a 16-pixel cell wrap at 120 pixels into three
    // or more pieces, one cell apart from y = 100 down.
    const char *text = "abcdefghijklmnopqrstuvwxyz0123456789";
    const int cell = surfaceFontSize(20, 640, 0);
    const POINT seg[] = {{10, 100}, {600, 100}};
    drawer.drawString(text, seg, 2, RGB(255, 255, 255), 20, 0, 120, false);
    // The third piece starts two cells below y = 100. The segment itself lies at 100, so with the
    // last argument false its lowest point does not stop the text.
    EXPECT_GE(lowestInk(), 100 + 2 * cell) << "several wrapped pieces";
    // The text starts at x = 10, so a piece of 120 pixels ends by 130.
    EXPECT_EQ(ink(130, 0, 640, 480), 0) << "no piece is wider than 120 pixels";
    // Clears the first text, since lowestInk would otherwise find it again.
    fill(0);
    // In a rectangle whose lowest point is y = 110 only the first piece fits.
    const POINT rect[] = {{10, 100}, {600, 100}, {600, 110}, {10, 110}};
    drawer.drawString(text, rect, 4, RGB(255, 255, 255), 20, 0, 120, true);
    int boxed = lowestInk();
    EXPECT_GE(boxed, 100);
    EXPECT_LT(boxed, 100 + cell);
}

TEST_F(GdiDrawerSurface, MultiLineFormats)
{
    drawer.drawMultiLineString("one\ntwo", {10, 10}, 3, RGB(255, 255, 255), 20, nullptr);
    EXPECT_EQ(ink(0, 0, 640, 480), 0) << "format 3 draws nothing";
    drawer.drawMultiLineString("one\ntwo", {10, 10}, 0, RGB(255, 255, 255), 20, nullptr);
    EXPECT_GT(ink(0, 0, 640, 480), 50);
    const uint32_t bg[4] = {255, 0, 0, 0};
    fill(0);
    drawer.drawMultiLineString("one", {10, 100}, 1, RGB(255, 255, 255), 20, bg);
    // A pixel just inside the text's corner, so it shows the background and not a glyph.
    EXPECT_EQ(at(11, 101), RGB(255, 0, 0)) << "opaque background";
    // Drawing with a background needs opaque mode; it must be switched back, or later texts would
    // get a filled box too.
    EXPECT_EQ(GetBkMode(hdc), TRANSPARENT);
}

TEST_F(GdiDrawerSurface, MultiLineSkipsLinesBelowTheDisplayRegion)
{
    drawer.m_bDisplayRegion = true;
    drawer.m_rcDisplayRegion = {0, 0, 640, 40};
    LogCapture cap;
    // The first line starts at y = 10 inside the region; a line that would pass its bottom at 40
    // is logged and left out, so nothing shows from 41 down.
    drawer.drawMultiLineString("aaa\nbbb\nccc", {10, 10}, 0, RGB(255, 255, 255), 20, nullptr);
    EXPECT_TRUE(cap.contains("drawMultiLineString skipped : Text location overflows user-defined display region."));
    EXPECT_GT(ink(0, 0, 640, 40), 10);
    EXPECT_EQ(ink(0, 41, 640, 480), 0);
}

TEST_F(GdiDrawerSurface, MultiLineOnAFlatRegionDrawsNothing)
{
    drawer.setClipRect(0, 100, 640, 0);
    std::string wide(200, 'w'); // wider than the surface: the fitting step divides by the height
    drawer.drawMultiLineString(wide.c_str(), {0, 100}, 0, RGB(255, 255, 255), 20, nullptr);
    EXPECT_EQ(ink(0, 0, 640, 480), 0);
}

} // namespace

namespace {

// The render thread draws while another thread measures with the same
// drawer and DC (an extra-element call): each keeps its own font.
TEST(GdiDrawerThreads, MeasureBesideDrawing)
{
    RECT rc = {0, 0, 320, 240};
    HWND hwnd = WinlayerCreateMemoryWindow(&rc, &rc);
    HDC hdc = WinlayerGetDC(hwnd);
    CGDIDrawer drawer;
    drawer.setDrawDevice(hdc, hwnd);
    float expectedW = 0, expectedH = 0;
    // The reference is measured before the other thread starts, with nothing to disturb it.
    drawer.getTextWidthHeightW(u"measure me", 16, &expectedW, &expectedH, 0);
    std::thread render([&] {
        // The slanted segment and the larger size make the drawing font differ from the measuring
        // one, so a mixed-up font would change the numbers.
        const POINT seg[] = {{10, 100}, {300, 60}};
        for (int i = 0; i < 30; ++i)
            drawer.drawString("rotated label", seg, 2, RGB(255, 0, 0), 40, 0, 0, false);
    });
    int mismatches = 0;
    for (int i = 0; i < 30; ++i) {
        float w = 0, h = 0;
        drawer.getTextWidthHeightW(u"measure me", 16, &w, &h, 0);
        // Exact comparison is right here: the same text, size and surface must give the same
        // floats.
        mismatches += w != expectedW || h != expectedH;
    }
    // The thread uses the drawer and the DC, so it has to end before either is given back.
    render.join();
    EXPECT_EQ(mismatches, 0);
    drawer.restoreDrawer();
    WinlayerReleaseDC(hwnd, hdc);
    WinlayerDestroyWindow(hwnd);
}

} // namespace

#include "Tessaline.h"

namespace {

// Frames drawn through the exported call on a memory window: the pass runs
// on the GDI drawer, hands the DC back as it found it and keeps no objects.
TEST(GdiDrawerFrame, DrawCallsLeaveTheHostDcAsFound)
{
    const int port = 61;
    // DRAW_Open answers 1 here, unlike DRAW_Draw and DRAW_Close, where 0 is expected.
    ASSERT_EQ(DRAW_Open(port), 1);
    RECT outer = {0, 0, 660, 520};
    RECT client = {0, 0, 640, 480};
    HWND hwnd = WinlayerCreateMemoryWindow(&outer, &client);
    HDC hdc = WinlayerGetDC(hwnd);
    // Zeroed first, so that the fields not set below have a known value.
    TextDataItem text = {};
    text.text = "\xE4\xB8\xAD\xE6\x96\x87 host text";
    text.x = 20;
    text.y = 20;
    text.fontSize = 24;
    text.red = 255;
    DRAW_InputTextData(port, &text, 1);
    int live = 0;
    for (int frame = 1; frame <= 3; ++frame) {
        EXPECT_EQ(DRAW_Draw(port, hdc, hwnd, frame), 0);
        // The drawer works in transparent mode, so opaque after the call shows that the pass
        // restored the DC. The clip is checked after each frame too.
        EXPECT_EQ(GetBkMode(hdc), OPAQUE);
        RECT box;
        EXPECT_FALSE(WinlayerGetClipBox(hdc, &box));
        // Counted after the second frame, so objects that the first one sets up and keeps are not
        // taken for a leak; the third may add none.
        if (frame == 2)
            live = WinlayerLiveGdiObjects();
    }
    EXPECT_LE(WinlayerLiveGdiObjects(), live) << "each frame frees what it makes";
    // The port is closed while the window and DC it drew on still exist.
    EXPECT_EQ(DRAW_Close(port), 0);
    WinlayerReleaseDC(hwnd, hdc);
    WinlayerDestroyWindow(hwnd);
}

} // namespace
