/* Draws a fixed set of cases with the GDI, USER and MSIMG calls the GDI
 * drawer makes, on a 32-bpp memory DC, and writes what came out as metrics,
 * one a line: "<name> <kind> <values>". Built once for Windows (and run
 * under a reference GDI) and once against our layer; compare.py compares
 * the two files. Kinds:
 *   size <n>            a text size (agrees within 10 %)
 *   pos <n> <height>    a text position (agrees within 10 % of the height)
 *   level <n>           a colour level (agrees within 2)
 *   count <n>           a pixel count (exact)
 *   set <n> <runs>      a pixel set as row runs "y:x0-x1,..." (exact)
 * Usage: gdi-probe <output file> */
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Side of the square drawing surface, and also the row length in pixels that pixel() uses to index
// bits.
constexpr int kSize = 400;
// Shared by all the cases below. main() sets out, dc and bits before the first case runs; bits
// points at the memory of the bitmap selected into dc, so drawing through dc shows up there.
FILE *out;
HDC dc;
uint32_t *bits;

// Windows batches GDI calls, so the bitmap's memory may lag behind the drawing until GdiFlush
// returns. It has to run before bits is read directly.
void flush()
{
#ifdef _WIN32
    GdiFlush();
#endif
}

// Coordinates are not checked: x and y must lie in 0 to kSize - 1. The mask drops the unused top
// byte, so a black pixel compares equal to 0.
uint32_t pixel(int x, int y) { return bits[y * kSize + x] & 0xFFFFFF; }

// Gives each case a fresh surface. The clip region is removed first because FillRgn obeys it, and
// a clip left by an earlier case would keep old pixels alive outside it. Text colours, background
// mode and selected objects are not reset; cases set those themselves.
void clear(COLORREF colour = RGB(0, 0, 0))
{
    SelectClipRgn(dc, nullptr);
    HRGN all = CreateRectRgn(0, 0, kSize, kSize);
    HBRUSH b = CreateSolidBrush(colour);
    FillRgn(dc, all, b);
    DeleteObject(b);
    DeleteObject(all);
    flush();
}

// Every pixel that differs from black.
void writeSet(const std::string &name)
{
    flush();
    std::string runs;
    int n = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (!pixel(x, y))
                continue;
            // Extends the run to the last lit pixel in this row. If x 20 to 22 are lit in row 5,
            // the run is written as "5:20-22" and n grows by 3. Setting x to x1 afterwards makes
            // the loop go on just past the run.
            int x1 = x;
            while (x1 + 1 < kSize && pixel(x1 + 1, y))
                ++x1;
            n += x1 - x + 1;
            if (!runs.empty())
                runs += ',';
            runs += std::to_string(y) + ':' + std::to_string(x) + '-' + std::to_string(x1);
            x = x1;
        }
    }
    // A dash stands in for an empty set, so the line keeps the same number of fields.
    std::fprintf(out, "%s set %d %s\n", name.c_str(), n, runs.empty() ? "-" : runs.c_str());
}

// Bounds of the lit pixels, all four inclusive, so a width is right - left + 1. All stay -1 when
// nothing is lit.
struct Ink {
    int left = -1, top = -1, right = -1, bottom = -1;
};
// Rows are visited from the top, so the first lit row is the top and the latest one seen is the
// bottom. Columns have no such order across rows and need a real minimum and maximum.
Ink inkBox()
{
    flush();
    Ink k;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (pixel(x, y)) {
                if (k.left < 0 || x < k.left)
                    k.left = x;
                if (k.top < 0)
                    k.top = y;
                if (x > k.right)
                    k.right = x;
                k.bottom = y;
            }
    return k;
}

// A positive height asks GDI for a cell height, internal leading included, and a width of 0 lets
// it choose the width that suits the face. Escapement is in tenths of a degree. The caller owns
// the font and has to deselect it before deleting it.
HFONT makeFont(const char *face, int height, int width, int weight, int pitch, int escapement = 0)
{
    LOGFONTA lf;
    std::memset(&lf, 0, sizeof lf);
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfWeight = weight;
    lf.lfPitchAndFamily = BYTE(pitch);
    // Copies at most 31 of the 32 bytes; the memset above keeps the last one zero, so the name is
    // always terminated.
    std::strncpy(lf.lfFaceName, face, 31);
    return CreateFontIndirectA(&lf);
}

// Copies code unit by code unit, since char16_t and WCHAR are distinct types and a u"" literal
// cannot be passed to the wide GDI calls directly.
std::basic_string<WCHAR> wide(const char16_t *s)
{
    std::basic_string<WCHAR> w;
    for (; *s; ++s)
        w += WCHAR(*s);
    return w;
}

/* Face names as the drawer's face table holds them (GBK bytes). */
const char kSimSun[] = "\xCB\xCE\xCC\xE5";
const char kSimHei[] = "\xBA\xDA\xCC\xE5";
const char kYaHei[] = "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA";
const char kFangSong[] = "\xB7\xC2\xCB\xCE";

// One font and one string to measure. The four numbers go to makeFont() unchanged, and name
// becomes the prefix of the case's output lines.
struct TextCase {
    const char *name;
    const char *face;
    int height, width, weight, pitch;
    const char16_t *text;
};

// Two font shapes are covered: fixed pitch with an explicit width of about half the height (45 and
// 22, 20 and 10), and weight 700 with width 0, where GDI picks the width.
const TextCase kTextCases[] = {
    {"fixed_cjk_total", kSimSun, 45, 22, 0, FIXED_PITCH, u"Total 123"},
    {"fixed_cjk_people", kSimSun, 45, 22, 0, FIXED_PITCH, u"\u533A\u57DF1 \u4EBA\u6570 5"},
    {"fixed_cjk_rule", kSimSun, 18, 9, 0, FIXED_PITCH, u"--------------------------------"},
    {"fixed_tahoma_total", "Tahoma", 45, 22, 0, FIXED_PITCH, u"Total 123"},
    {"fixed_tahoma_people", "Tahoma", 45, 22, 0, FIXED_PITCH, u"\u533A\u57DF1 \u4EBA\u6570 5"},
    {"fixed_tahoma_small", "Tahoma", 20, 10, 0, FIXED_PITCH, u"Count: 42 / 100"},
    {"tahoma_bold_13", "Tahoma", 13, 0, 700, 0, u"Person 12 ID:1024"},
    {"tahoma_bold_37", "Tahoma", 37, 0, 700, 0, u"Person 12 ID:1024"},
    {"tahoma_bold_24", "Tahoma", 24, 0, 700, 0, u"Vehicle 7 Speed 54km/h"},
    {"tahoma_cn_37", "Tahoma", 37, 0, 700, 0, u"\u884C\u4EBA\u95EF\u5165\u533A\u57DF"},
    {"tahoma_cn_20", "Tahoma", 20, 0, 700, 0, u"\u7981\u6B62\u505C\u8F66"},
    {"tahoma_mixed_30", "Tahoma", 30, 0, 700, 0, u"\u533A\u57DF1 ID:7"},
    {"simsun_bold_24", kSimSun, 24, 0, 700, 0, u"Person 12 \u884C\u4EBA"},
    {"simhei_bold_24", kSimHei, 24, 0, 700, 0, u"Person 12 \u884C\u4EBA"},
    {"yahei_bold_24", kYaHei, 24, 0, 700, 0, u"Person 12 \u884C\u4EBA"},
    {"fangsong_bold_24", kFangSong, 24, 0, 700, 0, u"Person 12 \u884C\u4EBA"},
    {"fixedsys_bold_24", "FixedSys", 24, 0, 700, 0, u"Person 12 ID:1024"},
    {"montserrat_bold_24", "Montserrat Regular", 24, 0, 700, 0, u"Person 12 ID:1024"},
};

// Measures each string twice: the extent that DrawTextW computes, and the box of pixels that
// TextOutW really lights. The two can differ, because the extent includes leading and side
// bearings.
void textCases()
{
    for (const TextCase &c : kTextCases) {
        std::basic_string<WCHAR> text = wide(c.text);
        HFONT font = makeFont(c.face, c.height, c.width, c.weight, c.pitch);
        HGDIOBJ old = SelectObject(dc, font);
        RECT rc = {0, 0, 0, 0};
        // DT_CALCRECT only fills in rc and draws nothing. The -1 means that the text ends at its
        // terminating zero.
        DrawTextW(dc, text.c_str(), -1, &rc, DT_CALCRECT | DT_SINGLELINE);
        std::string n = c.name;
#ifdef _WIN32
        // Which face the reference picked, for whoever reads the log.
        wchar_t faceName[64] = {};
        // These lines go to stderr and not to out, so they never enter the compared metrics.
        GetTextFaceW(dc, 63, faceName);
        TEXTMETRICW tm;
        GetTextMetricsW(dc, &tm);
        std::fprintf(stderr, "%s: %ls ascent %ld descent %ld avg %ld\n", c.name, faceName, long(tm.tmAscent),
                     long(tm.tmDescent), long(tm.tmAveCharWidth));
#endif
        std::fprintf(out, "%s.extent_w size %ld\n", n.c_str(), long(rc.right - rc.left));
        std::fprintf(out, "%s.extent_h size %ld\n", n.c_str(), long(rc.bottom - rc.top));
        // White on black with a transparent background: only glyph pixels are non-zero, which is
        // what inkBox() looks for.
        clear();
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        TextOutW(dc, 10, 20, text.c_str(), int(text.size()));
        Ink k = inkBox();
        // The drawing origin (10, 20) is subtracted, leaving the offset of the ink from the point
        // given to TextOutW. The font height follows as the scale for the tolerance: at height 37
        // the position may differ by about 3.7 pixels.
        std::fprintf(out, "%s.ink_left pos %d %d\n", n.c_str(), k.left - 10, c.height);
        std::fprintf(out, "%s.ink_top pos %d %d\n", n.c_str(), k.top - 20, c.height);
        std::fprintf(out, "%s.ink_w size %d\n", n.c_str(), k.right - k.left + 1);
        std::fprintf(out, "%s.ink_h size %d\n", n.c_str(), k.bottom - k.top + 1);
        // The font has to leave the DC before it is deleted.
        SelectObject(dc, old);
        DeleteObject(font);
    }
}

// DT_CENTER / DT_RIGHT placement and an opaque background box.
void placedText()
{
    std::basic_string<WCHAR> text = wide(u"Person 12 ID:1024");
    HFONT font = makeFont("Tahoma", 24, 0, 700, 0);
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, RGB(255, 255, 255));
    const struct {
        const char *name;
        UINT format;
    } formats[] = {{"drawtext_center", DT_CENTER}, {"drawtext_right", DT_RIGHT}};
    // The rectangle spans x 20 to 380, so centred ink should sit around x = 200 and right-aligned
    // ink should end near 380. Logging both edges shows a shift as well as a change in width.
    for (const auto &f : formats) {
        clear();
        SetBkMode(dc, TRANSPARENT);
        RECT rc = {20, 30, 380, 90};
        DrawTextW(dc, text.c_str(), -1, &rc, f.format);
        Ink k = inkBox();
        std::fprintf(out, "%s.ink_left pos %d 24\n", f.name, k.left);
        std::fprintf(out, "%s.ink_right pos %d 24\n", f.name, k.right);
        std::fprintf(out, "%s.ink_top pos %d 24\n", f.name, k.top);
    }
    clear();
    // In OPAQUE mode TextOutW also fills the text cell with the background colour. That blue is
    // not black, so inkBox() now measures the whole box and not just the glyphs.
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(0, 0, 200));
    TextOutW(dc, 10, 10, text.c_str(), int(text.size()));
    Ink k = inkBox();
    std::fprintf(out, "opaque_box.w size %d\n", k.right - k.left + 1);
    std::fprintf(out, "opaque_box.h size %d\n", k.bottom - k.top + 1);
    std::fprintf(out, "opaque_box.left pos %d 24\n", k.left);
    // clear() does not touch the background mode. Without this the rotated text below would be
    // drawn with a filled box too, and its ink size would be that of the box.
    SetBkMode(dc, TRANSPARENT);
    SelectObject(dc, old);
    DeleteObject(font);
    // A rotated label: its extent does not change with the escapement.
    HFONT rotated = makeFont("Tahoma", 24, 0, 700, 0, 300);
    // The font's escapement of 300 is 30 degrees, counter-clockwise.
    old = SelectObject(dc, rotated);
    RECT rc = {0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), -1, &rc, DT_CALCRECT | DT_SINGLELINE);
    std::fprintf(out, "rotated_30.extent_w size %ld\n", long(rc.right - rc.left));
    clear();
    // Starts low on the surface because the text climbs to the right from here.
    TextOutW(dc, 40, 300, text.c_str(), int(text.size()));
    k = inkBox();
    std::fprintf(out, "rotated_30.ink_w size %d\n", k.right - k.left + 1);
    std::fprintf(out, "rotated_30.ink_h size %d\n", k.bottom - k.top + 1);
    std::fprintf(out, "rotated_30.ink_top pos %d 24\n", k.top);
    SelectObject(dc, old);
    DeleteObject(rotated);
}

// One pen and the path it draws. count says how many of the four points are used; the rest are
// zero and ignored. geometric selects the way makePen() creates the pen.
struct LineCase {
    const char *name;
    bool geometric;
    int style, width;
    POINT pts[4];
    int count;
};

// Many cases repeat the same points with another pen, so a difference between them comes from the
// pen alone: (20, 30) to (220, 130) is drawn at widths 0, 1, 2, 3 and 5, and with a geometric pen.
// The four-point paths close by repeating their first point.
const LineCase kLineCases[] = {
    {"line1_h", false, PS_SOLID, 1, {{20, 20}, {200, 20}}, 2},
    {"line1_diag", false, PS_SOLID, 1, {{20, 30}, {220, 130}}, 2},
    {"line1_steep", false, PS_SOLID, 1, {{300, 20}, {260, 220}}, 2},
    {"line0_diag", false, PS_SOLID, 0, {{20, 30}, {220, 130}}, 2},
    {"line1_poly", false, PS_SOLID, 1, {{20, 300}, {120, 250}, {220, 330}, {20, 300}}, 4},
    {"dash1", false, PS_DASH, 1, {{10, 50}, {390, 80}}, 2},
    {"dot1", false, PS_DOT, 1, {{10, 50}, {390, 80}}, 2},
    {"dashdot1", false, PS_DASHDOT, 1, {{10, 50}, {390, 200}}, 2},
    {"dashdotdot1", false, PS_DASHDOTDOT, 1, {{10, 350}, {390, 20}}, 2},
    {"dash3_solid", false, PS_DASH, 3, {{10, 50}, {390, 80}}, 2},
    {"null_pen", false, PS_NULL, 3, {{10, 50}, {390, 80}}, 2},
    {"pen3_h", false, PS_SOLID, 3, {{20, 20}, {200, 20}}, 2},
    {"pen3_v", false, PS_SOLID, 3, {{30, 40}, {30, 200}}, 2},
    {"pen3_diag", false, PS_SOLID, 3, {{20, 30}, {220, 130}}, 2},
    {"pen3_diag45", false, PS_SOLID, 3, {{50, 50}, {150, 150}}, 2},
    {"pen3_steep", false, PS_SOLID, 3, {{300, 20}, {260, 220}}, 2},
    {"pen3_poly", false, PS_SOLID, 3, {{20, 300}, {120, 250}, {220, 330}, {20, 300}}, 4},
    {"pen2_diag", false, PS_SOLID, 2, {{20, 30}, {220, 130}}, 2},
    {"pen5_diag", false, PS_SOLID, 5, {{20, 30}, {220, 130}}, 2},
    {"geo3_diag", true, PS_SOLID, 3, {{20, 30}, {220, 130}}, 2},
    {"geo3_poly", true, PS_SOLID, 3, {{20, 300}, {120, 250}, {220, 330}, {20, 300}}, 4},
    {"geo1_h", true, PS_SOLID, 1, {{20, 20}, {200, 20}}, 2},
    {"geo3_dash", true, PS_DASH, 3, {{10, 50}, {390, 80}}, 2},
    {"geo5_dash", true, PS_DASH, 5, {{10, 50}, {390, 80}}, 2},
    {"geo3_dash_h", true, PS_DASH, 3, {{10, 50}, {390, 50}}, 2},
    {"geo4_dash_h", true, PS_DASH, 4, {{10, 50}, {390, 50}}, 2},
    {"geo3_dash_v", true, PS_DASH, 3, {{50, 10}, {50, 390}}, 2},
    {"geo3_dash_45", true, PS_DASH, 3, {{10, 10}, {300, 300}}, 2},
    {"geo3_dashdot_h", true, PS_DASHDOT, 3, {{10, 50}, {390, 50}}, 2},
    {"geo3_dot_h", true, PS_DOT, 3, {{10, 50}, {390, 50}}, 2},
    {"geo3_dash_poly", true, PS_DASH, 3, {{20, 300}, {120, 250}, {220, 330}, {20, 300}}, 4},
};

// The two calls treat dashes differently. CreatePen honours dash styles only up to width 1 and
// draws solid lines above that, while a geometric pen from ExtCreatePen keeps its dashes at any
// width. The cases dash3_solid and geo3_dash use the same points to show this.
HPEN makePen(bool geometric, int style, int width, COLORREF colour)
{
    if (!geometric)
        return CreatePen(style, width, colour);
    LOGBRUSH lb = {BS_SOLID, colour, 0};
    return ExtCreatePen(PS_GEOMETRIC | DWORD(style), DWORD(width), &lb, 0, nullptr);
}

void lineCases()
{
    for (const LineCase &c : kLineCases) {
        clear();
        HPEN pen = makePen(c.geometric, c.style, c.width, RGB(255, 255, 255));
        HGDIOBJ old = SelectObject(dc, pen);
        if (c.count == 2) {
            // LineTo excludes its end point with a one-pixel pen, so line1_h lights x 20 to 199,
            // which is 180 pixels. The exact pixel sets depend on such rules, so the calls should
            // not be swapped for others that look equivalent.
            MoveToEx(dc, c.pts[0].x, c.pts[0].y, nullptr);
            LineTo(dc, c.pts[1].x, c.pts[1].y);
        } else {
            Polyline(dc, c.pts, c.count);
        }
        writeSet(c.name);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
}

void curveCases()
{
    const struct {
        const char *name;
        int width;
        bool arc, fill;
        RECT rc;
    } cases[] = {
        {"ellipse1_outline", 1, false, false, {40, 40, 100, 90}},
        {"arc1", 1, true, false, {40, 40, 100, 90}},
        {"arc3", 3, true, false, {40, 40, 100, 90}},
        {"arc1_big", 1, true, false, {20, 20, 320, 240}},
        {"arc3_big", 3, true, false, {20, 20, 320, 240}},
        {"ellipse1_fill", 1, false, true, {40, 40, 100, 90}},
        {"ellipse3_fill", 3, false, true, {40, 40, 140, 100}},
        {"circle1", 1, true, false, {100, 100, 141, 141}},
    };
    for (const auto &c : cases) {
        clear();
        HPEN pen = CreatePen(PS_SOLID, c.width, RGB(255, 255, 255));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HBRUSH brush = c.fill ? CreateSolidBrush(RGB(0, 128, 0)) : nullptr;
        // Ellipse fills its inside with the current brush, so the outline cases select the stock
        // NULL_BRUSH to leave it black. The green of the filled cases is non-zero and counts as
        // lit, so their sets hold inside and outline together.
        HGDIOBJ oldBrush = SelectObject(dc, brush ? (HGDIOBJ)brush : GetStockObject(NULL_BRUSH));
        // Arc draws the complete ellipse when its start and end points coincide, as the two (0, 0)
        // points do here. Unlike Ellipse it never fills.
        if (c.arc)
            Arc(dc, c.rc.left, c.rc.top, c.rc.right, c.rc.bottom, 0, 0, 0, 0);
        else
            Ellipse(dc, c.rc.left, c.rc.top, c.rc.right, c.rc.bottom);
        writeSet(c.name);
        // Both old objects go back before the pen and brush are deleted. The stock brush is not
        // ours to delete, hence the test on brush.
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
        if (brush)
            DeleteObject(brush);
    }
}

void regionCases()
{
    // Slanted edges, where the result depends on how the region rounds its boundary to pixels.
    const POINT triangle[] = {{60, 40}, {300, 90}, {120, 260}};
    const POINT quad[] = {{50, 50}, {250, 60}, {260, 200}, {40, 190}};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    const struct {
        const char *name;
        const POINT *pts;
        int count, frame;
    } cases[] = {
        {"fillrgn_triangle", triangle, 3, 0},
        {"fillrgn_quad", quad, 4, 0},
        {"framergn_triangle", triangle, 3, 3},
        {"framergn_quad", quad, 4, 3},
        {"framergn_triangle_1", triangle, 3, 1},
    };
    for (const auto &c : cases) {
        clear();
        HRGN rgn = CreatePolygonRgn(c.pts, c.count, WINDING);
        // A frame of 0 means that the region is filled. Otherwise the value is the border's
        // thickness in both directions, and the border lies inside the region.
        if (c.frame)
            FrameRgn(dc, rgn, white, c.frame, c.frame);
        else
            FillRgn(dc, rgn, white);
        writeSet(c.name);
        DeleteObject(rgn);
    }
    clear();
    HRGN rect = CreateRectRgn(30, 40, 130, 90);
    // An upright rectangle has a count that can be worked out by hand: 100 x 50 less the inner 94
    // x 44 leaves 5000 - 4136 = 864 pixels.
    FrameRgn(dc, rect, white, 3, 3);
    writeSet("framergn_rect");
    DeleteObject(rect);
    DeleteObject(white);
}

// Fills or draws across a larger area than the clip allows, so the set that is written shows the
// clip's exact edges.
void clipCases()
{
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    HRGN all = CreateRectRgn(0, 0, kSize, kSize);
    clear();
    HRGN clip = CreateRectRgn(50, 60, 200, 150);
    SelectClipRgn(dc, clip);
    // SelectClipRgn works with a copy of the region, so the handle can be deleted at once while
    // the clip stays in force.
    DeleteObject(clip);
    // Right and bottom edges are exclusive: columns 50 to 199 and rows 60 to 149 are lit, 150 x 90
    // = 13500 pixels.
    FillRgn(dc, all, white);
    writeSet("selectcliprgn_fill");
    clear();
    clip = CreateRectRgn(50, 60, 200, 150);
    SelectClipRgn(dc, clip);
    DeleteObject(clip);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, pen);
    // The line starts and ends outside the clip, so the set shows where a wide pen is cut on the
    // way in and on the way out.
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 300, 250);
    writeSet("selectcliprgn_line");
    SelectObject(dc, old);
    DeleteObject(pen);
#ifndef PROBE_WITHOUT_INTERSECT_CLIP // for measuring a layer that lacks it
    clear();
    clip = CreateRectRgn(50, 60, 200, 150);
    SelectClipRgn(dc, clip);
    DeleteObject(clip);
    // Narrows the clip already set: (50, 60, 200, 150) and (100, 20, 300, 120) share (100, 60,
    // 200, 120), which is 100 x 60 = 6000 pixels.
    IntersectClipRect(dc, 100, 20, 300, 120);
    FillRgn(dc, all, white);
    writeSet("intersectcliprect_fill");
    clear();
    // clear() has just removed the clip, so this intersects with the whole surface and leaves the
    // rectangle itself, 80 x 60 = 4800 pixels.
    IntersectClipRect(dc, 10, 10, 90, 70);
    FillRgn(dc, all, white);
    writeSet("intersectcliprect_noclip");
#endif
    // Leaves dc unclipped for whatever draws next.
    SelectClipRgn(dc, nullptr);
    DeleteObject(all);
    DeleteObject(white);
}

// A constant-alpha AlphaBlend of a filled polygon and a colour-keyed copy,
// as the drawer's translucent polygons and bitmaps use them.
void blitCases()
{
    BITMAPINFO bi;
    std::memset(&bi, 0, sizeof bi);
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 64;
    bi.bmiHeader.biHeight = -64;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    HDC mem = CreateCompatibleDC(dc);
    // Made from dc and not from mem: a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would lose the colours.
    HBITMAP bmp = CreateCompatibleBitmap(dc, 64, 64);
    HGDIOBJ old = SelectObject(mem, bmp);
    HRGN all = CreateRectRgn(0, 0, 64, 64);
    HBRUSH src = CreateSolidBrush(RGB(200, 100, 40));
    FillRgn(mem, all, src);
    const int alphas[] = {64, 128, 200};
    for (int a : alphas) {
        clear(RGB(20, 60, 240));
        // The last field is 0, so the source's own alpha byte is ignored and the constant a
        // applies to all pixels.
        BLENDFUNCTION bf = {AC_SRC_OVER, 0, BYTE(a), 0};
        AlphaBlend(dc, 10, 10, 64, 64, mem, 0, 0, 64, 64, bf);
        flush();
        // (30, 30) lies inside the blended square, which covers 10 to 73 both ways. With a = 128
        // the red level comes to about (200 * 128 + 20 * 127) / 255 = 110. The sample at (80, 30)
        // lies outside and should keep the backdrop's blue of 240.
        uint32_t p = pixel(30, 30);
        std::fprintf(out, "alphablend_%d.r level %u\n", a, (p >> 16) & 0xFF);
        std::fprintf(out, "alphablend_%d.g level %u\n", a, (p >> 8) & 0xFF);
        std::fprintf(out, "alphablend_%d.b level %u\n", a, p & 0xFF);
        std::fprintf(out, "alphablend_%d.outside level %u\n", a, pixel(80, 30) & 0xFF);
    }
    // A key-coloured hole in the source: TransparentBlt copies the rest.
    HRGN hole = CreateRectRgn(16, 16, 40, 48);
    // Must be the very colour passed to TransparentBlt below, since the key is matched exactly.
    HBRUSH key = CreateSolidBrush(RGB(255, 0, 255));
    FillRgn(mem, hole, key);
    clear();
    // The hole is 24 x 32 = 768 of the 4096 source pixels, so 3328 are copied and the black
    // backdrop shows through the rest.
    TransparentBlt(dc, 100, 100, 64, 64, mem, 0, 0, 64, 64, RGB(255, 0, 255));
    writeSet("transparentblt");
    clear();
    // A plain copy knows no key colour, so the hole arrives as well and the full 64 x 64 square is
    // lit.
    BitBlt(dc, 5, 7, 64, 64, mem, 0, 0, SRCCOPY);
    writeSet("bitblt");
    DeleteObject(key);
    DeleteObject(hole);
    DeleteObject(src);
    DeleteObject(all);
    // The bitmap is taken out of mem before it is deleted, and the DC goes last.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
}

void stateCases()
{
    // Uses a new DC because the text cases have already changed the background mode of dc. GDI's
    // default is OPAQUE, whose value is 2.
    HDC fresh = CreateCompatibleDC(dc);
    std::fprintf(out, "default_bkmode count %d\n", GetBkMode(fresh));
    DeleteDC(fresh);
    // Deleting a selected pen leaves the DC drawing with it.
    clear();
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, pen);
    DeleteObject(pen);
    MoveToEx(dc, 10, 10, nullptr);
    LineTo(dc, 100, 10);
    writeSet("deleted_selected_pen");
    // Puts the earlier pen back, so dc no longer holds the deleted one.
    SelectObject(dc, old);
}

} // namespace

// Sets up the shared surface, runs the groups in a fixed order and tears the surface down. Returns
// 2 when the argument is missing and 1 when the output file or the bitmap cannot be had.
int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: gdi-probe <output file>\n");
        return 2;
    }
    out = std::fopen(argv[1], "w");
    if (!out)
        return 1;
    BITMAPINFO bi;
    std::memset(&bi, 0, sizeof bi);
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = kSize;
    // A negative height makes the rows top-down, so bits[y * kSize + x] is the pixel that GDI
    // calls (x, y).
    bi.bmiHeader.biHeight = -kSize;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    dc = CreateCompatibleDC(nullptr);
    void *mem = nullptr;
    HBITMAP target = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &mem, nullptr, 0);
    if (!dc || !target || !mem) {
        std::fprintf(stderr, "gdi-probe: no 32-bpp memory DC\n");
        return 1;
    }
    // The memory belongs to the bitmap, so bits is valid only until target is deleted below.
    bits = static_cast<uint32_t *>(mem);
    HGDIOBJ old = SelectObject(dc, target);
    textCases();
    placedText();
    lineCases();
    curveCases();
    regionCases();
    clipCases();
    blitCases();
    stateCases();
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    std::fclose(out);
    return 0;
}
