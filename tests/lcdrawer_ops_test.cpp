// CLCDrawer operations, seen through Lumacore's journal: what each operation
// hands to the library, and which descriptor fields carry over between
// operations that do not set them.
#include "IDrawer/LumacoreDrawer.h"
#include "LogCapture.h"
#include "LumacoreProbe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// A null from the factory is handed on as null, without setDrawDevice; a null h gives a drawer
// that has no target yet.
std::unique_ptr<IDrawer> makeDrawer(LcHandle h)
{
    std::unique_ptr<IDrawer> d(IDrawer::createDrawer(1));
    if (d)
        d->setDrawDevice(h, nullptr);
    return d;
}

// Only the first pointCount slots are taken, as pairs, because POINT has no comparison of its own
// for EXPECT_EQ to use.
std::vector<std::pair<int, int>> pointsOf(const LcJournalEntry &e)
{
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < e.pointCount; ++i)
        out.emplace_back(e.points[i].x, e.points[i].y);
    return out;
}

using Points = std::vector<std::pair<int, int>>;

}  // namespace

TEST(LcDrawer, FactoryMakesAFreshRenderLibraryDrawer)
{
    std::unique_ptr<IDrawer> d(IDrawer::createDrawer(1));
    ASSERT_NE(dynamic_cast<CLCDrawer *>(d.get()), nullptr);
    EXPECT_FALSE(d->m_bDisplayRegion);
    EXPECT_EQ(d->m_rcDisplayRegion.right, 0);
    EXPECT_EQ(d->getDC(), nullptr);
    EXPECT_EQ(d->createSolidBrush(1, 2, 3), nullptr);
    EXPECT_EQ(d->getLineStyle(), 0);
    // All ones beforehand, so the zeros checked below must have been written by the call.
    RECT rc = {1, 1, 1, 1};
    d->getWindowRect(&rc);  // no handle yet: the library says 0 x 0
    EXPECT_EQ(rc.right, 0);
    EXPECT_EQ(rc.bottom, 0);
}

// One pen handle is used throughout, yet five pen settings (38) reach the library, since drawing
// calls change the descriptor too. Ellipses (43) set width 3 and their own fill; fillPolygon (45)
// sets a fill and leaves the width; selectPen brings back width 4 and clears the fill.
TEST(LcDrawer, PenDescriptorCarriesWidthFillAndStyle)
{
    LcTestSurface s(100, 100);
    auto d = makeDrawer(s.handle());
    LcJournalScope journal;
    void *pen = d->createPen(2, 4, RGB(1, 2, 3));
    d->selectPen(pen);
    RECT rc = {10, 10, 50, 40};
    d->drawEllipse(&rc, false, 9, 9, 9, 9);
    const POINT tri[3] = {{0, 0}, {50, 0}, {0, 50}};
    d->fillPolygon(0, tri, 3, 10, 20, 30, 40);
    // Adds no pen entry by itself: the pen made with style 2 goes out with style 1 at the next
    // selectPen.
    d->setLineStyle(1);
    d->selectPen(pen);
    d->drawEllipse(&rc, true, 5, 6, 7, 8);
    d->deletePen(pen);

    struct Want {
        int width, style;
        bool fill;
        int32_t rgba[4];
    };
    const Want want[] = {
        {4, 2, false, {}},              // selectPen: pen width, style from createPen
        {3, 2, false, {}},              // ellipse without fill: width 3
        {3, 2, true, {10, 20, 30, 40}},  // fillPolygon keeps the ellipse's width
        {4, 1, false, {}},              // selectPen drops the fill, takes the new style
        {3, 1, true, {5, 6, 7, 8}},
    };
    std::vector<LcJournalEntry> pens = journalEntries(38);
    // Has to stop the test on a mismatch, because the loop indexes the five rows of want with the
    // same i.
    ASSERT_EQ(pens.size(), 5u);
    for (size_t i = 0; i < pens.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pens[i].accepted, 1);
        EXPECT_EQ(pens[i].pen.width, want[i].width);
        EXPECT_EQ(pens[i].pen.lineStyle, want[i].style);
        EXPECT_EQ(pens[i].pen.red, 1);
        EXPECT_EQ(pens[i].pen.blue, 3);
        EXPECT_EQ(pens[i].pen.alpha, 255);
        EXPECT_EQ(pens[i].hasFill, want[i].fill ? 1 : 0);
        if (want[i].fill) {
            EXPECT_EQ(0, memcmp(pens[i].fill, want[i].rgba, sizeof(want[i].rgba)));
        }
    }
    std::vector<LcJournalEntry> polygons = journalEntries(45);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(pointsOf(polygons[0]), (Points{{0, 0}, {50, 0}, {0, 50}}));
    std::vector<LcJournalEntry> ellipses = journalEntries(43);
    ASSERT_EQ(ellipses.size(), 2u);
    EXPECT_EQ(ellipses[0].rect.right, 50);
}

// The drawer keeps one font descriptor, and each call overwrites only some of its fields, so the
// order of the calls is part of the test. Over the five texts the mode goes 0, 2, 2, 1, 3:
// drawString sets 2, or 3 with a font file, and drawMultiLineString sets 1. The weight becomes 700
// at the first drawString and stays.
TEST(LcDrawer, FontModeWeightAndFileCarryOver)
{
    LcTestSurface s(640, 360);
    auto d = makeDrawer(s.handle());
    DrawStringExInfo info;
    info.fontSize = 20;
    info.sizeFactor = 1.0f;
    info.textColor[3] = 255;
    info.sizeMode = 8;
    const POINT anchor = {10, 10}, dir = {1, 0};
    const POINT seg[2] = {{10, 100}, {300, 100}};
    LcJournalScope journal;

    d->drawStringEx("first", &anchor, &dir, &info);  // before any drawString: mode 0, weight 0
    d->drawString("single", seg, 2, RGB(0, 0, 0), 20, 0, 0, false);
    d->drawStringEx("styled", &anchor, &dir, &info);
    d->drawMultiLineString("multi", anchor, 0, RGB(0, 0, 0), 20, nullptr);
    std::string path = "/tmp/first-font.ttf";
    d->setFontFilePath(path.c_str());
    d->drawString("file", seg, 2, RGB(0, 0, 0), 20, 0, 0, false);
    d->setFontFilePath("/tmp/second-font.ttf");
    path.assign("overwritten by the caller");
    RECT e;
    d->measureText("measured", &e, 30, 0);
    d->setFontFilePath(nullptr);  // refused quietly: no font file any more
    d->measureText("plain", &e, 30, 12);

    std::vector<LcJournalEntry> fonts = journalEntries(46);
    // The last font set before each text or measure.
    std::vector<LcJournalEntry> atText;
    LcJournalEntry font = {};
    // Walks the journal in call order, remembers the latest font (46) and stores that font, not
    // the text entry, for each text drawn (47). The count of five shows that the two measures add
    // no text.
    for (const LcJournalEntry &e2 : journalEntries()) {
        if (e2.ordinal == 46)
            font = e2;
        if (e2.ordinal == 47 && std::string(e2.text) != "")
            atText.push_back(font);
    }
    ASSERT_EQ(atText.size(), 5u);
    EXPECT_EQ(atText[0].font.mode, 0);
    EXPECT_EQ(atText[0].font.weight, 0);
    EXPECT_EQ(atText[0].accepted, 1);
    EXPECT_EQ(atText[1].font.mode, 2);
    EXPECT_EQ(atText[1].font.weight, 700);
    EXPECT_EQ(atText[2].font.mode, 2);  // drawStringEx keeps mode and weight
    EXPECT_EQ(atText[2].font.weight, 700);
    EXPECT_EQ(atText[3].font.mode, 1);
    EXPECT_EQ(atText[3].font.weight, 700);
    EXPECT_EQ(atText[4].font.mode, 3);
    EXPECT_STREQ(atText[4].fontFile, "/tmp/first-font.ttf");

    ASSERT_GE(fonts.size(), 2u);
    const LcJournalEntry &measured = fonts[fonts.size() - 2], &plain = fonts.back();
    EXPECT_EQ(measured.font.size, 30);
    EXPECT_EQ(measured.font.secondSize, 30);  // size2 0: both sizes
    EXPECT_STREQ(measured.fontFile, "/tmp/second-font.ttf");
    EXPECT_EQ(plain.font.secondSize, 12);
    EXPECT_STREQ(plain.fontFile, "");
}

// The points of each polyline (40) show which edges a rectangle mode leaves out. Mode 0 closes the
// outline with five points, mode 1 lacks the top edge, mode 2 the left one, and mode 3 keeps only
// the right and bottom edges. Mode 4 still makes a call, so the corner line's two pieces start at
// index 5.
TEST(LcDrawer, ShapesHandTheirPointsToTheLibrary)
{
    LcTestSurface s(200, 200);
    auto d = makeDrawer(s.handle());
    LcJournalScope journal;
    const RECT rc = {10, 20, 110, 120};
    for (int mode = 0; mode <= 4; ++mode)
        d->drawRect(&rc, mode);
    d->drawCornerLine({0, 0}, {100, 40});
    d->drawArrow({1, 2}, {30, 40}, 25);

    std::vector<LcJournalEntry> lines = journalEntries(40);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(pointsOf(lines[0]), (Points{{10, 20}, {110, 20}, {110, 120}, {10, 120}, {10, 20}}));
    EXPECT_EQ(pointsOf(lines[1]), (Points{{110, 20}, {110, 120}, {10, 120}, {10, 20}}));
    EXPECT_EQ(pointsOf(lines[2]), (Points{{10, 20}, {110, 20}, {110, 120}, {10, 120}}));
    EXPECT_EQ(pointsOf(lines[3]), (Points{{110, 20}, {110, 120}, {10, 120}}));
    EXPECT_EQ(lines[4].args[0], 0);  // mode 4: nothing
    // Only the first and last quarter of a corner line are drawn: from (0, 0) to (100, 40) the
    // cuts fall at (25, 10) and (75, 30).
    EXPECT_EQ(pointsOf(lines[5]), (Points{{0, 0}, {25, 10}}));
    EXPECT_EQ(pointsOf(lines[6]), (Points{{75, 30}, {100, 40}}));
    std::vector<LcJournalEntry> arrows = journalEntries(41);
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(arrows[0].args[0], 0);
    EXPECT_EQ(arrows[0].args[1], 2);
    EXPECT_EQ(arrows[0].floatArg, 1.0f);
    EXPECT_EQ(pointsOf(arrows[0]), (Points{{1, 2}, {30, 40}}));
}

// The mark crosses the middle of the edge at right angles and reaches the given length to each
// side: for (0, 0) to (100, 0) and length 20 that is (50, 0) plus and minus (0, 20). Type 0 has
// one head, at the second point, so turning the mark round swaps its ends; type 1 has both heads
// and keeps the order P, Q.
TEST(LcDrawer, DirectionMarksAreOneLibraryArrow)
{
    LcTestSurface s(200, 200);
    auto d = makeDrawer(s.handle());
    const POINT square[4] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    // The mark of the first edge runs from P (50, -20), outside, to Q (50, 20), inside.
    struct Case {
        const char *what;
        bool region;
        int mode;
        int type;
        Points ends;
    };
    const Case cases[] = {
        {"line mode 0: head on Q", false, 0, 0, {{50, -20}, {50, 20}}},
        {"line mode 1: head on P", false, 1, 0, {{50, 20}, {50, -20}}},
        {"line other mode: both", false, 7, 1, {{50, -20}, {50, 20}}},
        {"region mode 0: into the region", true, 0, 0, {{50, -20}, {50, 20}}},
        {"region mode 1: out of it", true, 1, 0, {{50, 20}, {50, -20}}},
        {"region mode 2: both", true, 2, 1, {{50, -20}, {50, 20}}},
        {"region other mode: on Q", true, 3, 0, {{50, -20}, {50, 20}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LcJournalScope journal;
        if (c.region)
            d->drawRegionDirection(square, 4, c.mode, 20);
        else
            d->drawLineDirection(square[0], square[1], c.mode, 20);
        std::vector<LcJournalEntry> all = journalEntries();
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].ordinal, 41);
        EXPECT_EQ(all[0].args[0], c.type);
        EXPECT_EQ(pointsOf(all[0]), c.ends);
    }
    LcJournalScope journal;
    d->drawRegionDirection(square, 1, 0, 20);  // no first edge
    d->drawRegionDirection(nullptr, 4, 0, 20);
    EXPECT_EQ(LC_JournalCount(), 0);
}

// setClipRect takes a position and a size, while the library gets edges: 10, 20, 30, 40 becomes
// right 10 + 30 = 40 and bottom 20 + 40 = 60. restoreDrawer is a clip call too, but without a
// rectangle.
TEST(LcDrawer, TargetCallsNeedAHandle)
{
    auto d = makeDrawer(nullptr);
    LcJournalScope journal;
    d->setClipRect(1, 2, 3, 4);
    d->restoreDrawer();
    EXPECT_EQ(LC_JournalCount(), 0);

    LcTestSurface s(320, 200);
    d->setDrawDevice(s.handle(), nullptr);
    RECT rc;
    d->getWindowRect(&rc);
    EXPECT_EQ(rc.right, 320);
    EXPECT_EQ(rc.bottom, 200);
    d->setClipRect(10, 20, 30, 40);
    d->restoreDrawer();
    std::vector<LcJournalEntry> clips = journalEntries(78);
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0].rect.left, 10);
    EXPECT_EQ(clips[0].rect.right, 40);
    EXPECT_EQ(clips[0].rect.bottom, 60);
    EXPECT_EQ(clips[1].hasRect, 0);
}

// The background box must be drawn before the text, or it would cover it, and its pen must not
// replace the selected one: width 5 has to reach the library again at the fillPolygon that
// follows.
TEST(LcDrawer, MultiLineBackgroundUsesItsOwnPen)
{
    LcTestSurface s(640, 360);
    auto d = makeDrawer(s.handle());
    RECT rc;
    d->getWindowRect(&rc);
    void *pen = d->createPen(0, 5, RGB(9, 9, 9));
    d->selectPen(pen);
    const uint32_t bg[4] = {0, 0, 255, 128};
    LcJournalScope journal;
    d->drawMultiLineString("one\ntwo", {40, 50}, 0, RGB(255, 0, 0), 40, bg);
    const POINT tri[3] = {{0, 0}, {5, 0}, {0, 5}};
    d->fillPolygon(0, tri, 3, 1, 1, 1, 1);
    d->deletePen(pen);

    std::vector<int> order;
    for (const LcJournalEntry &e : journalEntries())
        order.push_back(e.ordinal);
    // The indexes below count on exactly this sequence; the last two entries, 38 and 45, belong to
    // fillPolygon and not to the text.
    EXPECT_EQ(order, (std::vector<int>{46, 74, 38, 56, 45, 74, 47, 38, 45}));
    std::vector<LcJournalEntry> all = journalEntries();
    EXPECT_EQ(all[0].font.mode, 1);
    // Sizes scale with the surface width in whole numbers: 40 * 640 / 2048 gives 12 and 40 * 640 /
    // 1024 gives 25, so the second size is not exactly twice the first.
    EXPECT_EQ(all[0].font.size, 40 * 640 / 2048);
    EXPECT_EQ(all[0].font.glyphWidth, 40 * 640 / 2048);
    EXPECT_EQ(all[0].font.secondSize, 40 * 640 / 1024);
    EXPECT_EQ(all[1].args[0], 1);
    EXPECT_EQ(all[2].pen.width, 1);
    EXPECT_EQ(all[2].pen.blue, 255);
    EXPECT_EQ(all[2].fill[3], 128);
    const RECT e = all[3].rect;
    EXPECT_EQ(pointsOf(all[4]), (Points{{40, 50}, {40, 50 + e.bottom}, {40 + e.right, 50 + e.bottom}, {40 + e.right, 50}}));
    EXPECT_EQ(all[5].args[0], 0);
    EXPECT_STREQ(all[6].text, "one\ntwo");
    EXPECT_EQ(all[7].pen.width, 5);  // the drawer's pen was not changed by the box

    // On the surface: the box blends blue over white, the text is red.
    EXPECT_TRUE(s.near(41, 51 + e.bottom / 2 - 2, {127, 127, 255}, 40) ||
                s.near(41, 51 + e.bottom / 2 - 2, {255, 0, 0}, 120));
    EXPECT_TRUE(s.near(40 + e.right + 3, 52, {255, 255, 255}, 0));
}

TEST(LcDrawer, BitmapPixelsAreDrawnFromTheirOffset)
{
    // A 2 x 1 BMP file: 14-byte file header, 40-byte info header, two pixels.
    std::vector<uint8_t> bmp(54 + 8, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    // The length, 62, goes to byte 2 and the pixel offset, 54, to byte 10. The other header fields
    // stay zero, as width and height are passed as arguments.
    const uint32_t size = uint32_t(bmp.size()), off = 54;
    memcpy(&bmp[2], &size, 4);
    memcpy(&bmp[10], &off, 4);
    const uint8_t px[8] = {0, 0, 255, 255, 255, 0, 0, 255};  // red, blue
    memcpy(&bmp[54], px, 8);

    LcTestSurface s(40, 20);
    auto d = makeDrawer(s.handle());
    const RECT target = {0, 0, 40, 20};
    d->drawBitmap(bmp.data(), 2, 1, &target, true, false);
    EXPECT_TRUE(s.near(5, 10, {255, 0, 0}, 2));
    EXPECT_TRUE(s.near(35, 10, {0, 0, 255}, 2));

    LcTestSurface t(40, 20);
    d->setDrawDevice(t.handle(), nullptr);
    LogCapture cap;
    // Two rows of two 4-byte pixels would run from offset 54 to 70, but the header gives a length
    // of 62. No length is passed in, so that header field is what the drawer can check against.
    // The fresh surface shows that nothing was drawn.
    d->drawBitmap(bmp.data(), 2, 2, &target, true, false);  // pixels past the file's end
    EXPECT_EQ(t.inkCount(0, 0, 40, 20), 0);
    d->drawBitmap(nullptr, 2, 1, &target, true, false);
    EXPECT_EQ(cap.count("The pBitmap:"), 2u);
}

// A text is matched with the font set last on the shared handle, so setting a font and drawing its
// text must not be split by the other drawer. In the order red's font, blue's font, red's text,
// the last font entry would have red 0 where 255 is expected.
TEST(LcDrawerThreads, DrawersOnOneHandleDoNotInterleaveTheirFonts)
{
    LcTestSurface s(320, 200);
    auto render = makeDrawer(s.handle()), extra = makeDrawer(s.handle());
    LcJournalScope journal;
    auto run = [](IDrawer *d, const char *text, COLORREF colour) {
        for (int i = 0; i < 40; ++i)
            d->drawMultiLineString(text, {10, 10}, 0, colour, 20, nullptr);
    };
    std::thread a(run, render.get(), "red", RGB(255, 0, 0));
    std::thread b(run, extra.get(), "blue", RGB(0, 0, 255));
    a.join();
    b.join();
    // Each text is drawn in the font its own drawer set just before it.
    int red = 0, blue = 0;
    LcJournalEntry font = {};
    for (const LcJournalEntry &e : journalEntries()) {
        if (e.ordinal == 46)
            font = e;
        if (e.ordinal != 47)
            continue;
        const bool isRed = std::string(e.text) == "red";
        (isRed ? red : blue)++;
        EXPECT_EQ(font.font.red, isRed ? 255 : 0);
        EXPECT_EQ(font.font.blue, isRed ? 0 : 255);
    }
    EXPECT_EQ(red, 40);
    EXPECT_EQ(blue, 40);
}
