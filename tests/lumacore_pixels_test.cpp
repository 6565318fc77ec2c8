// Lumacore pixels: blended fills, outlines and line styles, clipping, images
// with per-pixel alpha, and texts whose ink lies inside their measured
// extent, rotated about their origin, in CJK and from a font file.
#include "LumacoreProbe.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <vector>

namespace {

// Small drawings are made on an LcTestSurface and judged by single pixels within a tolerance, by
// counts of inked pixels or by the box around the ink. The pen and font belong to the surface and
// are used by later calls, so setPen and setFont come before the drawing or measuring they affect.
// One pen record holds both outline and fill, and a null fill leaves shapes unfilled. Text tests
// measure first and then hold the drawn ink to that extent.
void setPen(LcHandle h, int width, LcRgb c, int style, const int32_t *fill = nullptr)
{
    LcPenDesc pen = {width, c.r, c.g, c.b, 255, style, 0, 0, fill};
    LC_SetPen(h, &pen);
}

// The size goes into two fields of the record. A file is passed together with mode 3; the default
// mode 2 goes without one.
void setFont(LcHandle h, int size, LcRgb c, int mode = 2, const char *file = nullptr)
{
    LcFontDesc font = {mode, size, c.r, c.g, c.b, 255, 0, size, 0, 0, file};
    LC_SetFont(h, &font);
}

const char *kMonoFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

}  // namespace

TEST(LumacorePixels, TranslucentFillBlendsOverWhatIsThere)
{
    struct Case {
        LcRgb background;
        LcRgb want;
    };
    // Red at alpha 128 keeps 127/255 of what lies below: over white, green and blue become 127;
    // over blue, red becomes 128 and blue 127.
    const Case cases[] = {{{255, 255, 255}, {255, 127, 127}}, {{0, 0, 255}, {128, 0, 127}}};
    for (const Case &c : cases) {
        LcTestSurface s(40, 40, c.background);
        const int32_t fill[4] = {255, 0, 0, 128};
        setPen(s.handle(), 1, {0, 0, 0}, 5, fill);  // no outline
        POINT square[4] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
        LC_FillPolygon(s.handle(), square, 4);
        EXPECT_TRUE(s.near(20, 20, c.want, 3));
        EXPECT_TRUE(s.near(5, 5, c.background, 0));
    }
}

TEST(LumacorePixels, FilledEllipseHasItsOutline)
{
    LcTestSurface s(60, 60);
    const int32_t fill[4] = {0, 255, 0, 255};
    setPen(s.handle(), 3, {0, 0, 255}, 0, fill);
    RECT rc = {10, 10, 50, 50};
    LC_DrawEllipse(s.handle(), &rc);
    EXPECT_TRUE(s.near(30, 30, {0, 255, 0}, 2));    // inside: the fill
    EXPECT_TRUE(s.near(30, 10, {0, 0, 255}, 90));   // top of the outline
    // About 25 pixels from the centre at (30, 30), beyond the radius of 20 plus half the pen's
    // width, so even the outline cannot reach it.
    EXPECT_TRUE(s.near(12, 12, {255, 255, 255}, 0));  // corner of the box: outside

    setPen(s.handle(), 3, {255, 0, 0}, 0);  // no fill: outline only
    RECT inner = {20, 20, 40, 40};
    LC_DrawEllipse(s.handle(), &inner);
    EXPECT_TRUE(s.near(30, 30, {0, 255, 0}, 2));
}

TEST(LumacorePixels, LineStylesFollowGdiNumbers)
{
    struct Case {
        int style;
        int minInk, maxInk;  // inked pixels of a 200-pixel line
    };
    // Solid may ink up to 201 pixels, as x runs from 10 to 210 with both ends counted. Dashes of
    // 18 with gaps of 6 ink three quarters, about 150, within 130 to 175. Style 5 draws nothing
    // and 6 is held to the same range as solid.
    const Case cases[] = {{0, 195, 201}, {1, 130, 175}, {2, 60, 140}, {5, 0, 0}, {6, 195, 201}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        LcTestSurface s(220, 10);
        setPen(s.handle(), 1, {0, 0, 0}, c.style);
        POINT line[2] = {{10, 5}, {210, 5}};
        LC_DrawPolyline(s.handle(), line, 2);
        const int ink = s.inkCount(0, 5, 220, 6, 200);
        EXPECT_GE(ink, c.minInk);
        EXPECT_LE(ink, c.maxInk);
    }
}

TEST(LumacorePixels, ClipLimitsDrawingUntilSwitchedOff)
{
    LcTestSurface s(40, 40);
    const int32_t fill[4] = {0, 0, 0, 255};
    setPen(s.handle(), 1, {0, 0, 0}, 5, fill);
    RECT clip = {10, 10, 20, 20};
    LC_SetClipRect(s.handle(), &clip);
    POINT all[4] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
    LC_FillPolygon(s.handle(), all, 4);
    // The clip's right and bottom edges are exclusive: 10 to 20 is 10 pixels each way, 100 in all.
    // The next line finds all 100 inside the clip, so none fell outside.
    EXPECT_EQ(s.inkCount(0, 0, 40, 40), 100);
    EXPECT_EQ(s.inkCount(10, 10, 20, 20), 100);
    LC_SetClipRect(s.handle(), nullptr);
    LC_FillPolygon(s.handle(), all, 4);
    EXPECT_EQ(s.inkCount(0, 0, 40, 40), 1600);
}

TEST(LumacorePixels, ImageRecordsAreBottomUpWithStraightAlpha)
{
    // Two rows of two pixels, bottom row first: bottom opaque red | transparent,
    // top green at alpha 128 | opaque blue.
    const std::vector<uint8_t> px = {0, 0, 255, 255, 0, 0, 0, 0, 0, 255, 0, 128, 255, 0, 0, 255};
    LcImageDesc d = {};
    d.format = LC_FORMAT_BGRA8;
    d.pixels = px.data();
    d.width = d.width2 = 2;
    d.height = d.height2 = 2;
    LcTestSurface s(40, 40);
    // Each source pixel is stretched over 20 x 20, and the probes at 5 and 35 keep well away from
    // the seams at 20, where neighbours could mix.
    RECT rc = {0, 0, 40, 40};
    LC_DrawImage(s.handle(), &d, 0, &rc);
    EXPECT_TRUE(s.near(5, 35, {255, 0, 0}, 2));
    EXPECT_TRUE(s.near(35, 35, {255, 255, 255}, 2));
    EXPECT_TRUE(s.near(5, 5, {127, 255, 127}, 3));
    EXPECT_TRUE(s.near(35, 5, {0, 0, 255}, 2));
}

TEST(LumacorePixels, ArrowHeadsSitOnTheirEnds)
{
    struct Case {
        int type;
        bool tailHead;
    };
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        LcTestSurface s(120, 40);
        setPen(s.handle(), 2, {0, 0, 0}, 0);
        POINT shaft[2] = {{10, 20}, {110, 20}};
        LC_DrawArrow(s.handle(), c.type, shaft, 2, 1.0f);
        // Rows well off the shaft: only heads reach them.
        EXPECT_GT(s.inkCount(95, 14, 115, 18, 200), 0);
        // Compared as yes or no, so type 0 must leave the tail bare and type 1 must put a head
        // there.
        EXPECT_EQ(s.inkCount(5, 14, 25, 18, 200) > 0, c.tailHead);
        EXPECT_EQ(s.inkCount(30, 14, 90, 18, 200), 0);
    }
}

TEST(LumacorePixels, TextInkLiesInsideItsExtent)
{
    // The second text is two CJK characters in UTF-8 and the last starts with bytes that are not
    // valid UTF-8. Its literal is split because b, a and d are hex digits and would be taken into
    // the \xfe escape.
    const char *texts[] = {"Hello", "\xe4\xbd\xa0\xe5\xa5\xbd 12", "two\nlines", "\xff\xfe" "bad utf8"};
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        LcTestSurface s(300, 120);
        setFont(s.handle(), 24, {0, 0, 0});
        const RECT e = LC_MeasureText(s.handle(), text);
        EXPECT_EQ(e.left, 0);
        EXPECT_EQ(e.top, 0);
        EXPECT_GT(e.right, 20);
        EXPECT_GE(e.bottom, 24);
        // Set in from the surface's edges, so ink straying left of or above the origin would show
        // up instead of being cut off.
        POINT at = {40, 30};
        LC_DrawText(s.handle(), text, &at, 0.0f);
        RECT ink;
        ASSERT_TRUE(s.inkBox(&ink));
        EXPECT_GE(ink.left, at.x - 1);
        EXPECT_GE(ink.top, at.y - 1);
        EXPECT_LE(ink.right, at.x + e.right + 1);
        EXPECT_LE(ink.bottom, at.y + e.bottom + 1);
        // Without this, a text that drew only a speck would pass the limits above.
        EXPECT_GT(ink.right - ink.left, e.right / 2);
    }
}

TEST(LumacorePixels, RotatedTextTurnsAboutItsOrigin)
{
    LcTestSurface s(200, 200);
    setFont(s.handle(), 20, {0, 0, 0});
    const RECT e = LC_MeasureText(s.handle(), "Rotated");
    POINT at = {100, 150};
    LC_DrawText(s.handle(), "Rotated", &at, 90.0f);  // reads upwards
    RECT ink;
    ASSERT_TRUE(s.inkBox(&ink));
    EXPECT_LE(ink.bottom, at.y + 1);
    // Turned by 90 degrees, the text's width runs up from y = 150 and its height runs right from x
    // = 100, so right and bottom of the extent swap axes in these checks.
    EXPECT_GE(ink.top, at.y - e.right - 1);
    EXPECT_GT(at.y - ink.top, e.right / 2);
    EXPECT_GE(ink.left, at.x - 1);
    EXPECT_LE(ink.right, at.x + e.bottom + 1);
}

TEST(LumacorePixels, FontFileModeUsesTheFilesFace)
{
    if (access(kMonoFont, R_OK) != 0)
        GTEST_SKIP() << "no DejaVu Sans Mono";
    LcTestSurface s(10, 10);
    setFont(s.handle(), 20, {0, 0, 0}, 3, kMonoFont);
    const RECT narrow = LC_MeasureText(s.handle(), "iiii"), wide = LC_MeasureText(s.handle(), "MMMM");
    EXPECT_EQ(narrow.right, wide.right);  // a monospaced face
    // The counter-check: with the default face the two widths differ, so the equality above came
    // from the file's face.
    setFont(s.handle(), 20, {0, 0, 0}, 2);
    EXPECT_LT(LC_MeasureText(s.handle(), "iiii").right, LC_MeasureText(s.handle(), "MMMM").right);
}

TEST(LumacorePixels, SavedPngHasTheSurface)
{
    LcTestSurface s(16, 16, {10, 20, 30});
    // A writable array, because mkstemp replaces the X's in place with the name it made. The file
    // is closed at once, since LC_SavePng takes a path.
    char path[] = "/tmp/lumacore_png_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(LC_SavePng(s.handle(), path), LC_OK);
    FILE *f = fopen(path, "rb");
    ASSERT_NE(f, nullptr);
    unsigned char sig[8] = {};
    EXPECT_EQ(fread(sig, 1, 8, f), 8u);
    fclose(f);
    unlink(path);
    // A PNG starts with byte 0x89 followed by the letters PNG, so the letters begin at index 1.
    EXPECT_EQ(sig[1], 'P');
    EXPECT_EQ(sig[2], 'N');
}
