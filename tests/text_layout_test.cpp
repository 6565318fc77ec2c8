// Shared text layout rules: font sizes, text angle and anchor, wrapping and
// the point-in-region test.
#include <gtest/gtest.h>

#include "IDrawer/IDrawer.h"
#include "IDrawer/TextLayout.h"
#include "LogCapture.h"

#include <cstring>

namespace {

struct FontSizeCase {
    int size, width, height, mode, expected;
};

// Mode 1 and mode 0 scale the size by different rules, mode 8 returns it unchanged and mode 3
// gives 0. The mode 0 rows match the width rule of surfaceFontSize: 500 x 1.3 = 650, and 20 x 650
// / 1024 = 12.7, rounded to 13.
TEST(TextLayout, AdjustFontSizeTable)
{
    const FontSizeCase cases[] = {
        {20, 960, 540, 1, 20},   {20, 1920, 1080, 1, 26}, {20, 3840, 2160, 1, 32}, {20, 100, 100, 1, 2},
        {20, 800, 600, 0, 20},   {20, 1920, 1080, 0, 38}, {20, 500, 300, 0, 13},   {20, 500, 300, 8, 20},
        {20, 500, 300, 3, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IDrawer::adjustFontSize(c.size, c.width, c.height, c.mode), c.expected)
            << c.size << " " << c.width << "x" << c.height << " mode " << c.mode;
}

TEST(TextLayout, AdjustFontSizeRefusesBeforeMode)
{
    LogCapture cap;
    // Mode 8 would hand back 20 unchanged, so the 128 shows that the zero width is refused before
    // the mode is looked at.
    EXPECT_EQ(IDrawer::adjustFontSize(20, 0, 600, 8), 128);
    EXPECT_TRUE(cap.contains("IDrawer::adjustFontSize failed! nFontSize=20, nWidth=0, nHeight=600"));
    EXPECT_EQ(IDrawer::adjustFontSize(0, 100, 100, 0), 128);
    EXPECT_EQ(IDrawer::adjustFontSize(10, 100, -1, 1), 128);
}

TEST(TextLayout, SurfaceFontSize)
{
    // 16 x 832 / 1024 = 13. Narrow surfaces are widened by 1.3 before the division by 1024, but
    // not beyond 1024.
    EXPECT_EQ(surfaceFontSize(16, 640, 0), 13);    // 640 x 1.3 = 832
    EXPECT_EQ(surfaceFontSize(16, 800, 0), 16);    // 1040 lowered to 1024
    EXPECT_EQ(surfaceFontSize(16, 1920, 0), 30);
    EXPECT_EQ(surfaceFontSize(16, 400, 0), 8);     // 520
    EXPECT_EQ(surfaceFontSize(16, 1920, TEXT_FLAG_UNSCALED), 16);
    EXPECT_EQ(surfaceFontSize(16, 1920, TEXT_FLAG_UNSCALED | TEXT_FLAG_CENTRE), 16);
    EXPECT_EQ(surfaceFontSize(16, 0, 0), 0);
    // The plain width rule has no 1.3 step: 16 x 640 / 1024 = 10.
    EXPECT_EQ(widthScaledFontSize(16, 640), 10);
}

TEST(TextLayout, FaceTable)
{
    char face[32];
    // Filling the buffer with x makes a missing terminator show up, because EXPECT_STREQ would
    // then read on into the filler.
    std::memset(face, 'x', sizeof face);
    copyFontFaceName(face, 2);
    EXPECT_STREQ(face, "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA");
    copyFontFaceName(face, 6);
    EXPECT_STREQ(face, "Montserrat Regular");
    copyFontFaceName(face, 7);
    EXPECT_STREQ(face, "Tahoma");
    copyFontFaceName(face, -1);
    EXPECT_STREQ(face, "Tahoma");
}

struct AngleCase {
    const char *name;
    std::vector<POINT> pts; // y already negated
    int flags;
    int result;
    float angle;
    POINT anchor;
};

// The baseline is the longest edge between neighbouring points, or the shortest when flags is
// exactly 4. The edge that would close the polygon does not count: in the first row it would be
// the longest at 100.5, yet the angle is 0. An edge running leftwards is turned round, so (100,
// -100) to (0, 0) gives -45 degrees instead of 135 and the anchor becomes its end point.
TEST(TextLayout, CalcTextAngleTable)
{
    const AngleCase cases[] = {
        {"longest first", {{0, 0}, {100, 0}, {100, -10}}, 0, 0, 0.0f, {0, 0}},
        {"reversed", {{100, 0}, {0, 0}}, 0, 0, 0.0f, {0, 0}},
        {"longest second", {{0, 0}, {10, 0}, {10, -100}}, 0, 0, -90.0f, {10, 0}},
        {"down-right 45", {{0, 0}, {100, -100}}, 0, 0, -45.0f, {0, 0}},
        {"up-left 45", {{100, -100}, {0, 0}}, 0, 0, -45.0f, {0, 0}},
        {"up-right 45", {{0, -100}, {100, 0}}, 0, 0, 45.0f, {0, -100}},
        {"vertical upwards", {{50, -100}, {50, 0}}, 0, 0, -90.0f, {50, 0}},
        {"flag 4 short edge", {{0, 0}, {10, -10}, {500, -10}}, 4, 0, -45.0f, {0, 0}},
        {"flag 5 is not 4", {{0, 0}, {10, -10}, {500, -10}}, 5, 0, 0.0f, {10, -10}},
        {"equal lengths first wins", {{0, 0}, {0, -10}, {10, -10}}, 0, 0, -90.0f, {0, 0}},
        {"one point", {{0, 0}}, 0, -1, 0.0f, {0, 0}},
        {"all equal", {{5, -5}, {5, -5}, {5, -5}}, 0, -1, 0.0f, {0, 0}},
    };
    for (const auto &c : cases) {
        POINT anchor = {0, 0};
        float angle = 0.0f;
        int r = calcTextAngle(&anchor, &angle, c.pts.data(), int(c.pts.size()), c.flags);
        EXPECT_EQ(r, c.result) << c.name;
        // A refused case has a result but no angle or anchor worth comparing.
        if (r != 0)
            continue;
        EXPECT_NEAR(angle, c.angle, 1e-4) << c.name;
        EXPECT_EQ(anchor.x, c.anchor.x) << c.name;
        EXPECT_EQ(anchor.y, c.anchor.y) << c.name;
        // The range is half open: an edge at +90 degrees comes out as -90, as the row "vertical
        // upwards" shows.
        EXPECT_GE(angle, -90.0f) << c.name;
        EXPECT_LT(angle, 90.0f) << c.name;
    }
}

struct AnchorCase {
    const char *name;
    POINT in;
    float angle;
    int flags;
    POINT out;
};

// y is negated here, so a larger y lies higher on the surface. Flag 1 shifts flat text by one line
// height, 20, while the bottom edge lifts it by 22. Tilted text near the left edge moves along its
// own direction, 20 x cos 30 = 17.3, cut to 17; steep text there moves across its direction, 20 x
// sin 80 = 19.7, cut to 19.
TEST(TextLayout, AdjustTextAnchorTable)
{
    // Surface 1000 x 800, line height 20 (edges within 40 pixels).
    const AnchorCase cases[] = {
        {"middle, flat", {500, -400}, 0.0f, 0, {500, -400}},
        {"near top, flat", {500, -10}, 0.0f, 0, {500, -10}},
        {"near top, flag 1 moves down", {500, -10}, 0.0f, 1, {500, -30}},
        {"middle, flag 1 moves up", {500, -400}, 0.0f, 1, {500, -380}},
        {"near bottom moves up", {500, -790}, 0.0f, 0, {500, -768}},
        {"near bottom, flag 1 twice", {500, -790}, 0.0f, 1, {500, -746}},
        {"near left, flat stays", {10, -400}, 0.0f, 0, {10, -400}},
        {"near left, tilted moves along", {10, -400}, 30.0f, 0, {27, -391}},
        {"steep down near left", {10, -400}, -80.0f, 0, {29, -397}},
        {"steep up near right", {990, -400}, 70.0f, 0, {996, -382}},
        {"steep up near left, flag 1", {10, -400}, 70.0f, 1, {28, -406}},
    };
    for (const auto &c : cases) {
        POINT p = c.in;
        adjustTextAnchor(&p, c.angle, 20, c.flags, 1000, 800);
        EXPECT_EQ(p.x, c.out.x) << c.name;
        EXPECT_EQ(p.y, c.out.y) << c.name;
    }
}

// Every character 10 pixels wide.
float tenPerChar(const std::u16string &s) { return float(s.size() * 10); }

// A limit of 0 means no wrapping, and a piece exactly as wide as the limit still fits. At 45 four
// characters fit (40) and a fifth would not. At 5 no character fits, yet each piece takes one,
// since the loop could not advance otherwise.
TEST(TextLayout, WrapText)
{
    struct Case {
        std::u16string line;
        int maxWidth;
        std::vector<std::u16string> pieces;
    } cases[] = {
        {u"abcdefghij", 0, {u"abcdefghij"}},
        {u"abcdefghij", 100, {u"abcdefghij"}},
        {u"abcdefghij", 30, {u"abc", u"def", u"ghi", u"j"}},
        {u"abcdefghij", 45, {u"abcd", u"efgh", u"ij"}},
        {u"abcdefghij", 5, {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j"}},
        {u"ab", 10, {u"a", u"b"}},
    };
    for (const auto &c : cases) {
        std::vector<std::u16string> pieces;
        wrapText(c.line, c.maxWidth, &pieces, tenPerChar);
        EXPECT_EQ(pieces, c.pieces) << c.maxWidth;
    }
}

TEST(TextLayout, WrapKeepsSurrogatePairs)
{
    // U+1F600 twice: each pair is 20 pixels, wider than the limit on its own.
    std::u16string line = u"\U0001F600\U0001F600";
    std::vector<std::u16string> pieces;
    wrapText(line, 5, &pieces, tenPerChar);
    // A cut between the two halves of a pair would give four pieces of one unit each.
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], u"\U0001F600");
    EXPECT_EQ(pieces[1], u"\U0001F600");
}

TEST(TextLayout, PointInRegion)
{
    // Points on the right and bottom edges, (100, 50) and (50, 100), count as outside.
    const POINT square[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    // The edges cross at (50, 50), which leaves a left and a right triangle: (10, 50) is in the
    // left one, (50, 10) lies above the crossing and in neither.
    const POINT bowtie[] = {{0, 0}, {100, 100}, {100, 0}, {0, 100}};
    // The corner at (50, 50) cuts a notch into the bottom side, so (50, 80) is outside while (90,
    // 80) is in the right leg.
    const POINT concave[] = {{0, 0}, {100, 0}, {100, 100}, {50, 50}, {0, 100}};
    struct Case {
        const POINT *pts;
        int count;
        POINT p;
        bool inside;
    } cases[] = {
        {square, 4, {50, 50}, true},    {square, 4, {150, 50}, false}, {square, 4, {100, 50}, false},
        {square, 4, {50, 100}, false},  {square, 4, {-1, 50}, false},  {bowtie, 4, {10, 50}, true},
        {bowtie, 4, {50, 10}, false},   {concave, 5, {50, 80}, false}, {concave, 5, {50, 20}, true},
        {concave, 5, {90, 80}, true},   {square, 1, {0, 0}, false},    {square, 0, {50, 50}, false},
        {nullptr, 4, {50, 50}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isPointInRegion(c.pts, c.count, c.p), c.inside) << c.p.x << "," << c.p.y;
    // Reversed orientation gives the same answers.
    const POINT reversed[] = {{0, 100}, {100, 100}, {100, 0}, {0, 0}};
    EXPECT_TRUE(isPointInRegion(reversed, 4, POINT{50, 50}));
    // Products beyond 32 bits wrap (as on Windows) instead of overflowing
    // (UBSan in CI): the point is below the huge triangle's lower edge.
    const POINT huge[] = {{-2000000000, -2000000000}, {2000000000, -2000000000}, {2000000000, 2000000000}};
    EXPECT_FALSE(isPointInRegion(huge, 3, POINT{0, 2100000000}));
}

} // namespace
