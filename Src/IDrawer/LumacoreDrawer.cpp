/*
 * Turns drawing calls into Lumacore library calls on one render handle, through a pen and a font
 * descriptor that successive operations edit and resend. Work on the handle runs under a Guard,
 * whose re-entrant locks let a drawing method measure or draw through other methods. Text takes
 * the longest path: the surface size is refreshed, points become an angle and an anchor, lines are
 * wrapped by measuring, and the pieces are drawn one by one.
 */
#include "LumacoreDrawer.h"

#include "DrawGeometry.h"
#include "TextLayout.h"

#include "../Common/Encoding.h"
#include "../Common/Log.h"
#include "../Common/MathConstants.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

constexpr float kPiF = float(kPi);
constexpr int kMaxLines = 64;           // lines of one drawString; later lines are not drawn
constexpr int kLineBytes = 500;         // UTF-8 bytes converted per line
constexpr int kSingleLineBytes = 1024;  // ... when the text has one line

// The locks of render handles, one per handle value (never a slot shared by
// unrelated handles), alive while a drawer targets the handle. The table's
// lock guards the table only; a drawer looks its handle up when it changes
// targets, not per operation.
class HandleLocks {
public:
    static std::shared_ptr<AX_Mutex> of(const void *handle)
    {
        static HandleLocks table;
        return table.find(handle);
    }

private:
    std::shared_ptr<AX_Mutex> find(const void *handle)
    {
        {
            // A handle that a drawer already targets needs only the shared lock. The block
            // releases it before the exclusive lock is taken; an expired entry counts as absent
            // and gets a new mutex below.
            General::Korvane::CSFReadWriteMutexLock read(&m_lock, false);
            auto it = m_locks.find(handle);
            if (it != m_locks.end())
                if (std::shared_ptr<AX_Mutex> live = it->second.lock())
                    return live;
        }
        General::Korvane::CSFReadWriteMutexLock write(&m_lock, true);
        std::weak_ptr<AX_Mutex> &slot = m_locks[handle];
        std::shared_ptr<AX_Mutex> live = slot.lock();  // another drawer may have made it meanwhile
        if (!live) {
            live = std::make_shared<AX_Mutex>();
            slot = live;
        }
        if (m_locks.size() > kPruneAbove) {
            for (auto it = m_locks.begin(); it != m_locks.end();)
                it = it->second.expired() ? m_locks.erase(it) : std::next(it);
        }
        return live;
    }

    static constexpr size_t kPruneAbove = 64;  // handles no drawer targets any more are dropped past this
    General::Korvane::CSFReadWriteMutex m_lock;
    std::unordered_map<const void *, std::weak_ptr<AX_Mutex>> m_locks;
};

void setColour(LcPenDesc *pen, const uint32_t rgba[4])
{
    pen->red = int32_t(rgba[0]);
    pen->green = int32_t(rgba[1]);
    pen->blue = int32_t(rgba[2]);
    pen->alpha = int32_t(rgba[3]);
}

// Text never has more UTF-16 units than UTF-8 bytes, so maxBytes units and a terminator are
// enough. The WideString ends at the first zero, hence the forced one at the end.
WideString toUtf16(const std::string &text, int maxBytes)
{
    std::vector<uint16_t> buffer(size_t(maxBytes) + 1, 0);
    utf8ToUtf16(buffer.data(), reinterpret_cast<const uint8_t *>(text.c_str()), maxBytes);
    buffer[size_t(maxBytes)] = 0;
    return WideString(reinterpret_cast<const WCHAR *>(buffer.data()));
}

int saturated(int64_t v) { return int(std::min<int64_t>(INT32_MAX, std::max<int64_t>(INT32_MIN, v))); }

int saturatedSum(int a, int b) { return saturated(int64_t(a) + b); }

// Truncation toward zero; margins and offsets come from the host, so a
// coordinate out of the 32-bit range saturates instead of overflowing.
LONG truncated(float v)
{
    if (!(v == v))
        return 0;
    // This is the largest float below 2^31; the next one is 2^31 itself, which a LONG cannot hold.
    if (v >= 2147483520.0f)
        return INT32_MAX;
    if (v <= -2147483648.0f)
        return INT32_MIN;
    return LONG(v);
}

}  // namespace

// With y down, text runs along (c, -s) and its lines stack along (s, c). origin is the text's own
// corner, so the first corner steps back by the left and top margins and the rest are measured
// from there. Origin (100, 50), size 80 x 20, margins {4, 2, 4, 2} and angle 0 give (96, 48),
// (184, 48), (184, 72), (96, 72).
void calcRotatedBox(POINT out[4], POINT origin, float angle, int width, int height, const int32_t margin[4])
{
    const float theta = float(double(angle) * 0.017453292519943295);
    const float c = std::cos(theta), s = std::sin(theta);
    const float ml = float(margin[0]), mt = float(margin[1]);
    const float wt = float(margin[0]) + float(width) + float(margin[2]);
    const float ht = float(margin[1]) + float(height) + float(margin[3]);
    const POINT p0 = {truncated(float(origin.x) - (ml * c + mt * s)), truncated(float(origin.y) + (ml * s - mt * c))};
    const float x = float(p0.x), y = float(p0.y);
    out[0] = p0;
    out[1] = {truncated(x + wt * c + 0.5f), truncated(y - wt * s)};
    out[2] = {truncated(x + wt * c + ht * s + 0.5f), truncated(y - wt * s + ht * c + 0.5f)};
    out[3] = {truncated(x + ht * s), truncated(y + ht * c + 0.5f)};
}

// m_drawer is declared first and so locks first; m_targetLock is then read under m_drawLock.
// setDrawDevice swaps that pointer under the same lock, so the mutex stays alive and matched to
// m_hRender while the Guard exists.
CLCDrawer::Guard::Guard(CLCDrawer &drawer) : m_drawer(drawer.m_drawLock), m_target(*drawer.m_targetLock) {}

// The 8 is a starting bucket count, not a limit. Taking the null handle's lock gives Guard a mutex
// to dereference before any device is set.
CLCDrawer::CLCDrawer() : m_imageCache(8), m_targetLock(HandleLocks::of(nullptr)) {}

CLCDrawer::~CLCDrawer()
{
    delete[] m_polylinePoints;
    delete[] m_polygonPoints;
    releaseAllImages();
}

void CLCDrawer::setDrawDevice(void *device, HWND)
{
    AX_Guard hold(m_drawLock);
    if (device == m_hRender)
        return;
    // Handle and lock change together under m_drawLock. The old mutex loses one owner, and its
    // table entry expires when no drawer is left on that handle.
    m_hRender = device;
    m_targetLock = HandleLocks::of(device);
}

void CLCDrawer::restoreDrawer()
{
    Guard hold(*this);
    if (m_hRender)
        LC_SetClipRect(m_hRender, nullptr);
}

// The text methods scale by the size cached here; a null out just refreshes it.
void CLCDrawer::getWindowRect(RECT *out)
{
    Guard hold(*this);
    m_nWidth = LC_GetWidth(m_hRender);
    m_nHeight = LC_GetHeight(m_hRender);
    if (out)
        *out = {0, 0, m_nWidth, m_nHeight};
}

// The style goes to the drawer, not the pen: selectPen applies whichever is current by then, and a
// negative one changes nothing. The caller owns the pen, null when memory runs out, and frees it
// with deletePen.
void *CLCDrawer::createPen(int style, int width, COLORREF colour)
{
    AX_Guard hold(m_drawLock);
    if (style >= 0)
        m_lineStyle = style;
    return new (std::nothrow) LcDrawerPen{uint32_t(width), colour};
}

void *CLCDrawer::createGeometricPen(int style, int width, COLORREF colour) { return createPen(style, width, colour); }

void CLCDrawer::deletePen(void *pen) { delete static_cast<LcDrawerPen *>(pen); }

void *CLCDrawer::selectPen(void *pen)
{
    if (!pen)
        return nullptr;
    Guard hold(*this);
    // The values are copied, so the pen may be deleted after this. Clearing fill detaches the
    // colour a filled ellipse or polygon left in m_penDesc.
    const LcDrawerPen *p = static_cast<const LcDrawerPen *>(pen);
    m_penDesc.width = int32_t(p->width);
    m_penDesc.red = GetRValue(p->colour);
    m_penDesc.green = GetGValue(p->colour);
    m_penDesc.blue = GetBValue(p->colour);
    m_penDesc.alpha = 255;
    m_penDesc.lineStyle = m_lineStyle;
    m_penDesc.fill = nullptr;
    LC_SetPen(m_hRender, &m_penDesc);
    return pen;
}

// The buffer only grows, so redrawing similar shapes allocates nothing. The new array is made
// before the old one is freed, so after a failure buffer and capacity still agree. Callers clamp a
// negative count first.
bool CLCDrawer::copyPoints(POINT **buffer, int *capacity, const POINT *pts, int count)
{
    if (count > *capacity) {
        POINT *grown = new (std::nothrow) POINT[size_t(count)];
        if (!grown) {
            LOG_ERROR("Out of memory!\n");
            return false;
        }
        delete[] *buffer;
        *buffer = grown;
        *capacity = count;
    }
    if (count > 0)
        memcpy(*buffer, pts, sizeof(POINT) * size_t(count));
    return true;
}

void CLCDrawer::drawLine(POINT a, POINT b)
{
    Guard hold(*this);
    POINT pts[2] = {a, b};
    LC_DrawPolyline(m_hRender, pts, 2);
}

void CLCDrawer::drawPolyline(const POINT *pts, int count)
{
    Guard hold(*this);
    if (!pts || count < 0)
        count = 0;
    if (!copyPoints(&m_polylinePoints, &m_nPolylineCapacity, pts, count))
        return;
    LC_DrawPolyline(m_hRender, m_polylinePoints, count);
}

void CLCDrawer::drawArrow(POINT from, POINT to, int)
{
    Guard hold(*this);
    POINT pts[2] = {from, to};
    LC_DrawArrow(m_hRender, 0, pts, 2, 1.0f);
}

void CLCDrawer::drawCornerLine(POINT a, POINT b)
{
    POINT q1, q3;
    cornerLinePoints(a, b, &q1, &q3);
    drawLine(a, q1);
    drawLine(q3, b);
}

void CLCDrawer::drawRect(const RECT *rc, int mode)
{
    if (!rc)
        return;
    POINT pts[5];
    drawPolyline(pts, rectModePoints(*rc, mode, pts));
}

// The marks are one library arrow: both heads (type 1) from P to Q, or one
// head (type 0) from the other end to the marked one.
void CLCDrawer::drawLineDirection(POINT a, POINT b, int mode, int length)
{
    POINT p, q;
    directionMarkEnds(a, b, (a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, length, &p, &q);
    const int heads = lineDirectionHeads(a, b, mode);
    POINT ends[2] = {heads == 2 ? q : p, heads == 2 ? p : q};
    Guard hold(*this);
    LC_DrawArrow(m_hRender, heads == 3 ? 1 : 0, ends, 2, 1.0f);
}

void CLCDrawer::drawRegionDirection(const POINT *pts, int count, int mode, int length)
{
    // The mark stands on the first edge, so it needs two points.
    if (!pts || count < 2)
        return;
    const POINT a = pts[0], b = pts[1];
    POINT p, q;
    directionMarkEnds(a, b, float((int64_t(a.x) + b.x) / 2), float((int64_t(a.y) + b.y) / 2), length, &p, &q);
    // Mode 0 points the head at the end inside the region, mode 1 at the end outside. Only one end
    // is tested: p in mode 0, q in mode 1, and if it lies outside, the head stays on q.
    bool headOnP = false;
    if (mode == 0)
        headOnP = isPointInRegion(pts, count, p);
    else if (mode == 1)
        headOnP = isPointInRegion(pts, count, q);
    POINT ends[2] = {headOnP ? q : p, headOnP ? p : q};
    Guard hold(*this);
    LC_DrawArrow(m_hRender, mode == 2 ? 1 : 0, ends, 2, 1.0f);
}

void CLCDrawer::setFontMode()
{
    // Runs after the caller has set mode and fontFile and before LC_SetFont, since a configured
    // font file overrides both.
    if (!m_fontFilePath.empty()) {
        m_fontDesc.mode = LC_FONT_MODE_FILE;
        m_fontDesc.fontFile = m_fontFilePath.c_str();
    }
}

void CLCDrawer::drawString(const char *text, const POINT *pts, int count, COLORREF colour, int fontSize, int flags,
                           int lineFeedLen, bool bInRect)
{
    if (!pts || !text || !*text) {
        LOG_ERROR("drawString invalid params!\n");
        return;
    }
    Guard hold(*this);
    getWindowRect(nullptr);
    const int S = surfaceFontSize(fontSize, m_nWidth, flags);
    const int lineHeight = S + 1;

    POINT local[32];
    // In a rectangle the first two points set the baseline, while all the given ones, 32 at most,
    // count toward the lower limit maxY. y is negated because the angle and anchor steps take y as
    // pointing up; it is turned back for drawing.
    const int given = std::max(0, std::min(count, 32));
    const int n = bInRect ? std::min(given, 2) : given;
    for (int i = 0; i < n; ++i)
        local[i] = {pts[i].x, -pts[i].y};
    LONG maxY = 0;
    if (bInRect)
        for (int i = 0; i < given; ++i)
            maxY = std::max(maxY, pts[i].y);
    POINT anchor;
    float angle = 0.0f;
    if (calcTextAngle(&anchor, &angle, local, n, flags) != 0) {
        LOG_ERROR("drawStringLogic failed!\n");
        return;
    }
    adjustTextAnchor(&anchor, angle, lineHeight, flags, m_nWidth, m_nHeight);

    m_fontDesc.glyphWidth = 0;
    m_fontDesc.secondSize = (flags & TEXT_FLAG_UNSCALED) ? fontSize : widthScaledFontSize(fontSize, m_nWidth);
    m_fontDesc.weight = 700;
    m_fontDesc.red = GetRValue(colour);
    m_fontDesc.green = GetGValue(colour);
    m_fontDesc.blue = GetBValue(colour);
    m_fontDesc.alpha = 255;
    m_fontDesc.size = S;
    m_fontDesc.mode = LC_FONT_MODE_SINGLE;
    m_fontDesc.fontFile = nullptr;
    setFontMode();
    LC_SetFont(m_hRender, &m_fontDesc);

    std::vector<WideString> lines;
    const std::string whole(text);
    if (whole.find('\n') == std::string::npos) {
        lines.push_back(toUtf16(whole, kSingleLineBytes));
    } else {
        size_t start = 0;
        // The <= keeps the empty line after a final newline: "a\n" has size 2, and start = 2 still
        // adds one.
        while (start <= whole.size() && int(lines.size()) < kMaxLines) {
            size_t end = whole.find('\n', start);
            if (end == std::string::npos)
                end = whole.size();
            lines.push_back(toUtf16(whole.substr(start, end - start), kLineBytes));
            start = end + 1;
        }
    }

    const bool align = flags & (TEXT_FLAG_CENTRE | TEXT_FLAG_END_ALIGN);
    float segment = 0.0f;
    if (align && n >= 2) {
        const int64_t dx = int64_t(local[0].x) - local[1].x, dy = int64_t(local[0].y) - local[1].y;
        segment = float(std::sqrt(double(dx * dx + dy * dy)));
    }
    const float radians = angle * kPiF / 180.0f;
    int index = 0;
    for (const WideString &line : lines) {
        std::vector<WideString> pieces;
        // Measuring resends the font, but with sizes derived from the same fontSize, flags and
        // width as above, so the pieces are still drawn at the right size. Other arguments here
        // would change the font of the text that follows.
        wrapText(*this, line, fontSize, lineFeedLen, &pieces, flags);
        for (const WideString &piece : pieces) {
            // index counts rows across wrapped pieces and source lines alike. With y up, lower
            // rows subtract: for S = 20 the third row lies 42 below the first.
            POINT pos = {anchor.x, saturated(int64_t(anchor.y) - int64_t(index) * lineHeight)};
            ++index;
            if (align) {
                float w = 0.0f, h = 0.0f;
                getTextWidthHeightW(piece.c_str(), fontSize, &w, &h, flags);
                // A segment of 200 and a piece of 80 give a shift of 60 when centred and 120 when
                // end-aligned. A piece wider than the segment gets a negative shift and starts
                // before the anchor.
                const float d = (flags & TEXT_FLAG_CENTRE) ? (segment - w) * 0.5f : segment - w;
                pos.x = saturatedSum(pos.x, truncated(std::cos(radians) * d));
                pos.y = saturatedSum(pos.y, truncated(std::sin(radians) * d));
            }
            // Negated, pos.y is a surface coordinate again, like maxY. The break ends only this
            // line's pieces; the next source line is tested afresh.
            if (bInRect && -pos.y > maxY)
                break;
            const std::string utf8 = wideToUtf8(piece.c_str());
            POINT at = {pos.x, saturated(-int64_t(pos.y))};
            LC_DrawText(m_hRender, utf8.c_str(), &at, angle);
        }
    }
}

void CLCDrawer::drawMultiLineString(const char *text, POINT pos, int, COLORREF colour, int fontSize,
                                    const uint32_t *bgRGBA)
{
    if (!text)
        return;
    Guard hold(*this);
    m_fontDesc.red = GetRValue(colour);
    m_fontDesc.green = GetGValue(colour);
    m_fontDesc.blue = GetBValue(colour);
    m_fontDesc.alpha = 255;
    // m_nWidth is whatever getWindowRect last stored. At 1920 a fontSize of 24 gives secondSize 45
    // and, from 22.5, size 22.
    m_fontDesc.secondSize = int(int64_t(m_nWidth) * fontSize / 1024);
    m_fontDesc.size = m_fontDesc.glyphWidth = int(fontSize * 0.5 * m_nWidth / 1024);
    m_fontDesc.mode = LC_FONT_MODE_MULTILINE;
    m_fontDesc.fontFile = nullptr;
    setFontMode();
    LC_SetFont(m_hRender, &m_fontDesc);

    if (bgRGBA) {
        LC_SetBlend(m_hRender, 1);
        int32_t fill[4] = {int32_t(bgRGBA[0]), int32_t(bgRGBA[1]), int32_t(bgRGBA[2]), int32_t(bgRGBA[3])};
        // A separate descriptor keeps the selected pen's values in m_penDesc. The box is measured
        // with the font just set and filled before the text, so the text lies on top.
        LcPenDesc box = {};
        box.width = 1;
        setColour(&box, bgRGBA);
        box.fill = fill;
        LC_SetPen(m_hRender, &box);
        const RECT e = LC_MeasureText(m_hRender, text);
        POINT corners[4] = {{pos.x + e.left, pos.y + e.top},
                            {pos.x + e.left, pos.y + e.bottom},
                            {pos.x + e.right, pos.y + e.bottom},
                            {pos.x + e.right, pos.y + e.top}};
        LC_FillPolygon(m_hRender, corners, 4);
        LC_SetBlend(m_hRender, 0);
    }
    LC_DrawText(m_hRender, text, &pos, 0.0f);
}

void CLCDrawer::drawEllipse(const RECT *rc, bool bFill, int r, int g, int b, int a)
{
    if (!rc) {
        LOG_ERROR("the stuPoints is nullptr\n");
        return;
    }
    Guard hold(*this);
    m_penDesc.width = 3;
    if (bFill) {
        m_fillColour[0] = r;
        m_fillColour[1] = g;
        m_fillColour[2] = b;
        m_fillColour[3] = a;
        // The descriptor keeps this address after the call returns, so the colour lives in a
        // member, not a local. fillPolygon overwrites the same array.
        m_penDesc.fill = m_fillColour;
    } else {
        m_penDesc.fill = nullptr;
    }
    LC_SetPen(m_hRender, &m_penDesc);
    RECT copy = *rc;
    LC_DrawEllipse(m_hRender, &copy);
}

void CLCDrawer::fillPolygon(int, const POINT *pts, int count, int r, int g, int b, int alpha)
{
    if (!pts) {
        LOG_ERROR("the pPoints is nullptr\n");
        return;
    }
    Guard hold(*this);
    if (count < 0)
        count = 0;
    if (!copyPoints(&m_polygonPoints, &m_nPolygonCapacity, pts, count))
        return;
    m_fillColour[0] = r;
    m_fillColour[1] = g;
    m_fillColour[2] = b;
    m_fillColour[3] = alpha;
    // The fill stays attached until selectPen or an unfilled drawEllipse clears it.
    m_penDesc.fill = m_fillColour;
    LC_SetPen(m_hRender, &m_penDesc);
    LC_FillPolygon(m_hRender, m_polygonPoints, count);
}

void CLCDrawer::drawBitmap(const void *bitmap, int width, int height, const RECT *target, bool, bool)
{
    if (!bitmap || !target) {
        LOG_ERROR("The pBitmap:%p or overlapRect:%p is invalid!\n", bitmap, static_cast<const void *>(target));
        return;
    }
    const uint8_t *file = static_cast<const uint8_t *>(bitmap);
    uint32_t fileSize = 0, offBits = 0;
    // A BMP file header holds the file size at byte 2 and the pixel offset at byte 10; memcpy
    // avoids an unaligned read.
    memcpy(&fileSize, file + 2, 4);
    memcpy(&offBits, file + 10, 4);
    // The pixels follow the file header; when the header gives the file's
    // size, the pixels must lie inside it.
    const uint64_t pixelBytes = uint64_t(uint32_t(std::max(width, 0))) * uint32_t(std::max(height, 0)) * 4;
    // A 100 x 50 image with offBits 54 needs 20000 pixel bytes, so a stated size below 20054 is
    // refused; a size of 0 skips that test. The 64-bit sum cannot wrap even with the largest int
    // sizes. 14 is the length of the file header.
    if (offBits < 14 || (fileSize != 0 && uint64_t(offBits) + pixelBytes > fileSize)) {
        LOG_ERROR("The pBitmap:%p or overlapRect:%p is invalid!\n", bitmap, static_cast<const void *>(target));
        return;
    }
    Guard hold(*this);
    LcImageDesc desc = {};
    desc.format = LC_FORMAT_BGRA8;
    desc.pixels = file + offBits;
    desc.width = desc.width2 = uint32_t(width);
    desc.height = desc.height2 = uint32_t(height);
    RECT copy = *target;
    LC_DrawImage(m_hRender, &desc, 0, &copy);
}

void CLCDrawer::setFontFilePath(const char *path)
{
    AX_Guard hold(m_drawLock);
    m_fontFilePath = path ? path : "";
    // The descriptor keeps pointing at the current path, never at a freed one.
    m_fontDesc.fontFile = m_fontFilePath.empty() ? nullptr : m_fontFilePath.c_str();
}

void CLCDrawer::getTextWidthHeight(const char *text, int fontSize, float *width, float *height, int flags)
{
    if (!text)
        return;
    Guard hold(*this);
    // secondSize equals size here, but the wide version scales it by the plain width. At surface
    // width 800, fontSize 20 gives 20 here and 15 there, unless the flags ask for no scaling.
    m_fontDesc.size = m_fontDesc.secondSize = surfaceFontSize(fontSize, m_nWidth, flags);
    LC_SetFont(m_hRender, &m_fontDesc);
    const RECT e = LC_MeasureText(m_hRender, text);
    if (width)
        *width = float(e.right - e.left);
    if (height)
        *height = float(e.bottom - e.top);
}

void CLCDrawer::getTextWidthHeightW(const WCHAR *text, int fontSize, float *width, float *height, int flags)
{
    if (!text)
        return;
    Guard hold(*this);
    const bool unscaled = flags & TEXT_FLAG_UNSCALED;
    m_fontDesc.size = surfaceFontSize(fontSize, m_nWidth, flags);
    m_fontDesc.secondSize = unscaled ? fontSize : widthScaledFontSize(fontSize, m_nWidth);
    LC_SetFont(m_hRender, &m_fontDesc);
    const std::string utf8 = wideToUtf8(text);
    const RECT e = LC_MeasureText(m_hRender, utf8.c_str());
    if (width)
        *width = float(e.right - e.left);
    if (height)
        *height = float(e.bottom - e.top);
}

void CLCDrawer::setBlend(bool on)
{
    Guard hold(*this);
    LC_SetBlend(m_hRender, on ? 1 : 0);
}

void CLCDrawer::setClipRect(int x, int y, int width, int height)
{
    Guard hold(*this);
    if (!m_hRender)
        return;
    RECT rc = {x, y, saturatedSum(x, width), saturatedSum(y, height)};
    LC_SetClipRect(m_hRender, &rc);
}

void CLCDrawer::setLineStyle(int style)
{
    AX_Guard hold(m_drawLock);
    // No library call is made, so the draw lock is enough; the style takes effect at the next
    // selectPen.
    m_lineStyle = style;
}

int CLCDrawer::getLineStyle()
{
    AX_Guard hold(m_drawLock);
    return m_lineStyle;
}

void CLCDrawer::measureText(const char *text, RECT *out, int size, int size2)
{
    Guard hold(*this);
    m_fontDesc.size = size;
    m_fontDesc.secondSize = size2 ? size2 : size;
    LC_SetFont(m_hRender, &m_fontDesc);
    const RECT e = text ? LC_MeasureText(m_hRender, text) : RECT{0, 0, 0, 0};
    if (out)
        *out = e;
}

void CLCDrawer::drawStringEx(const char *text, const POINT *anchor, const POINT *dir, const DrawStringExInfo *info)
{
    // A zero dir would make len 0 and the divisions below meaningless; refusing negative x keeps
    // the angle within -90 to 90 degrees.
    if (!text || !*text || !dir || (dir->x == 0 && dir->y == 0) || dir->x < 0 || !anchor || !info) {
        LOG_ERROR("CLCDrawer::drawStringEx invalid param!\n");
        return;
    }
    Guard hold(*this);
    getWindowRect(nullptr);
    const int F = IDrawer::adjustFontSize(int(info->fontSize), m_nWidth, m_nHeight, int(info->sizeMode));
    const int size2 = int(float(F) * info->sizeFactor + 0.5f);
    m_fontDesc.glyphWidth = 0;
    m_fontDesc.size = F;
    m_fontDesc.secondSize = size2;
    m_fontDesc.red = int32_t(info->textColor[0]);
    m_fontDesc.green = int32_t(info->textColor[1]);
    m_fontDesc.blue = int32_t(info->textColor[2]);
    m_fontDesc.alpha = int32_t(info->textColor[3]);
    LC_SetFont(m_hRender, &m_fontDesc);

    RECT E;
    measureText(text, &E, F, size2);
    const float w = float(E.right), h = float(E.bottom - E.top), t = float(E.top);

    const float len = std::sqrt(float(int64_t(dir->x) * dir->x + int64_t(dir->y) * dir->y));
    const float c = float(dir->x) / len, s = float(dir->y) / len;
    const float angle = float(std::atan2(float(dir->y), float(dir->x)) * 180.0f / kPiF);

    const int32_t *m = info->margin, *o = info->offset;
    float a = 0.0f, b = 0.0f;
    // a is the distance from the anchor along the text, b across it, downward at angle 0. Modes 0
    // to 2 put the text's start, middle or end at an anchor above it; 3 to 5 do so with the anchor
    // below. In mode 2, w = 80, offset 4 and margin 6 give a = -90, so the text ends 10 before the
    // anchor. An unknown mode draws at the anchor itself.
    switch (info->alignMode) {
    case 0: a = (float(o[0]) + float(m[0])); b = (float(o[1]) + float(m[1])); break;
    case 1: a = -w / 2; b = (float(o[1]) + float(m[1])); break;
    case 2: a = -(w + (float(o[2]) + float(m[2]))); b = (float(o[1]) + float(m[1])); break;
    case 3: a = (float(o[0]) + float(m[0])); b = -(h + (float(o[3]) + float(m[3]))); break;
    case 4: a = -w / 2; b = -(h + (float(o[3]) + float(m[3]))); break;
    case 5: a = -(w + (float(o[2]) + float(m[2]))); b = -(h + (float(o[3]) + float(m[3]))); break;
    default: LOG_ERROR("unsupported text alignmode: %d\n", int(info->alignMode)); break;
    }
    const float tx = float(anchor->x) + a * c + b * s;
    const float ty = float(anchor->y) - a * s + b * c;
    const POINT T = {truncated(tx), truncated(ty)};

    // The image fills an upright rectangle, so it is used for level text only. Rotated text goes
    // on to the filled box, drawn when the flag is set or the background's alpha is not 0.
    if (!info->imagePath.empty() && std::fabs(angle) <= 0.000001f) {
        const RECT X = LC_MeasureText(m_hRender, text);
        RECT rc;
        rc.left = truncated(tx - float(m[0]));
        rc.top = truncated(ty - float(m[1]));
        rc.right = saturated(int64_t(rc.left) + m[0] + (int64_t(X.right) - X.left) + m[2]);
        rc.bottom = saturated(int64_t(rc.top) + m[1] + (int64_t(X.bottom) - X.top) + m[3]);
        drawImage(info->imagePath, 0, &rc);
    } else if (info->bBackground || info->bgColor[3] != 0) {
        LC_SetBlend(m_hRender, 1);
        int32_t fill[4] = {int32_t(info->bgColor[0]), int32_t(info->bgColor[1]), int32_t(info->bgColor[2]),
                           int32_t(info->bgColor[3])};
        LcPenDesc box = {};
        box.width = info->borderWidth > 0 ? info->borderWidth : 1;
        setColour(&box, info->borderColor);
        box.lineStyle = int32_t(info->borderStyle);
        box.fill = fill;
        LC_SetPen(m_hRender, &box);
        const RECT X = LC_MeasureText(m_hRender, text);
        POINT corners[4];
        calcRotatedBox(corners, T, angle, X.right - X.left, X.bottom - X.top, m);
        LC_FillPolygon(m_hRender, corners, 4);
        LC_SetBlend(m_hRender, 0);
    }
    // The extent starts at t rather than 0, so the origin moves by -t across the text to bring its
    // top to T. At angle 0 with t = -12, that is 12 down.
    const POINT at = {saturatedSum(T.x, -truncated(t * s)), saturatedSum(T.y, -truncated(t * c))};
    LC_DrawText(m_hRender, text, &at, angle);
}
