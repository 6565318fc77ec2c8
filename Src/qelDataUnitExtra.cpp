// Host extra elements, drawn at once on the target of the last draw, outside
// the frame's drawing pass. Texts, ellipses, polylines and rectangles go
// through the extra drawer; bitmaps and text measuring through the port's
// own drawer.
//
// Each call holds m_drawerLock: the draw pass holds it too, so an element waits
// for a running pass instead of drawing into it, and the switch to GDI
// cannot delete a drawer while an element uses it. With a view proportion
// set, points are mapped into the view region with the cached window size;
// the text, ellipse and polyline calls map the host's own array in place.
#include "qelDataUnit.h"

#include "Common/Encoding.h"
#include "ExtraDrawer.h"
#include "IDrawer/IDrawer.h"

#include <cstring>

namespace {

void initElement(ExtraElement &e, uint32_t kind, COLORREF colour)
{
    std::memset(&e, 0, sizeof e);
    e.kind = kind;
    e.colour = colour;
}

// Host coordinates far beyond any surface are held at +-kMaxCoordinate: the
// drawers take differences and add offsets of them in 32-bit integers.
const LONG kMaxCoordinate = 1 << 24;

LONG held(LONG v) { return v > kMaxCoordinate ? kMaxCoordinate : v < -kMaxCoordinate ? -kMaxCoordinate : v; }

void holdPoints(POINT *pts, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        pts[i] = {held(pts[i].x), held(pts[i].y)};
}

} // namespace

int CQELDataUnit::hostFontSize(int fontSize)
{
    return fontSize > kMaxHostFontSize ? kMaxHostFontSize : fontSize < -kMaxHostFontSize ? -kMaxHostFontSize : fontSize;
}

void CQELDataUnit::ExtraText(const char *text, POINT *points, COLORREF colour, int fontSize, int alignMode,
                             int lineFeedLen, bool drawRect)
{
    AX_Guard pens(m_drawerLock);
    if (!m_pExtraDrawer || !text || !points)
        return;
    IDrawer *drawer = m_pExtraDrawer->m_ExDrawer;
    if (drawer)
        drawer->setupDrawer();
    ExtraElement e;
    initElement(e, 0, colour);
    const size_t len = strnlen(text, ExtraElement::kMaxText - 1);
    std::memcpy(e.text, text, len);
    e.fontSize = hostFontSize(fontSize);
    e.alignMode = alignMode;
    e.lineFeedLen = lineFeedLen;
    const int count = drawRect ? 4 : 2;
    if (m_bViewProportion)
        convertRegionPoints(points, count, m_nWindowWidth, m_nWindowHeight);
    std::memcpy(e.points, points, sizeof(POINT) * count);
    e.pointCount = static_cast<uint32_t>(count);
    holdPoints(e.points, e.pointCount);
    m_pExtraDrawer->drawText(e, drawRect);
    if (drawer)
        drawer->restoreDrawer();
}

void CQELDataUnit::setExtraElementInfo(const ExtraElementInfo *info)
{
    AX_Guard pens(m_drawerLock);
    if (m_pExtraDrawer && info)
        m_pExtraDrawer->setElementInfo(*info);
}

void CQELDataUnit::ExtraEllipse(RECT *rc, COLORREF colour)
{
    AX_Guard pens(m_drawerLock);
    if (!m_pExtraDrawer || !rc)
        return;
    POINT corners[2] = {{rc->left, rc->top}, {rc->right, rc->bottom}};
    if (m_bViewProportion) {
        convertRegionPoints(corners, 2, m_nWindowWidth, m_nWindowHeight);
        *rc = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    ExtraElement e;
    initElement(e, 1, colour);
    e.points[0] = corners[0];
    e.points[1] = corners[1];
    e.pointCount = 2;
    holdPoints(e.points, e.pointCount);
    m_pExtraDrawer->drawEllipse(e);
}

void CQELDataUnit::ExtraPolyLine(POINT *points, int count, COLORREF colour, int width)
{
    AX_Guard pens(m_drawerLock);
    if (!m_pExtraDrawer || !points || count < 1 || count > ExtraElement::kMaxPoints)
        return;
    if (m_bViewProportion)
        convertRegionPoints(points, count, m_nWindowWidth, m_nWindowHeight);
    ExtraElement e;
    initElement(e, 2, colour);
    e.penWidth = static_cast<uint32_t>(width);
    e.pointCount = static_cast<uint32_t>(count);
    std::memcpy(e.points, points, sizeof(POINT) * count);
    holdPoints(e.points, e.pointCount);
    m_pExtraDrawer->drawPolyline(e);
}

void CQELDataUnit::ExtraRectangle(const RECT *rc, COLORREF colour, int width)
{
    AX_Guard pens(m_drawerLock);
    if (!m_pExtraDrawer || !rc)
        return;
    POINT corners[2] = {{rc->left, rc->top}, {rc->right, rc->bottom}};
    if (m_bViewProportion)
        convertRegionPoints(corners, 2, m_nWindowWidth, m_nWindowHeight);
    ExtraElement e;
    initElement(e, 3, colour);
    e.penWidth = static_cast<uint32_t>(width);
    e.points[0] = corners[0];
    e.points[1] = corners[1];
    e.pointCount = 2;
    holdPoints(e.points, e.pointCount);
    m_pExtraDrawer->drawRectangle(e);
}

// The bitmap is an in-memory BMP file whose length the host does not give:
// the drawers check its headers against the size before they read pixels.
void CQELDataUnit::ExtraBitmap(const void *bits, int width, int height, const RECT *target, bool transparent)
{
    AX_Guard pens(m_drawerLock);
    if (!m_pDrawer || !bits || !target)
        return;
    RECT copy = *target;
    if (m_bViewProportion)
        convertRegionRect(&copy, m_nWindowWidth, m_nWindowHeight);
    copy = {held(copy.left), held(copy.top), held(copy.right), held(copy.bottom)};
    if (m_nDrawerType == 0)
        m_pDrawer->drawBitmap(bits, width, height, &copy, true, transparent);
    else
        m_pDrawer->drawBitmap(bits, width, height, &copy, false, false);
}

// The unit keeps the host's pointer as given; the drawer copies the path
// (a null path clears it).
void CQELDataUnit::ExtraSetFontFilePath(const char *path)
{
    AX_Guard pens(m_drawerLock);
    if (!m_pDrawer)
        return;
    m_pFontFilePath = path;
    if (m_nDrawerType == 1)
        m_pDrawer->setFontFilePath(path);
}

// With a view proportion the size is given in the units of a full-window
// view, so the host can place the text as if the video filled the window.
void CQELDataUnit::ExtraGetTextWidthHeight(const char *text, int fontSize, float *width, float *height)
{
    AX_Guard pens(m_drawerLock);
    if (!m_pDrawer || !text)
        return;
    const int kMaxBytes = 1024;
    uint16_t units[kMaxBytes];
    const int32_t n = utf8ToUtf16(units, reinterpret_cast<const uint8_t *>(text), kMaxBytes);
    WCHAR wide[kMaxBytes];
    for (int32_t i = 0; i < n; ++i)
        wide[i] = static_cast<WCHAR>(units[i]);
    m_pDrawer->getTextWidthHeightW(wide, hostFontSize(fontSize), width, height, 0);
    // A view without width or height has no units to convert into.
    if (!m_bViewProportion || m_nViewWidth < 1 || m_nViewHeight < 1)
        return;
    if (m_nViewHeight >= m_nWindowHeight) {
        if (width)
            *width = static_cast<float>(m_nWindowWidth) * *width / static_cast<float>(m_nViewWidth);
    } else if (height) {
        *height = static_cast<float>(m_nWindowHeight) * *height / static_cast<float>(m_nViewHeight);
    }
}
