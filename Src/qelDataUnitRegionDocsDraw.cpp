// Four late layers that draw blocks stored whole by the input side, on every
// frame until the input replaces them: the named floor regions, the image
// summary's coloured polygons, the event-info shapes and the subtitle lines.
// Each holds its block's lock while it draws; the pass holds m_drawerLock.
#include "qelDataUnit.h"

#include "Common/Encoding.h"
#include "IDrawer/IDrawer.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// A text field up to its first zero byte or its end.
std::string fieldText(const char *field, size_t width) { return std::string(field, strnlen(field, width)); }

// v x extent / 8192, truncated; wide so that no host value overflows.
LONG scaleByWindow(int32_t v, int32_t extent) { return static_cast<LONG>(int64_t(v) * extent / 8192); }

// Records hold positions in 8192 steps per window side. On a 1920 pixel wide window 4096 becomes
// 960 and 8191 becomes 1919, so the largest value below 8192 still falls on the last pixel column.
POINT scaleByWindow(const QelPoint &p, int32_t w, int32_t h)
{
    return POINT{scaleByWindow(p.x, w), scaleByWindow(p.y, h)};
}

// A layer's own pen for one element: made and selected, then the previous
// pen selected back before it is deleted.
class ElementPen {
public:
    // If createPen returns null, nothing is selected and the element is drawn with the pen that
    // was selected before; the destructor then has nothing to undo.
    ElementPen(IDrawer *drawer, COLORREF colour) : m_drawer(drawer), m_pen(drawer->createPen(0, 3, colour))
    {
        if (m_pen)
            m_previous = m_drawer->selectPen(m_pen);
    }
    ~ElementPen()
    {
        if (!m_pen)
            return;
        // Also a null previous pen, so that a deleted pen never stays selected
        // (the rendering library gives back the pen itself).
        if (m_previous != m_pen)
            m_drawer->selectPen(m_previous);
        m_drawer->deletePen(m_pen);
    }
    // A copy would select back and delete the same pen a second time, so copying is ruled out.
    ElementPen(const ElementPen &) = delete;
    ElementPen &operator=(const ElementPen &) = delete;

private:
    // Borrowed, not owned: the drawer has to outlive the guard, because the destructor still calls
    // it.
    IDrawer *m_drawer;
    void *m_pen;
    void *m_previous = nullptr;
};

// A list outside 2 to 20 points is skipped as a whole, not trimmed. The upper limit also keeps a
// region of 20 points plus its closing point inside the 21-point buffer of drawPolylineSet.
bool drawableLine(const EventInfoLine &line) { return line.nPointNum >= 2 && line.nPointNum <= 20; }

} // namespace

// Returns 0 without a drawer or stored lines, otherwise 1. Positions are plain window pixels and
// do not pass through convertRegionPoints, so a zoom or display region leaves the subtitles where
// they are.
int CQELDataUnit::drawTextList()
{
    AX_Guard hold(m_subTitleLock);
    if (!m_pDrawer || m_subTitleCount < 1)
        return 0;
    const int n = std::min(m_subTitleCount, QEL_MAX_SUBTITLES);
    for (int i = 0; i < n; ++i) {
        const SubTitleInfo &line = m_subTitles[i];
        const COLORREF c = RGB(line.red, line.green, line.blue);
        ElementPen pen(m_pDrawer, c);
        const std::string text = fieldText(line.sKey, sizeof line.sKey) + ":" + fieldText(line.sValue, sizeof line.sValue);
        // Rows are 26 pixels apart, starting at y 10: the third line (i = 2) stands at y 62. The
        // two points give the text a short horizontal run.
        const POINT pts[2] = {{10, 10 + 26 * i}, {20, 10 + 26 * i}};
        m_pDrawer->drawString(text.c_str(), pts, 2, c, 16, 8, 0, false);
    }
    return 1;
}

// Tries sizes 14, 19, 24 and so on, and returns the last one whose text fits into a third of the
// region's width and height. If even 14 is too big the result is 9. It uses m_pDrawer unchecked,
// so the caller tests it first.
int CQELDataUnit::fitRegionFontSize(const std::string &name, const POINT *points)
{
    // The first three points count as corners of a box: 0 to 1 gives the width, 0 to 2 the height.
    // The subtraction is 64-bit because scaled host points can be far apart.
    const double w = std::abs(int64_t(points[1].x) - points[0].x);
    const double h = std::abs(int64_t(points[2].y) - points[0].y);
    static const int kMaxUnits = 1024;
    // Zero-filled and one unit longer than the limit given to the conversion, so a name that uses
    // up the limit is still terminated.
    WCHAR units[kMaxUnits + 1] = {};
    utf8ToUtf16(reinterpret_cast<uint16_t *>(units), reinterpret_cast<const uint8_t *>(name.c_str()), kMaxUnits);
    int size = 14;
    for (; size < 100; size += 5) {
        float tw = 0, th = 0;
        m_pDrawer->getTextWidthHeightW(units, size, &tw, &th, 8);
        if (tw > w / 3 || th > h / 3)
            return size - 5;
    }
    // Reached when 99, the last size tried, still fits; size is 104 by then.
    return size;
}

// Works in two passes: the first finds one font size that suits all the named boxes, the second
// draws outlines and names with it. A single pass would give earlier boxes a larger size than
// later ones.
int CQELDataUnit::drawNamedRegions()
{
    AX_Guard hold(m_floorBoxLock);
    if (!m_pDrawer || m_floorBoxCount < 1)
        return 0;
    m_pDrawer->selectPen(m_elementSlots[TESSALINE_ELEMENT_RULE].pen);
    RECT rc = {0, 0, 0, 0};
    m_pDrawer->getWindowRect(&rc);
    const int32_t w = rc.right - rc.left;
    const int32_t h = rc.bottom - rc.top;
    const int count = std::min(m_floorBoxCount, QEL_MAX_FLOOR_BOXES);
    // The closed outline: at most 10 points and the first again; points a
    // short list lacks stay (0, 0) for the font fit.
    auto outline = [&](const FloorBoxInfo &box, POINT pts[11]) {
        const int n = static_cast<int>(std::min<uint32_t>(box.nPointNum, 10));
        std::fill(pts, pts + 11, POINT{0, 0});
        for (int k = 0; k < n; ++k)
            pts[k] = scaleByWindow(box.points[k], w, h);
        // The cap of 10 leaves pts[10] free for this closing point. A box without points yields
        // the single point (0, 0) and a count of 1.
        pts[n] = pts[0];
        return n + 1;
    };
    int fontSize = 14;
    for (int i = 0; i < count; ++i) {
        const FloorBoxInfo &box = m_floorBoxes[i];
        if (!box.bBoxEnable || !box.bBoxNameEnable)
            continue;
        POINT pts[11];
        // Measured before convertRegionPoints, so the chosen size does not change with the zoom or
        // display region. As the minimum starts at 14 and the fit steps by 5, the outcome is 14 or
        // 9.
        outline(box, pts);
        fontSize = std::min(fontSize, fitRegionFontSize(fieldText(box.sBoxName, sizeof box.sBoxName), pts));
    }
    for (int i = 0; i < count; ++i) {
        const FloorBoxInfo &box = m_floorBoxes[i];
        if (!box.bBoxEnable)
            continue;
        POINT pts[11];
        const int n = outline(box, pts);
        // The closing point is mapped with the others, so the outline stays closed after the
        // mapping.
        convertRegionPoints(pts, n, w, h);
        m_pDrawer->drawPolyline(pts, n);
        if (box.bBoxNameEnable) {
            const std::string name = fieldText(box.sBoxName, sizeof box.sBoxName);
            m_pDrawer->drawString(name.c_str(), pts, 2, RGB(255, 255, 0), fontSize, 24, 0, false);
        }
    }
    return 1;
}

int CQELDataUnit::drawColorPolygons()
{
    AX_Guard hold(m_imageSummaryLock);
    // This layer also depends on its element slot; the named floor regions above are drawn without
    // such a test.
    if (!m_pDrawer || !m_elementSlots[TESSALINE_ELEMENT_NAMED_REGION].enable || m_imageSummary.nItemNum == 0)
        return 0;
    RECT rc = {0, 0, 0, 0};
    m_pDrawer->getWindowRect(&rc);
    const int32_t w = rc.right - rc.left;
    const int32_t h = rc.bottom - rc.top;
    const int items = std::min<int>(m_imageSummary.nItemNum, QEL_MAX_SUMMARY_IMAGES);
    for (int k = 0; k < items; ++k) {
        const ImageSummaryItem &item = m_imageSummary.items[k];
        if (!item.bShown)
            continue;
        const COLORREF c = RGB(item.boardColor[1], item.boardColor[2], item.boardColor[3]);
        ElementPen pen(m_pDrawer, c);
        const int n = static_cast<int>(std::min<uint32_t>(item.nRegionPointNum, QEL_SUMMARY_REGION_POINTS));
        // Two points enclose nothing, so an outline needs at least three. The array has one place
        // more than the cap for the closing point.
        if (n <= 2)
            continue;
        POINT pts[QEL_SUMMARY_REGION_POINTS + 1];
        for (int i = 0; i < n; ++i)
            pts[i] = scaleByWindow(item.region[i], w, h);
        pts[n] = pts[0];
        convertRegionPoints(pts, n + 1, w, h);
        m_pDrawer->drawPolyline(pts, n + 1);
        // The name runs from the fourth point to the third. For corners listed clockwise from the
        // top left, that is the bottom edge read left to right. A triangle gets no name.
        if (n >= 4) {
            const POINT along[2] = {pts[3], pts[2]};
            const std::string name = fieldText(item.sViewName, sizeof item.sViewName);
            m_pDrawer->drawString(name.c_str(), along, 2, c, 16, 0, 0, false);
        }
    }
    return 1;
}

// At most one kind of direction mark appears: on lineB if it is drawable, otherwise on the region,
// and the separate arrow is drawn when neither carried a mark. Changing the order of the blocks
// changes that priority and also where the name stands.
int CQELDataUnit::drawPolylineSet()
{
    AX_Guard hold(m_eventInfoLock);
    if (!m_pDrawer)
        return 1;
    EventInfoBlock info;
    std::memcpy(&info, m_eventInfo, sizeof info);
    // Creates the pen on first use and stores it in the settings through the reference, so later
    // frames reuse it. A failed creation leaves null there and is tried again at the next call.
    // m_configLock is taken while m_eventInfoLock is held; keep that order.
    auto configPen = [this](void *&pen, int style, int width, COLORREF colour) {
        AX_Guard config(m_configLock);
        if (!pen)
            pen = m_pDrawer->createPen(style, width, colour);
        return pen;
    };
    auto rulePen = [&] {
        RuleDisplayConfig &c = m_defaultRuleDisplay;
        m_pDrawer->selectPen(configPen(c.pen, c.lineStyle, c.lineWidth, c.lineColour));
    };
    // One buffer for every list, so the name runs along the list drawn last.
    POINT buf[21] = {};
    const EventInfoLine &arrow = info.lines[0];
    const EventInfoLine &lineA = info.lines[1];
    const EventInfoLine &lineB = info.lines[2];
    const EventInfoLine &region = info.region;
    const int mode = info.nDirection;
    bool directionDone = false;
    int textCount = 0;
    if (drawableLine(lineA)) {
        rulePen();
        convertPointList(buf, lineA.points, lineA.nPointNum);
        m_pDrawer->drawPolyline(buf, lineA.nPointNum);
    }
    if (drawableLine(lineB)) {
        rulePen();
        convertPointList(buf, lineB.points, lineB.nPointNum);
        m_pDrawer->drawPolyline(buf, lineB.nPointNum);
        // This count stays in force even if the region then overwrites buf: with a two-point lineB
        // and a four-point region, the name runs along the region's first two points. lineA sets
        // no count, so on its own it gets no name.
        textCount = lineB.nPointNum;
        if (mode >= 0) {
            m_pDrawer->drawLineDirection(buf[0], buf[1], mode, 30);
            directionDone = true;
        }
    }
    if (drawableLine(region)) {
        const int n = region.nPointNum;
        rulePen();
        convertPointList(buf, region.points, n);
        buf[n] = buf[0];
        m_pDrawer->drawPolyline(buf, n + 1);
        if (textCount == 0)
            textCount = n + 1;
        if (mode >= 0 && !directionDone) {
            m_pDrawer->drawRegionDirection(buf, n, mode, 20);
            directionDone = true;
        }
    }
    // Also taken when mode is negative, since then neither lineB nor the region set directionDone.
    if (drawableLine(arrow) && !directionDone) {
        rulePen();
        convertPointList(buf, arrow.points, arrow.nPointNum);
        m_pDrawer->drawPolyline(buf, arrow.nPointNum);
        m_pDrawer->drawArrow(buf[0], buf[1], 10);
    }
    if (textCount != 0) {
        const std::string name = fieldText(info.sText, sizeof info.sText);
        m_pDrawer->drawString(name.c_str(), buf, textCount, RGB(0, 0, 255), 16, 0, 0, false);
    }
    if (info.nObjectNum > 0) {
        ObjectDisplayConfig &c = m_defaultObjectDisplay;
        m_pDrawer->selectPen(configPen(c.pen, c.lineStyle, c.lineWidth, c.lineColour));
        // The count is the host's; the block holds 16 items.
        const int items = std::min(info.nObjectNum, 16);
        const uint32_t w = static_cast<uint32_t>(m_nWindowWidth);
        const uint32_t h = static_cast<uint32_t>(m_nWindowHeight);
        for (int i = 0; i < items; ++i) {
            const EventInfoObject &o = info.objects[i];
            // Unlike drawableLine this lets 0 and 1 points through, so such an object still gets
            // its box. The name is already drawn, so buf can be overwritten here.
            if (o.nPointNum < 0 || o.nPointNum > 20)
                continue;
            convertPointList(buf, o.points, o.nPointNum);
            m_pDrawer->drawPolyline(buf, o.nPointNum);
            // The shift by 13 divides by 8192: 4096 on a 1920 pixel wide window gives 960.
            // Unsigned products wrap instead of overflowing.
            const RECT box = {static_cast<LONG>(uint32_t(o.box[0]) * w >> 13), static_cast<LONG>(uint32_t(o.box[1]) * h >> 13),
                              static_cast<LONG>(uint32_t(o.box[2]) * w >> 13), static_cast<LONG>(uint32_t(o.box[3]) * h >> 13)};
            m_pDrawer->drawRect(&box, 0);
        }
    }
    return 1;
}
