/*
 * Draws one host element per call through the drawer this object owns. Each draw method first asks
 * ready(), selects a pen from getPen's cache where it needs one, then passes the shape on; the
 * ellipse also depends on the drawer type and on whether setElementInfo left a fill colour. The
 * cached pens can only be released through the drawer that made them, which ties their lifetime to
 * it.
 */
#include "ExtraDrawer.h"

#include "Common/Log.h"
#include "IDrawer/IDrawer.h"

#include <cstring>

namespace {
const uint32_t kGdiDrawer = 0;
const uint32_t kTextPenWidth = 3;
} // namespace

CExtraDrawer::CExtraDrawer(IDrawer *drawer, uint32_t drawerType) : m_ExDrawer(drawer), m_drawerType(drawerType)
{
    // Leaves fillColor null, so hasFillColour() is false until setElementInfo stores a colour.
    std::memset(&m_elementInfo, 0, sizeof m_elementInfo);
}

CExtraDrawer::~CExtraDrawer()
{
    // Must run before the drawer is deleted, because the pens are released through m_ExDrawer.
    clearPens();
    delete m_ExDrawer;
    m_ExDrawer = nullptr;
}

bool CExtraDrawer::ready() const
{
    if (m_ExDrawer)
        return true;
    LOG_ERROR("ExtraDrawer initial error: m_ExDrawer:0x%lx \n", 0ul);
    return false;
}

// Uses m_ExDrawer unchecked, so callers pass ready() first. An entry with a null pen never
// matches, so a creation that failed is tried again at the next request.
void *CExtraDrawer::getPen(uint32_t width, uint32_t colour)
{
    for (const ExtraPenEntry &entry : m_pens)
        if (entry.width == width && entry.colour == colour && entry.pen)
            return entry.pen;
    void *pen = m_ExDrawer->createPen(0, static_cast<int>(width), colour);
    m_pens.push_back({width, colour, pen});
    return pen;
}

void CExtraDrawer::clearPens()
{
    if (m_ExDrawer)
        for (const ExtraPenEntry &entry : m_pens)
            if (entry.pen)
                m_ExDrawer->deletePen(entry.pen);
    m_pens.clear();
}

void CExtraDrawer::setElementInfo(const ExtraElementInfo &info)
{
    m_elementInfo = info;
    if (info.fillColor) {
        m_fillColour = *info.fillColor;
        m_elementInfo.fillColor = &m_fillColour;
    }
}

void CExtraDrawer::drawText(const ExtraElement &element, bool bDrawRect)
{
    if (!ready())
        return;
    LOG_DEBUG("Extra draw Text:%s, color:0x%lx, fontSize:%d, alignMode:%d, bDrawRect:%d\n", element.text,
              static_cast<unsigned long>(element.colour), element.fontSize, element.alignMode, bDrawRect);
    if (m_drawerType == kGdiDrawer)
        m_ExDrawer->selectPen(getPen(kTextPenWidth, element.colour));
    m_ExDrawer->drawString(element.text, element.points, bDrawRect ? 4 : 2, element.colour, element.fontSize,
                           element.alignMode, element.lineFeedLen, bDrawRect);
    m_ExDrawer->restoreDrawer();
}

void CExtraDrawer::drawEllipse(const ExtraElement &element)
{
    if (!ready())
        return;
    const RECT rc = {element.points[0].x, element.points[0].y, element.points[1].x, element.points[1].y};
    const int r = GetRValue(element.colour), g = GetGValue(element.colour), b = GetBValue(element.colour);
    m_ExDrawer->selectPen(getPen(kTextPenWidth, element.colour));
    // This branch fills with the element's own colour at alpha 255, whether or not the host set a
    // fill colour.
    if (m_drawerType != kGdiDrawer) {
        m_ExDrawer->drawEllipse(&rc, true, r, g, b, 255);
        return;
    }
    if (!hasFillColour()) {
        m_ExDrawer->drawEllipseOutline(&rc);
        return;
    }
    // Only the presence of the host's fill colour counts: the ellipse is
    // filled in its own colour. The brush is let go before it is deleted, so
    // that the device context never keeps a deleted brush selected.
    void *brush = m_ExDrawer->createSolidBrush(r, g, b);
    m_ExDrawer->drawEllipse(&rc, false, 0, 0, 0, 0);
    if (brush) {
        m_ExDrawer->selectNullBrush();
        m_ExDrawer->deleteBrush(brush);
    }
}

void CExtraDrawer::drawPolyline(const ExtraElement &element)
{
    // pts has room for 32 points: a count of 32 is drawn, 33 draws nothing rather than a shortened
    // line.
    if (!ready() || element.pointCount > ExtraElement::kMaxPoints)
        return;
    POINT pts[ExtraElement::kMaxPoints];
    const int count = static_cast<int>(element.pointCount);
    std::memcpy(pts, element.points, sizeof(POINT) * element.pointCount);
    m_ExDrawer->selectPen(getPen(element.penWidth, element.colour));
    m_ExDrawer->drawPolyline(pts, count);
}

void CExtraDrawer::drawRectangle(const ExtraElement &element)
{
    if (!ready())
        return;
    const LONG l = element.points[0].x, t = element.points[0].y;
    const LONG r = element.points[1].x, b = element.points[1].y;
    // The first corner is repeated to close the outline: (10,20) and (50,40) give (10,20),
    // (10,40), (50,40), (50,20), (10,20).
    const POINT outline[5] = {{l, t}, {l, b}, {r, b}, {r, t}, {l, t}};
    m_ExDrawer->selectPen(getPen(element.penWidth, element.colour));
    m_ExDrawer->drawPolyline(outline, 5);
}
