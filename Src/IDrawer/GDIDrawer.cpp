/*
 * Draws lines, shapes, texts and images with GDI on a device context that the host lends.
 * setDrawDevice stores the context and window, takes the surface size from the client area and
 * makes text backgrounds transparent; after the drawing calls, restoreDrawer hands back the
 * background mode and the clip. Font sizes are worked out from m_nWidth, which setClipRect also
 * replaces, so clipping changes the scale of later texts. Arrows, corner lines and direction marks
 * are built from drawLine. Text goes through splitLines, toWide and wrapText, and is measured with
 * the same kind of font that draws it.
 */
#include "GDIDrawer.h"

#include "../Common/Encoding.h"
#include "../Common/Log.h"
#include "../Common/MathConstants.h"
#include "../Common/Settings.h"
#include "DrawGeometry.h"
#include "TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kMaxTextPoints = 32;
constexpr int kMaxMultiLines = 64;
// '&' is drawn by TextOutW, so measures and DrawTextW take it literally too.
constexpr UINT kMeasureFormat = DT_CALCRECT | DT_NOPREFIX;

// Converts at most maxBytes of text. UTF-8 never needs more UTF-16 units than bytes (a two-byte
// letter gives one unit, a four-byte symbol two), so maxBytes units are enough.
WideString toWide(const std::string &utf8, int maxBytes)
{
    // The extra zero unit ends the string even when the text fills the buffer; the WideString
    // built from this pointer stops at the first zero.
    std::vector<uint16_t> units(size_t(maxBytes) + 1, 0);
    utf8ToUtf16(units.data(), reinterpret_cast<const uint8_t *>(utf8.c_str()), maxBytes);
    return WideString(reinterpret_cast<const WCHAR *>(units.data()));
}

// Cuts at each '\n' and keeps empty lines: "a\n\nb" gives "a", "" and "b", and a trailing newline
// adds an empty last line. An empty text still gives one empty line, so the result is never empty.
// A '\r' stays in its line.
std::vector<std::string> splitLines(const char *text)
{
    std::vector<std::string> lines;
    const char *start = text;
    for (const char *p = text;; ++p) {
        if (*p == '\n' || *p == 0) {
            lines.emplace_back(start, p);
            if (*p == 0)
                break;
            start = p + 1;
        }
    }
    return lines;
}

// y negated without overflow (y upwards for the angle helpers).
LONG flipY(LONG y) { return LONG(0u - uint32_t(y)); }

// Zeroing the structure first leaves width, escapement and character set at GDI's defaults;
// callers that need a slanted text set lfEscapement afterwards.
LOGFONTA boldFont(int height)
{
    LOGFONTA lf;
    std::memset(&lf, 0, sizeof lf);
    lf.lfHeight = height;
    lf.lfWeight = FW_BOLD;
    copyFontFaceName(lf.lfFaceName, s_fontType);
    return lf;
}

} // namespace

// A saved clip is still held here only if setClipRect ran without a restoreDrawer after it. The
// region was never the DC's own, since SelectClipRgn works on a copy, so it can be deleted
// directly.
CGDIDrawer::~CGDIDrawer()
{
    if (m_hSavedClip)
        DeleteObject(m_hSavedClip);
}

void CGDIDrawer::setupDrawer()
{
    AX_Guard guard(m_lock);
    if (!m_hdc) {
        LOG_ERROR("the m_hdc is nullptr in setupDrawer!\n");
        return;
    }
    m_nSavedBkMode = GetBkMode(m_hdc);
    SetBkMode(m_hdc, TRANSPARENT);
}

// If either handle is null the call is ignored and the drawer keeps its former DC, window and
// size. The background mode is read before it is changed, because restoreDrawer needs the host's
// value.
void CGDIDrawer::setDrawDevice(void *device, HWND window)
{
    if (!device || !window)
        return;
    AX_Guard guard(m_lock);
    m_hdc = static_cast<HDC>(device);
    m_hWnd = window;
    RECT rc = {0, 0, 0, 0};
    getWindowRect(&rc);
    // getWindowRect reports the client size where there is one, so these are the dimensions of the
    // drawable area without the frame.
    m_nWidth = rc.right - rc.left;
    m_nHeight = rc.bottom - rc.top;
    m_nSavedBkMode = GetBkMode(m_hdc);
    SetBkMode(m_hdc, TRANSPARENT);
}

void CGDIDrawer::restoreDrawer()
{
    AX_Guard guard(m_lock);
    if (!hasDevice())
        return;
    // The DC and window stay stored after this; only the state changed on the DC is given back.
    SetBkMode(m_hdc, m_nSavedBkMode);
    if (m_bClipChanged) {
        // Leave the host's DC clipped as it found it.
        SelectClipRgn(m_hdc, m_hSavedClip);
        // A null saved region means the host had no clip, and selecting null above removes
        // clipping altogether. The flag is cleared so that the next setClipRect saves the host's
        // clip afresh.
        if (m_hSavedClip)
            DeleteObject(m_hSavedClip);
        m_hSavedClip = nullptr;
        m_bClipChanged = false;
    }
}

void CGDIDrawer::getClientRect(RECT *out)
{
    if (out)
        GetClientRect(m_hWnd, out);
}

void CGDIDrawer::getWindowRect(RECT *out)
{
    // When the window rectangle cannot be read, the caller's rectangle is left alone, which is why
    // callers here start from zeros.
    if (!out || !GetWindowRect(m_hWnd, out))
        return;
    // The layers size themselves by this rectangle, but draw on the client
    // DC: give the client size, so a framed window's overlay fits its area.
    RECT client = {0, 0, 0, 0};
    if (GetClientRect(m_hWnd, &client) && client.right > 0 && client.bottom > 0) {
        out->right = out->left + client.right;
        out->bottom = out->top + client.bottom;
    }
}

void *CGDIDrawer::createPen(int style, int width, COLORREF colour) { return CreatePen(style, width, colour); }

// An object still selected into the host's DC cannot be deleted (Windows
// refuses and the object is lost): the DC gets its stock object back first.
void CGDIDrawer::deleteSelected(void *object, UINT kind, int stock)
{
    if (!object)
        return;
    // A DC that has this object selected gets a stock object of the same kind, so kind and stock
    // must match, as OBJ_PEN goes with BLACK_PEN.
    if (m_hdc && GetCurrentObject(m_hdc, kind) == object)
        SelectObject(m_hdc, GetStockObject(stock));
    DeleteObject(object);
}

void CGDIDrawer::deletePen(void *pen) { deleteSelected(pen, OBJ_PEN, BLACK_PEN); }

// Returns the pen that was selected before, so that a caller can put it back; null without a
// device.
void *CGDIDrawer::selectPen(void *pen)
{
    if (!hasDevice())
        return nullptr;
    return SelectObject(m_hdc, pen);
}

void CGDIDrawer::drawLine(POINT a, POINT b)
{
    AX_Guard guard(m_lock);
    if (!hasDevice())
        return;
    MoveToEx(m_hdc, a.x, a.y, nullptr);
    LineTo(m_hdc, b.x, b.y);
}

void CGDIDrawer::drawPolyline(const POINT *pts, int count)
{
    if (!hasDevice())
        return;
    Polyline(m_hdc, pts, count);
}

// The tip is at "to": two strokes run from there to the points that arrowHeadPoints works out. If
// it finds none, nothing is drawn. The shaft is left to the caller.
void CGDIDrawer::drawArrow(POINT from, POINT to, int size)
{
    POINT h1, h2;
    if (!arrowHeadPoints(from, to, size, &h1, &h2))
        return;
    drawLine(to, h1);
    drawLine(to, h2);
}

// Strokes only the two end pieces, a to q1 and q3 to b; the stretch between q1 and q3 stays open.
void CGDIDrawer::drawCornerLine(POINT a, POINT b)
{
    POINT q1, q3;
    cornerLinePoints(a, b, &q1, &q3);
    drawLine(a, q1);
    drawLine(q3, b);
}

void CGDIDrawer::drawLineDirection(POINT a, POINT b, int mode, int length)
{
    float mx = (a.x + b.x) * 0.5f, my = (a.y + b.y) * 0.5f;
    POINT p, q;
    // The mark is a line from p to q placed by the midpoint of a and b, and the heads go on its
    // ends.
    directionMarkEnds(a, b, mx, my, length, &p, &q);
    drawLine(p, q);
    int heads = lineDirectionHeads(a, b, mode);
    // The heads value is a bit set: 1 puts a head at q, 2 puts one at p, and 3 gives both.
    if (heads & 1)
        drawArrow(p, q, 10);
    if (heads & 2)
        drawArrow(q, p, 10);
}

void CGDIDrawer::drawRegionDirection(const POINT *pts, int count, int mode, int length)
{
    // The mark sits on the first edge, so a single point has nothing to mark.
    if (!pts || count < 2)
        return;
    POINT a = pts[0], b = pts[1];
    // The sum is made in 64 bits so that large coordinates cannot overflow, and halved as an
    // integer: x values 10 and 21 give 15, not 15.5.
    float mx = float((int64_t(a.x) + b.x) / 2), my = float((int64_t(a.y) + b.y) / 2);
    POINT p, q;
    directionMarkEnds(a, b, mx, my, length, &p, &q);
    drawLine(p, q);
    bool headP = false, headQ = false;
    // Mode 2 marks both ends. Mode 0 points into the region and mode 1 out of it, each found by
    // testing one end of the mark; if the tested end is not inside, the head goes to q. Other
    // modes use q without a test.
    if (mode == 2) {
        headP = headQ = true;
    } else if (mode == 0) {
        headP = isPointInRegion(pts, count, p);
        headQ = !headP;
    } else if (mode == 1) {
        headP = isPointInRegion(pts, count, q);
        headQ = !headP;
    } else {
        headQ = true;
    }
    if (headP)
        drawArrow(q, p, 10);
    if (headQ)
        drawArrow(p, q, 10);
}

// rectModePoints fills in the points for the mode and returns how many of the five to draw.
void CGDIDrawer::drawRect(const RECT *rc, int mode)
{
    if (!rc)
        return;
    POINT pts[5];
    int n = rectModePoints(*rc, mode, pts);
    drawPolyline(pts, n);
}

bool CGDIDrawer::drawPieces(const WideString &line, POINT *pos, int fontSize, int flags, int lineFeedLen,
                            int lineHeight, bool bInRect, int maxY)
{
    std::vector<WideString> pieces;
    wrapText(*this, line, fontSize, lineFeedLen, &pieces, flags);
    for (const WideString &piece : pieces) {
        // pos counts y upwards, so it is negated here for the window and lowered by lineHeight to
        // move down the screen. From pos.y -100 with lineHeight 20 and maxY 130, pieces are drawn
        // at 100 and 120, and the one at 140 stops the run.
        LONG windowY = flipY(pos->y);
        if (bInRect && windowY > maxY)
            return false;
        TextOutW(m_hdc, pos->x, windowY, piece.c_str(), int(piece.size()));
        pos->y -= lineHeight;
    }
    return true;
}

// Works in coordinates with y upwards until drawPieces turns them back. The order matters: the
// angle comes first, then the font built with it, then the measures taken with that font selected,
// then the anchor and the output.
void CGDIDrawer::drawString(const char *text, const POINT *pts, int count, COLORREF colour, int fontSize, int flags,
                            int lineFeedLen, bool bInRect)
{
    AX_Guard guard(m_lock);
    if (!hasDevice() || !pts || !text || !*text || count < 1)
        return;
    const int given = std::min(count, kMaxTextPoints);
    // In rectangle mode only the first two points set the text's direction, while the lower limit
    // maxY is taken from all the given points, in window coordinates. Points beyond kMaxTextPoints
    // are ignored in both modes.
    const int copied = bInRect ? std::min(given, 2) : given;
    POINT local[kMaxTextPoints];
    for (int i = 0; i < copied; ++i)
        local[i] = {pts[i].x, flipY(pts[i].y)};
    int maxY = 0;
    if (bInRect)
        for (int i = 0; i < given; ++i)
            maxY = std::max<int>(maxY, pts[i].y);

    POINT anchor;
    float angle = 0.0f;
    // Leaving here needs no clean-up, since the font and text colour have not been touched yet.
    if (calcTextAngle(&anchor, &angle, local, copied, flags) != 0)
        return;

    LOGFONTA lf = boldFont(surfaceFontSize(fontSize, m_nWidth, flags));
    // GDI takes the escapement in tenths of a degree, counter-clockwise: 30 degrees becomes 300.
    // This agrees with the upward y of the local points.
    lf.lfEscapement = LONG(angle * 10);
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ oldFont = SelectObject(m_hdc, font);
    COLORREF oldColour = SetTextColor(m_hdc, colour);

    std::vector<std::string> lines = splitLines(text);
    WideString whole = toWide(text, 1024);
    RECT rc = {0, 0, 0, 0};
    // DT_SINGLELINE keeps line breaks from adding height, so lineHeight is the height of one line
    // even for a text of several.
    DrawTextW(m_hdc, whole.c_str(), int(whole.size()), &rc, kMeasureFormat | DT_SINGLELINE);
    const int textWidth = rc.right - rc.left;
    const int lineHeight = rc.bottom - rc.top;
    adjustTextAnchor(&anchor, angle, lineHeight, flags, m_nWidth, m_nHeight);

    if (lines.size() == 1) {
        POINT pos = anchor;
        // Centred text replaces the adjusted anchor: it starts half the text width before the
        // midpoint, measured along the angle. With x values 100 and 300, angle 0 and a width of
        // 80, it starts at 200 - 40 = 160.
        if (flags & TEXT_FLAG_CENTRE) {
            double radians = angle * kPi / 180.0;
            pos.x = LONG((local[0].x + double(local[1].x)) * 0.5 - std::cos(radians) * textWidth * 0.5);
            pos.y = LONG((local[0].y + double(local[1].y)) * 0.5 - std::sin(radians) * textWidth * 0.5);
        }
        drawPieces(whole, &pos, fontSize, flags, lineFeedLen, lineHeight, bInRect, maxY);
    } else {
        // One pos is shared by all lines, so each continues below the wrapped pieces of the line
        // before. Once a piece falls below maxY, pos stays there, and pieces of later lines stop
        // at the same test.
        POINT pos = anchor;
        for (const std::string &line : lines)
            drawPieces(toWide(line, 1024), &pos, fontSize, flags, lineFeedLen, lineHeight, bInRect, maxY);
    }

    SetTextColor(m_hdc, oldColour);
    SelectObject(m_hdc, oldFont);
    deleteSelected(font, OBJ_FONT, SYSTEM_FONT);
}

// Draws upright lines downwards from pos in window coordinates, with a fixed-pitch font scaled to
// the surface and shrunk when the longest line would be too wide.
void CGDIDrawer::drawMultiLineString(const char *text, POINT pos, int format, COLORREF colour, int fontSize,
                                     const uint32_t *bgRGBA)
{
    // Without a surface size (a display region of no height) nothing fits,
    // and the step sizes below would divide by it.
    AX_Guard guard(m_lock);
    if (!hasDevice() || !text || m_nWidth <= 0 || m_nHeight <= 0)
        return;
    LOGFONTA lf;
    std::memset(&lf, 0, sizeof lf);
    // The size is relative to a surface 1024 wide, and a character is half as wide as it is high:
    // size 16 on a width of 1920 gives height 30 and width 15.
    lf.lfHeight = LONG(int64_t(fontSize) * m_nWidth / 1024);
    lf.lfWidth = LONG(double(fontSize) * m_nWidth * 0.5 / 1024);
    lf.lfPitchAndFamily = FIXED_PITCH;
    copyFontFaceName(lf.lfFaceName, s_fontType);

    std::vector<std::string> parts = splitLines(text);
    // Room for 64 lines: the lines after them are not drawn.
    if (parts.size() > size_t(kMaxMultiLines))
        parts.resize(kMaxMultiLines);
    std::vector<WideString> lines;
    // Starting at 1 keeps the divisions below valid when every line is empty.
    size_t maxLen = 1;
    for (const std::string &part : parts) {
        lines.push_back(toWide(part, 500));
        maxLen = std::max(maxLen, lines.back().size());
    }

    int step = fontSize;
    // Shrinks the font so that the longest line fits. With height 30, width 15, surface 1920 x
    // 1080 and 200 characters, 3000 exceeds 1920, so the height becomes 19 and the width 9; step
    // becomes 9 * 2048 / 1080 = 17. The lower bound of 1 matters because a zero width or height
    // would make GDI choose its own default.
    if (int64_t(maxLen) * lf.lfWidth > m_nWidth) {
        lf.lfHeight = std::max(1, int(float(m_nWidth) * float(lf.lfHeight) / float(maxLen) / float(lf.lfWidth)));
        lf.lfWidth = std::max(1, int(m_nWidth / int64_t(maxLen)));
        step = std::max(1, int(int64_t(lf.lfWidth) * 2048 / m_nHeight));
    }

    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ oldFont = SelectObject(m_hdc, font);
    COLORREF oldColour = SetTextColor(m_hdc, colour);
    COLORREF oldBk = 0;
    // Only the first three background values are used. OPAQUE makes GDI fill the cells behind the
    // characters; the transparent mode set by setDrawDevice is put back at the end.
    if (bgRGBA) {
        SetBkMode(m_hdc, OPAQUE);
        oldBk = SetBkColor(m_hdc, RGB(bgRGBA[0], bgRGBA[1], bgRGBA[2]));
    }

    int off = 0;
    const int count = int(lines.size());
    for (const WideString &line : lines) {
        RECT m = {0, 0, 0, 0};
        DrawTextW(m_hdc, line.c_str(), int(line.size()), &m, kMeasureFormat);
        const int w = m.right - m.left, h = m.bottom - m.top;
        // Scales step back to the surface height: 1080 * 17 / 1024 gives 17, about twice the
        // character width of 9. The result is only the height of rc.
        const int lineStep = h > m_nHeight ? m_nHeight / count : int(int64_t(m_nHeight) * step / 1024);
        RECT rc = {pos.x, pos.y + off, pos.x + w, pos.y + off + lineStep};
        // With a display region set, a line whose bottom would pass the region's lower edge is
        // left out; the other edges are not tested.
        if (m_bDisplayRegion && pos.y + off + h > m_rcDisplayRegion.bottom) {
            LOG_DEBUG("drawMultiLineString skipped : Text location overflows user-defined display region.\n");
            continue;
        }
        // DT_NOCLIP: the line's rectangle is a step high, which can be less
        // than the line itself.
        if (format == 0)
            TextOutW(m_hdc, pos.x, pos.y + off, line.c_str(), int(line.size()));
        else if (format == 1)
            DrawTextW(m_hdc, line.c_str(), int(line.size()), &rc, DT_CENTER | DT_NOPREFIX | DT_NOCLIP);
        else if (format == 2)
            DrawTextW(m_hdc, line.c_str(), int(line.size()), &rc, DT_RIGHT | DT_NOPREFIX | DT_NOCLIP);
        // Lines are stacked by their measured height. A skipped line does not get here, so the
        // next one is tried at the same offset.
        off += h;
    }

    SetTextColor(m_hdc, oldColour);
    if (bgRGBA) {
        SetBkMode(m_hdc, TRANSPARENT);
        SetBkColor(m_hdc, oldBk);
    }
    SelectObject(m_hdc, oldFont);
    deleteSelected(font, OBJ_FONT, SYSTEM_FONT);
}

// CreatePen draws dashed styles solid when the width is above 1; a geometric pen keeps the pattern
// at any width. The last two arguments are for user-defined dash styles and stay empty here.
void *CGDIDrawer::createGeometricPen(int style, int width, COLORREF colour)
{
    LOGBRUSH brush = {BS_SOLID, colour, 0};
    return ExtCreatePen(PS_GEOMETRIC | DWORD(style), DWORD(width), &brush, 0, nullptr);
}

void CGDIDrawer::selectNullBrush()
{
    if (m_hdc)
        SelectObject(m_hdc, GetStockObject(NULL_BRUSH));
}

// The fill and colour arguments have no effect here: GDI fills with the brush selected in the DC.
// createSolidBrush selects one, and after selectNullBrush only the outline appears.
void CGDIDrawer::drawEllipse(const RECT *rc, bool, int, int, int, int)
{
    if (!rc || !m_hdc)
        return;
    Ellipse(m_hdc, rc->left, rc->top, rc->right, rc->bottom);
}

void CGDIDrawer::drawEllipseOutline(const RECT *rc)
{
    if (!rc || !m_hdc)
        return;
    // Equal start and end points make Arc draw the whole ellipse, and Arc never fills, so the
    // selected brush does not matter.
    Arc(m_hdc, rc->left, rc->top, rc->right, rc->bottom, 0, 0, 0, 0);
}

// The new brush is selected at once and the former one is not reported. The caller owns the brush
// and ends its use with deleteBrush, which puts a stock brush in its place.
void *CGDIDrawer::createSolidBrush(int r, int g, int b)
{
    HBRUSH brush = CreateSolidBrush(RGB(r, g, b));
    if (m_hdc)
        SelectObject(m_hdc, brush);
    return brush;
}

void CGDIDrawer::deleteBrush(void *brush) { deleteSelected(brush, OBJ_BRUSH, WHITE_BRUSH); }

// Blends the filled polygon onto the surface through a memory bitmap, then draws its border
// directly on the DC at full strength.
void CGDIDrawer::fillPolygon(int, const POINT *pts, int count, int r, int g, int b, int alpha)
{
    AX_Guard guard(m_lock);
    if (!hasDevice() || !pts || count < 1)
        return;
    HBRUSH brush = CreateSolidBrush(RGB(r, g, b));
    RECT client = {0, 0, 0, 0};
    getClientRect(&client);

    // The blended box is the polygon's bounding box inside the client area,
    // whatever the order and number of its points.
    int64_t left = pts[0].x, top = pts[0].y, right = pts[0].x, bottom = pts[0].y;
    for (int i = 1; i < count; ++i) {
        left = std::min<int64_t>(left, pts[i].x);
        top = std::min<int64_t>(top, pts[i].y);
        right = std::max<int64_t>(right, pts[i].x);
        bottom = std::max<int64_t>(bottom, pts[i].y);
    }
    // Clipping to the client area keeps the bitmap small: x from -20 to 50 in a client 40 wide
    // becomes 0 to 40.
    left = std::max<int64_t>(left, client.left);
    top = std::max<int64_t>(top, client.top);
    right = std::min<int64_t>(right, client.right);
    bottom = std::min<int64_t>(bottom, client.bottom);
    // The box is empty when the polygon lies outside the client area or has no extent; then there
    // is no bitmap to make and only the frame is attempted.
    if (right > left && bottom > top) {
        const int bx = int(left), by = int(top), bw = int(right - left), bh = int(bottom - top);
        HDC mem = CreateCompatibleDC(m_hdc);
        HBITMAP bitmap = CreateCompatibleBitmap(m_hdc, bw, bh);
        HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
        // Start from the surface itself, so the box's pixels outside the
        // polygon blend with their own colour and stay as they were.
        BitBlt(mem, 0, 0, bw, bh, m_hdc, bx, by, SRCCOPY);
        // The bitmap's origin is the box's corner, so the points move by it: with bx 50, x 70
        // becomes 20. The clamp keeps far-off points within the range of LONG.
        std::vector<POINT> shifted(pts, pts + count);
        for (POINT &p : shifted)
            p = {LONG(std::clamp<int64_t>(int64_t(p.x) - bx, INT32_MIN, INT32_MAX)),
                 LONG(std::clamp<int64_t>(int64_t(p.y) - by, INT32_MIN, INT32_MAX))};
        HRGN local = CreatePolygonRgn(shifted.data(), count, WINDING);
        FillRgn(mem, local, brush);
        DeleteObject(local);
        // The last field, 0, means that one alpha serves the whole box. At 128, a fill value of
        // 200 over a surface value of 100 gives about 150.
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, BYTE(std::clamp(alpha, 0, 255)), 0};
        AlphaBlend(m_hdc, bx, by, bw, bh, mem, 0, 0, bw, bh, blend);
        // The bitmap must leave the memory DC before it is deleted, because GDI does not delete a
        // selected bitmap.
        SelectObject(mem, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(mem);
    }
    HRGN region = CreatePolygonRgn(pts, count, WINDING);
    FrameRgn(m_hdc, region, brush, 3, 3);
    DeleteObject(region);
    DeleteObject(brush);
}

void CGDIDrawer::drawBitmap(const void *bitmap, int width, int height, const RECT *target, bool bBmpFile,
                            bool bTransparent)
{
    // Only the in-memory BMP form is used with this drawer.
    AX_Guard guard(m_lock);
    if (!m_hdc || !bitmap || !target || !bBmpFile || width < 1 || height < 1)
        return;
    const uint8_t *file = static_cast<const uint8_t *>(bitmap);
    BITMAPFILEHEADER fh;
    BITMAPINFOHEADER bih;
    // The headers are copied out because the buffer need not be aligned for these structures.
    std::memcpy(&fh, file, sizeof fh);
    std::memcpy(&bih, file + sizeof fh, sizeof bih);
    // No buffer length comes with the image: the header must at least agree
    // with itself and with the size the caller gave before its bits are read.
    const int bytesPerPixel = bih.biBitCount / 8;
    // A negative height means rows stored top-down. It is widened before negation, since the
    // smallest 32-bit value has no positive counterpart.
    const int64_t rows = bih.biHeight < 0 ? -int64_t(bih.biHeight) : int64_t(bih.biHeight);
    // Rows are padded to a multiple of four bytes: 10 pixels of 24 bits take 30 bytes, stored as
    // 32.
    const int64_t rowBytes = (int64_t(bih.biWidth) * bytesPerPixel + 3) & ~int64_t(3);
    // Accepts uncompressed 24-bit or 32-bit images at least as large as the area to be drawn, with
    // pixel data that starts after both headers. A file size of 0 is accepted as not stated; any
    // other must cover all rows.
    bool sane = bih.biSize >= sizeof(BITMAPINFOHEADER) && (bih.biBitCount == 24 || bih.biBitCount == 32) &&
                bih.biCompression == BI_RGB && bih.biWidth >= width && rows >= height && bih.biWidth <= 16384 &&
                rows <= 16384 && fh.bfOffBits >= sizeof fh + bih.biSize &&
                (fh.bfSize == 0 || int64_t(fh.bfSize) >= int64_t(fh.bfOffBits) + rowBytes * rows);
    if (!sane)
        return;
    HDC mem = CreateCompatibleDC(m_hdc);
    if (!mem)
        return;
    const uint8_t *bits = file + fh.bfOffBits;
    // The info header can stand in for a whole BITMAPINFO because these pixel formats need no
    // colour table.
    HBITMAP dib = CreateDIBitmap(m_hdc, &bih, CBM_INIT, bits, reinterpret_cast<const BITMAPINFO *>(&bih),
                                 DIB_RGB_COLORS);
    HGDIOBJ old = SelectObject(mem, dib);
    // A 24-bit pixel has no fourth byte: such an image is opaque.
    const BYTE alpha = bytesPerPixel == 4 ? bits[3] : 255;
    // DIB pixels are stored blue, green, red. The key is the first stored pixel, which is the
    // bottom left corner in a bottom-up image; TransparentBlt leaves out pixels of that colour.
    const COLORREF key = RGB(bits[2], bits[1], bits[0]);
    const int tw = target->right - target->left, th = target->bottom - target->top;
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, alpha, 0};
    AlphaBlend(m_hdc, target->left, target->top, tw, th, mem, 0, 0, width, height, blend);
    if (bTransparent)
        TransparentBlt(m_hdc, target->left, target->top, tw, th, mem, 0, 0, width, height, key);
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
}

// Builds its font as drawString does, so widths measured here match upright text drawn at the same
// size and flags. text must end with a zero. Without a text or a DC the outputs are not written,
// so callers should set them beforehand.
void CGDIDrawer::getTextWidthHeightW(const WCHAR *text, int fontSize, float *width, float *height, int flags)
{
    AX_Guard guard(m_lock);
    if (!text || !m_hdc)
        return;
    LOGFONTA lf = boldFont(surfaceFontSize(fontSize, m_nWidth, flags));
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ oldFont = SelectObject(m_hdc, font);
    RECT rc = {0, 0, 0, 0};
    DrawTextW(m_hdc, text, -1, &rc, kMeasureFormat | DT_SINGLELINE);
    if (width)
        *width = float(rc.right - rc.left);
    if (height)
        *height = float(rc.bottom - rc.top);
    SelectObject(m_hdc, oldFont);
    deleteSelected(font, OBJ_FONT, SYSTEM_FONT);
}

// Also makes width and height the surface size for later texts, even when there is no DC yet.
void CGDIDrawer::setClipRect(int x, int y, int width, int height)
{
    AX_Guard guard(m_lock);
    m_nWidth = width;
    m_nHeight = height;
    HRGN region = CreateRectRgn(x, y, int(std::clamp<int64_t>(int64_t(x) + width, INT32_MIN, INT32_MAX)),
                                int(std::clamp<int64_t>(int64_t(y) + height, INT32_MIN, INT32_MAX)));
    if (m_hdc) {
        // Only the first change since the last restore saves the clip; a second call would
        // otherwise save this drawer's own region as the host's. GetClipRgn returns 1 only when
        // the DC has a clip region, and otherwise null is kept to stand for "none".
        if (!m_bClipChanged) {
            m_hSavedClip = CreateRectRgn(0, 0, 0, 0);
            if (GetClipRgn(m_hdc, m_hSavedClip) != 1) {
                DeleteObject(m_hSavedClip);
                m_hSavedClip = nullptr;
            }
            m_bClipChanged = true;
        }
        SelectClipRgn(m_hdc, region);
    }
    // SelectClipRgn has copied the region, so this one is deleted whether or not it was used.
    DeleteObject(region);
}
