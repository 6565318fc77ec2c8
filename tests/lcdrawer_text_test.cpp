// CLCDrawer texts: placement of styled texts per alignment and direction,
// their boxes, and texts along a segment wrapped into pieces one line height
// apart, centred or end-aligned piece by piece; then pixels on a surface.
#include "IDrawer/LumacoreDrawer.h"
#include "IDrawer/TextLayout.h"
#include "LogCapture.h"
#include "LumacoreProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The order of the members matters: the drawer, declared last, is destroyed first, while the
// surface whose handle it holds still exists.
struct Fixture {
    LcTestSurface surface{640, 360};
    std::unique_ptr<IDrawer> drawer{IDrawer::createDrawer(1)};
    Fixture()
    {
        drawer->setDrawDevice(surface.handle(), nullptr);
        RECT rc;
        drawer->getWindowRect(&rc);
    }
};

std::vector<LcJournalEntry> texts()
{
    std::vector<LcJournalEntry> out;
    for (const LcJournalEntry &e : journalEntries(47))
        out.push_back(e);
    return out;
}

float widthOf(IDrawer &d, const std::u16string &text, int fontSize, int flags)
{
    float w = 0, h = 0;
    d.getTextWidthHeightW(text.c_str(), fontSize, &w, &h, flags);
    return w;
}

// Margins and offsets all differ, so a mix-up of sides shows in the sums. Index 0 is left, 1 top,
// 2 right and 3 bottom: the left side adds up to 1 + 10 = 11, the right side to 3 + 30 = 33.
DrawStringExInfo styledInfo()
{
    DrawStringExInfo info;
    info.fontSize = 24;
    info.sizeFactor = 1.0f;
    info.textColor[3] = 255;
    info.sizeMode = 8;
    const int32_t m[4] = {1, 2, 3, 4}, o[4] = {10, 20, 30, 40};
    for (int i = 0; i < 4; ++i) {
        info.margin[i] = m[i];
        info.offset[i] = o[i];
    }
    return info;
}

}  // namespace

// Corners go round from the text's own top left, and the margins are added before the turn. At 90
// degrees a point a along and b across lands on (100 + b, 50 - a), so the corner (-1, -2) becomes
// (98, 51).
TEST(LcDrawerText, RotatedBoxCornersFollowTheAngle)
{
    const int32_t margin[4] = {1, 2, 3, 4};
    struct Case {
        float angle;
        POINT want[4];
    };
    const Case cases[] = {
        {0.0f, {{99, 48}, {143, 48}, {143, 74}, {99, 74}}},
        {90.0f, {{98, 51}, {98, 7}, {124, 7}, {124, 51}}},  // reads upwards
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.angle);
        POINT out[4];
        calcRotatedBox(out, {100, 50}, c.angle, 40, 20, margin);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(out[i].x, c.want[i].x) << "corner " << i;
            EXPECT_EQ(out[i].y, c.want[i].y) << "corner " << i;
        }
    }
}

// Modes 0 to 2 place the text below the anchor and 3 to 5 above it, each time starting at, centred
// on or ending at the anchor. Centring leaves out the left and right margins and offsets. An
// unknown mode is logged but still drawn, right at the anchor. For mode 0 reading upwards the
// result is x = 300 + 22 = 322 and y = 200 - 11 = 189.
TEST(LcDrawerText, StyledTextIsPlacedByItsAlignment)
{
    Fixture f;
    const DrawStringExInfo base = styledInfo();
    const POINT anchor = {300, 200};
    LcJournalScope journal;
    RECT e;
    f.drawer->measureText("Label", &e, 24, 24);
    const int w = e.right, h = e.bottom;
    ASSERT_GT(w, 0);
    // (a, b): along the text and down across it, from the anchor.
    struct Case {
        uint32_t mode;
        float a, b;
    };
    const Case cases[] = {
        {0, 11, 22},
        {1, -w / 2.0f, 22},
        {2, -(w + 33.0f), 22},
        {3, 11, -(h + 44.0f)},
        {4, -w / 2.0f, -(h + 44.0f)},
        {5, -(w + 33.0f), -(h + 44.0f)},
        {7, 0, 0},
    };
    struct Dir {
        POINT dir;
        float angle;
    };
    const Dir dirs[] = {{{1, 0}, 0.0f}, {{0, 1}, 90.0f}};
    for (const Dir &d : dirs) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << " angle " << d.angle);
            DrawStringExInfo info = base;
            info.alignMode = c.mode;
            // One journal scope spans all cases, so it is emptied before each; otherwise texts()
            // would also return the earlier ones.
            LC_JournalClear();
            LogCapture cap;
            f.drawer->drawStringEx("Label", &anchor, &d.dir, &info);
            std::vector<LcJournalEntry> t = texts();
            ASSERT_EQ(t.size(), 1u);
            // Along (c, -s), across (s, c), with (c, s) the direction.
            const float cs = float(d.dir.x), sn = float(d.dir.y);
            EXPECT_EQ(t[0].points[0].x, LONG(anchor.x + c.a * cs + c.b * sn));
            EXPECT_EQ(t[0].points[0].y, LONG(anchor.y - c.a * sn + c.b * cs));
            EXPECT_FLOAT_EQ(t[0].floatArg, d.angle);
            EXPECT_EQ(cap.contains("unsupported text alignmode: 7"), c.mode == 7);
        }
    }
}

// Box (45) and text (47) share the offsets, so only the margins separate their corners. The box
// has to come first to lie under the text, and its pen carries the border and the background fill
// together.
TEST(LcDrawerText, StyledTextBoxOrImage)
{
    Fixture f;
    DrawStringExInfo info = styledInfo();
    info.bBackground = true;
    info.bgColor[2] = 255;
    info.bgColor[3] = 100;
    info.borderWidth = 0;
    info.borderStyle = 2;
    info.borderColor[0] = 7;
    info.borderColor[3] = 255;
    const POINT anchor = {300, 200}, level = {1, 0}, up = {0, 1};
    LcJournalScope journal;
    f.drawer->drawStringEx("Box", &anchor, &level, &info);
    std::vector<int> order;
    for (const LcJournalEntry &e : journalEntries())
        order.push_back(e.ordinal);
    EXPECT_EQ(order, (std::vector<int>{76, 77, 46, 46, 56, 74, 38, 56, 45, 74, 47}));
    std::vector<LcJournalEntry> pens = journalEntries(38);
    ASSERT_EQ(pens.size(), 1u);
    EXPECT_EQ(pens[0].pen.width, 1);  // border width below 1
    EXPECT_EQ(pens[0].pen.lineStyle, 2);
    EXPECT_EQ(pens[0].pen.red, 7);
    EXPECT_EQ(pens[0].fill[2], 255);
    EXPECT_EQ(pens[0].fill[3], 100);
    // Both entries are copied, since the vectors they come from are gone at the end of this
    // statement.
    const LcJournalEntry box = journalEntries(45)[0], text = journalEntries(47)[0];
    EXPECT_EQ(box.points[0].x, text.points[0].x - 1);  // margin left 1
    EXPECT_EQ(box.points[0].y, text.points[0].y - 2);  // margin top 2

    // An image behind level text replaces the box; rotated text keeps the box.
    info.imagePath = "/no/such/background.png";
    LC_JournalClear();
    // The path names no file, and still no box is drawn: the choice depends on a path being set
    // and the text being level, not on the image loading.
    f.drawer->drawStringEx("Box", &anchor, &level, &info);
    EXPECT_TRUE(journalEntries(45).empty());
    LC_JournalClear();
    f.drawer->drawStringEx("Box", &anchor, &up, &info);
    EXPECT_EQ(journalEntries(45).size(), 1u);
    f.drawer->releaseImage(nullptr);
}

// Bad directions are refused before the library is called, hence the empty journal. (-1, 0) counts
// as bad just like (0, 0). An empty text ends in the same message, so it gets a capture of its
// own.
TEST(LcDrawerText, StyledTextRefusesBadDirections)
{
    Fixture f;
    const DrawStringExInfo info = styledInfo();
    const POINT anchor = {10, 10};
    const POINT bad[] = {{-1, 0}, {0, 0}};
    for (const POINT &dir : bad) {
        LcJournalScope journal;
        LogCapture cap;
        f.drawer->drawStringEx("x", &anchor, &dir, &info);
        EXPECT_TRUE(cap.contains("CLCDrawer::drawStringEx invalid param!"));
        EXPECT_EQ(LC_JournalCount(), 0);
    }
    LogCapture cap;
    const POINT dir = {1, 0};
    f.drawer->drawStringEx("", &anchor, &dir, &info);
    EXPECT_TRUE(cap.contains("CLCDrawer::drawStringEx invalid param!"));
}

// Measures use the weight the font descriptor was left with; texts along a
// segment are bold, so measure as they are drawn.
template <typename F> void drawOnceForBoldWeight(F &f)
{
    // The two points must differ, because a segment without length is refused and would not leave
    // the bold weight behind. Call this before a journal scope opens, or its text is counted with
    // the others.
    const POINT seg[2] = {{0, 0}, {10, 0}};
    f.drawer->drawString("W", seg, 2, RGB(0, 0, 0), 20, 0, 0, false);
}

// Twelve letters at four to a piece make three pieces, at y = 200 and then S + 1 further down each
// time. The limit is the width of four letters cut to a whole number plus 1, so that four still
// fit. Flag 16 shifts a piece by half of what it leaves free of the 400 long segment.
TEST(LcDrawerText, WrappedPiecesStandOneLineHeightApart)
{
    Fixture f;
    const int fontSize = 20, S = surfaceFontSize(fontSize, 640, 0);
    drawOnceForBoldWeight(f);
    // Wide enough for four letters, not for five.
    const float four = widthOf(*f.drawer, u"WWWW", fontSize, 0);
    const int maxWidth = int(four) + 1;
    ASSERT_GT(widthOf(*f.drawer, u"WWWWW", fontSize, 0), float(maxWidth));
    const POINT seg[2] = {{100, 200}, {500, 200}};
    struct Case {
        int flags;
        bool centre;
    };
    for (const Case c : {Case{0, false}, Case{16, true}}) {
        SCOPED_TRACE(c.flags);
        LcJournalScope journal;
        f.drawer->drawString("WWWWWWWWWWWW", seg, 2, RGB(0, 0, 0), fontSize, c.flags, maxWidth, false);
        std::vector<LcJournalEntry> t = texts();
        ASSERT_EQ(t.size(), 3u);
        const int dx = c.centre ? int((400 - four) * 0.5f) : 0;
        for (int i = 0; i < 3; ++i) {
            EXPECT_STREQ(t[i].text, "WWWW");
            EXPECT_EQ(t[i].points[0].x, 100 + dx);
            EXPECT_EQ(t[i].points[0].y, 200 + i * (S + 1));
            EXPECT_EQ(t[i].floatArg, 0.0f);
        }
    }
}

// A maximum width of 0 means no wrapping, so only the newline splits the text. Each line is placed
// by its own free length: one 150 wide would leave 250 and start at 225 when centred (16) or at
// 350 when aligned to the end (32).
TEST(LcDrawerText, LinesAreCentredOrEndAlignedByTheirOwnWidth)
{
    Fixture f;
    const int fontSize = 20, S = surfaceFontSize(fontSize, 640, 0);
    drawOnceForBoldWeight(f);
    const float wide = widthOf(*f.drawer, u"WWWWWW", fontSize, 0), narrow = widthOf(*f.drawer, u"ii", fontSize, 0);
    const POINT seg[2] = {{100, 200}, {500, 200}};
    struct Case {
        int flags;
        float share;  // of the free length
    };
    for (const Case c : {Case{16, 0.5f}, Case{32, 1.0f}}) {
        SCOPED_TRACE(c.flags);
        LcJournalScope journal;
        f.drawer->drawString("WWWWWW\nii", seg, 2, RGB(0, 0, 0), fontSize, c.flags, 0, false);
        std::vector<LcJournalEntry> t = texts();
        ASSERT_EQ(t.size(), 2u);
        const float free0 = 400 - wide, free1 = 400 - narrow;
        EXPECT_EQ(t[0].points[0].x, 100 + LONG(c.share == 1.0f ? free0 : free0 * 0.5f));
        EXPECT_EQ(t[1].points[0].x, 100 + LONG(c.share == 1.0f ? free1 : free1 * 0.5f));
        EXPECT_EQ(t[1].points[0].y, 200 + S + 1);
    }
}

// The text and the point array are checked first: an empty text with a segment of no length gets
// the message about parameters. Only then do equal points or a single point fail, as they give no
// direction. In no case is a text drawn.
TEST(LcDrawerText, BadTextsAlongASegmentAreLogged)
{
    Fixture f;
    const POINT same[2] = {{5, 5}, {5, 5}};
    struct Case {
        const char *text;
        const POINT *pts;
        int count;
        const char *log;
    };
    const Case cases[] = {
        {"", same, 2, "drawString invalid params!"},
        {nullptr, same, 2, "drawString invalid params!"},
        {"x", nullptr, 2, "drawString invalid params!"},
        {"x", same, 2, "drawStringLogic failed!"},
        {"x", same, 1, "drawStringLogic failed!"},
    };
    for (const Case &c : cases) {
        LcJournalScope journal;
        LogCapture cap;
        f.drawer->drawString(c.text, c.pts, c.count, 0, 20, 0, 0, false);
        EXPECT_TRUE(cap.contains(c.log)) << c.log;
        EXPECT_TRUE(texts().empty());
    }
}

// With the offsets at zero the box starts at the anchor and the text at (101, 102), so column 100
// lies in the margin. Blue with alpha 128 over white leaves 255 * 127 / 255 = 127 of red and
// green.
TEST(LcDrawerText, StyledTextOnASurface)
{
    Fixture f;
    DrawStringExInfo info = styledInfo();
    info.fontSize = 40;
    info.bgColor[2] = 255;
    info.bgColor[3] = 128;  // blended blue box, no border colour given
    const int32_t none[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        info.offset[i] = none[i];
    const POINT anchor = {100, 100}, level = {1, 0};
    f.drawer->drawStringEx("\xe4\xb8\xad\xe6\x96\x87 Text", &anchor, &level, &info);
    RECT e;
    f.drawer->measureText("\xe4\xb8\xad\xe6\x96\x87 Text", &e, 40, 40);
    // Inside the margin of the box, left of the text: blue at half strength.
    EXPECT_TRUE(f.surface.near(100, 100 + e.bottom / 2, {127, 127, 255}, 6));
    EXPECT_GT(f.surface.inkCount(101, 102, 101 + e.right, 102 + e.bottom, 400), 20);  // black glyphs

    // Reading upwards: the ink is taller than wide.
    LcTestSurface up(640, 360);
    f.drawer->setDrawDevice(up.handle(), nullptr);
    // Without a visible box the ink is that of the letters alone, so its shape tells the reading
    // direction.
    info.bgColor[3] = 0;
    const POINT upwards = {0, 1}, low = {300, 300};
    f.drawer->drawStringEx("Upwards text", &low, &upwards, &info);
    RECT ink;
    ASSERT_TRUE(up.inkBox(&ink));
    EXPECT_GT(ink.bottom - ink.top, 2 * (ink.right - ink.left));
    EXPECT_LE(ink.bottom, 301);
}

// Margin and offset are added to the anchor: 10 + 2147483647 + 2147483647 does not fit 32 bits,
// and wrapping would land near the anchor again. The sum has to be held at the limit instead,
// upwards for x and downwards for y, and the box must still be drawn.
TEST(LcDrawerText, HostMarginsOutOfRangeSaturate)
{
    Fixture f;
    DrawStringExInfo info = styledInfo();
    info.margin[0] = info.offset[0] = INT32_MAX;
    info.margin[1] = info.offset[1] = INT32_MIN;
    info.bBackground = true;
    const POINT anchor = {10, 10}, dir = {1, 0};
    LcJournalScope journal;
    f.drawer->drawStringEx("far", &anchor, &dir, &info);
    std::vector<LcJournalEntry> t = texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].points[0].x, INT32_MAX);
    EXPECT_EQ(t[0].points[0].y, INT32_MIN);
    EXPECT_EQ(journalEntries(45).size(), 1u);
}
