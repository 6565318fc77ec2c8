// The VELM layer: per object id the record for the frame drawn, aged,
// handed to the host's draw-extra callback, filtered by name and drawn
// element by element, with a ship label beside every polygon whose object
// id is the MMSI of a known ship. Objects with an alarm count blink in the
// slot-2 colour. Holds the VELM lock (and the AIS lock inside it).
#include "qelDataUnit.h"

#include "Common/Encoding.h"
#include "Common/Log.h"
#include "IDrawer/IDrawer.h"

#include <algorithm>
#include <array>
#include <list>
#include <new>
#include <string>

namespace {

const int kVelmSpace = 8192;
const int kVelmMaxDrawCount = 5; // distinct frames a record is shown on
// A record stamped 100 is shown through frame 104 and dropped when frame 105 is drawn.
const uint32_t kVelmMaxAge = 5;  // frames after its input frame

// The solid bit is tested first, so flags 0x03 give a solid line.
int lineStyle(uint8_t flags)
{
    if (flags & 0x01)
        return 0; // solid
    if (flags & 0x02)
        return 1; // dashed
    return 5;     // no line
}

// One pass of the layer: the window size, the alarm look of the current
// object and the pen of the element being drawn.
class VelmPainter {
public:
    VelmPainter(CQELDataUnit &unit, IDrawer &drawer, int width, int height)
        : m_unit(unit), m_drawer(drawer), m_w(width), m_h(height)
    {
    }

    void draw(const VelmObject &obj, bool alarm);

private:
    // The product is widened to 64 bits before the division so that large input values cannot
    // overflow, and the result is truncated. In a window 1920 wide, 4096 gives 4096 * 1920 / 8192
    // = 960.
    int sx(int v) const { return static_cast<int>(static_cast<int64_t>(v) * m_w / kVelmSpace); }
    int sy(int v) const { return static_cast<int>(static_cast<int64_t>(v) * m_h / kVelmSpace); }
    bool enabled(int slot) const { return m_unit.m_elementSlots[slot].enable != 0; }
    COLORREF colour(const uint8_t rgb[3]) const
    {
        // During the alarm phase the slot's colour replaces the element's own, which is how lines
        // and text blink together.
        return m_alarm ? m_unit.m_elementSlots[TESSALINE_ELEMENT_ALARM].colour.load() : RGB(rgb[0], rgb[1], rgb[2]);
    }
    // Converts the points in place, so what needs unmapped pixels has to be computed before this
    // call.
    void map(POINT *pts, int count) const
    {
        m_unit.convertRegionPoints(pts, count, m_unit.m_nWindowWidth, m_unit.m_nWindowHeight);
    }
    // Selects a new geometric pen for one element; endPen puts the previous
    // one back before deleting it.
    void beginPen(uint8_t flags, uint8_t width, COLORREF c)
    {
        m_pen = m_drawer.createGeometricPen(lineStyle(flags), width, c);
        // When no pen could be created, the element is drawn with whatever pen is already
        // selected, and endPen then has nothing to restore.
        m_previous = m_pen ? m_drawer.selectPen(m_pen) : nullptr;
    }
    void endPen()
    {
        if (!m_pen)
            return;
        m_drawer.selectPen(m_previous);
        m_drawer.deletePen(m_pen);
        m_pen = nullptr;
    }
    void circle(const VelmCircle &c);
    void polyline(const VelmObject::PointList<VelmPolylineHead> &p);
    void polygon(const VelmObject::PointList<VelmPolygonHead> &p, int32_t velmID);
    void shipLabels(int32_t velmID, int cx, int cy);
    void text(const VelmObject::TextItem &t);

    CQELDataUnit &m_unit;
    IDrawer &m_drawer;
    int m_w;
    int m_h;
    // Set by draw for each object and read by colour, so the element methods rely on draw having
    // run first.
    bool m_alarm = false;
    void *m_pen = nullptr;
    void *m_previous = nullptr;
    int m_labelMargin = 0; // 0 until the first ship label of the pass
};

// Each kind of element has its own enable slot. The order decides what covers what: text comes
// last and lies over the shapes.
void VelmPainter::draw(const VelmObject &obj, bool alarm)
{
    m_alarm = alarm;
    if (enabled(TESSALINE_ELEMENT_VELM_CIRCLE))
        for (const VelmCircle &c : obj.circles)
            circle(c);
    if (enabled(TESSALINE_ELEMENT_VELM_POLYLINE))
        for (const auto &p : obj.polylines)
            polyline(p);
    if (enabled(TESSALINE_ELEMENT_VELM_POLYGON))
        for (const auto &p : obj.polygons)
            polygon(p, obj.rec.velmID);
    if (enabled(TESSALINE_ELEMENT_VELM_TEXT))
        for (const auto &t : obj.texts)
            text(t);
}

void VelmPainter::circle(const VelmCircle &c)
{
    // The radius is scaled by the width alone, so the circle is round in window pixels before the
    // region mapping, whatever the window's proportions.
    const int r = sx(c.radius);
    const int cx = sx(c.x);
    const int cy = sy(c.y);
    // The ellipse is passed on as two opposite corners of its bounding box. With centre x 960 and
    // radius 96 the box runs from 864 to 1056 before mapping.
    POINT pts[2] = {{cx - r, cy - r}, {cx + r, cy + r}};
    map(pts, 2);
    const RECT rc = {pts[0].x, pts[0].y, pts[1].x, pts[1].y};
    beginPen(c.flags, c.penWidth, colour(c.line));
    // Bit 0x10 chooses between a filled ellipse and an outline; it is independent of the line
    // style bits.
    if (c.flags & 0x10) {
        void *brush = m_alarm ? m_drawer.createSolidBrush(255, 0, 0)
                              : m_drawer.createSolidBrush(c.fill[0], c.fill[1], c.fill[2]);
        m_drawer.drawEllipse(&rc, true, c.fill[0], c.fill[1], c.fill[2], 255);
        if (brush)
            m_drawer.deleteBrush(brush);
    } else {
        m_drawer.drawEllipseOutline(&rc);
    }
    endPen();
}

void VelmPainter::polyline(const VelmObject::PointList<VelmPolylineHead> &p)
{
    beginPen(p.head.flags, p.head.penWidth, colour(p.head.colour));
    // Starting at 1 makes a list of no points or one point draw nothing, and n points give n - 1
    // separate segments.
    for (size_t i = 1; i < p.points.size(); ++i) {
        POINT seg[2] = {{sx(p.points[i - 1].x), sy(p.points[i - 1].y)}, {sx(p.points[i].x), sy(p.points[i].y)}};
        map(seg, 2);
        m_drawer.drawLine(seg[0], seg[1]);
    }
    endPen();
}

void VelmPainter::polygon(const VelmObject::PointList<VelmPolygonHead> &p, int32_t velmID)
{
    // The input copied exactly the head's count of points.
    const int n = static_cast<int>(p.points.size());
    // Without a first point there is nothing to close the outline with, and no place for a label.
    if (n == 0)
        return;
    // One element is needed for the closing point, so n may be at most 255.
    std::array<POINT, 256> pts;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < n; ++i) {
        pts[i] = {sx(p.points[i].x), sy(p.points[i].y)};
        // The first point seeds all four bounds; otherwise their initial zeros would pull the box
        // towards the window's origin.
        minX = i ? std::min<int>(minX, pts[i].x) : pts[i].x;
        maxX = i ? std::max<int>(maxX, pts[i].x) : pts[i].x;
        minY = i ? std::min<int>(minY, pts[i].y) : pts[i].y;
        maxY = i ? std::max<int>(maxY, pts[i].y) : pts[i].y;
    }
    pts[n] = pts[0];
    // Taken before map overwrites the points, because the label is placed from unmapped pixels.
    const int cx = (minX + maxX) / 2;
    const int cy = (minY + maxY) / 2;
    const int h = (maxY - minY) / 2;
    map(pts.data(), n + 1);
    beginPen(p.head.flags, p.head.penWidth, colour(p.head.colour));
    m_drawer.drawPolyline(pts.data(), n + 1);
    endPen();
    // cy + h is the bottom of the bounding box, up to a pixel higher through truncation: bounds
    // 101 and 200 give 150 + 49 = 199.
    shipLabels(velmID, cx, cy + h);
}

// The anchor is in window pixels, outside the display-region mapping.
void VelmPainter::shipLabels(int32_t velmID, int x, int y)
{
    // Taken while m_velmLock is held, so code needing both locks must take them in this order or
    // risk a deadlock.
    AX_Guard hold(m_unit.m_aisLock);
    for (const CQELDataUnit::AisShipInfo &ship : m_unit.m_aisShipList) {
        // The search goes on after a match, so every list entry with this number gets a label.
        if (ship.nMMSI != static_cast<uint32_t>(velmID))
            continue;
        // Computed on first use and kept for the rest of the pass, so passes without ship labels
        // skip the call.
        if (m_labelMargin == 0)
            m_labelMargin = IDrawer::adjustFontSize(14, m_unit.m_nWindowWidth, m_unit.m_nWindowHeight, 1);
        const int s = m_labelMargin;
        DrawStringExInfo info;
        info.fontSize = 14;
        info.sizeFactor = 1.3f;
        info.sizeMode = 1;
        info.alignMode = 1;
        info.textColor[0] = info.textColor[1] = info.textColor[2] = info.textColor[3] = 255;
        info.bBackground = true;
        info.bgColor[0] = 169;
        info.bgColor[1] = 169;
        info.bgColor[2] = 163;
        info.bgColor[3] = 170;
        info.borderWidth = 2;
        info.borderColor[0] = 255;
        info.borderColor[1] = 255;
        info.borderColor[2] = 102;
        info.borderColor[3] = 255;
        info.margin[0] = s;
        info.margin[1] = s / 2;
        info.margin[2] = s;
        info.margin[3] = s / 2;
        // Integer division: the offset is 4.
        info.offset[1] = 14 / 3;
        const POINT anchor = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
        const POINT dir = {1, 0};
        m_drawer.drawStringEx(ship.displayText.c_str(), &anchor, &dir, &info);
    }
}

void VelmPainter::text(const VelmObject::TextItem &t)
{
    std::string utf8;
    // Encoding 0 is used unchanged and 1 is converted from ANSI. Other values leave the string
    // empty, but it is still handed to drawString.
    if (t.head.encoding == 0)
        utf8 = t.text;
    else if (t.head.encoding == 1)
        utf8 = ansiToUtf8(t.text.c_str());
    POINT pts[2] = {{sx(t.head.x), sy(t.head.y)}, {0, 0}};
    // The second point only gives the text a horizontal direction; mapping both lets the direction
    // follow the display region.
    pts[1] = {pts[0].x + 10, pts[0].y};
    map(pts, 2);
    m_drawer.drawString(utf8.c_str(), pts, 2, colour(t.head.colour), t.head.fontSize, 0, 0, false);
}

// An empty filter lets everything through. Once names are listed, the match is exact and unnamed
// objects are hidden.
bool nameSelected(const std::list<std::string> &filter, const std::string &name)
{
    if (filter.empty())
        return true;
    return !name.empty() && std::find(filter.begin(), filter.end(), name) != filter.end();
}

} // namespace

// Each pass both draws and ages the store: it discards passed records, counts down alarms and
// erases expired ids. Without a drawer it returns before any of this, so nothing ages.
int CQELDataUnit::drawVelmData(uint32_t frame)
{
    if (!m_pDrawer)
        return 0;
    AX_Guard hold(m_velmLock);
    const int savedStyle = m_pDrawer->getLineStyle();
    RECT wr = {0, 0, 0, 0};
    m_pDrawer->getWindowRect(&wr);
    VelmPainter painter(*this, *m_pDrawer, wr.right - wr.left, wr.bottom - wr.top);
    try {
        for (auto it = m_velmObjectMap.begin(); it != m_velmObjectMap.end();) {
            const int32_t id = it->first;
            std::list<VelmObject> &objects = it->second;
            // Here the alarm count goes with the id, unlike on expiry below.
            if (objects.empty()) {
                m_velmAlarmMap.erase(id);
                it = m_velmObjectMap.erase(it);
                continue;
            }
            // The first record at or after the frame drawn, or the newest.
            while (objects.size() > 1 && objects.front().rec.frame < frame)
                objects.pop_front();
            // Stamps 10, 12 and 15 at frame 12 leave 12 in front; at frame 20 only 15 remains.
            // Passed records are gone for good, even if an earlier frame is drawn next.
            VelmObject &r = objects.front();
            // Drawing the same frame again must use up neither the alarm count nor the record's
            // draw count.
            const bool newFrame = r.rec.lastDrawnFrame != frame;

            bool alarm = false;
            auto alarmIt = m_velmAlarmMap.find(id);
            if (alarmIt != m_velmAlarmMap.end() && alarmIt->second >= 1 && newFrame) {
                const int32_t t = alarmIt->second;
                alarmIt->second = t - 1;
                LOG_DEBUG("velmID:%d alarmtime:%d\n", id, t - 1);
                // The count before the decrement decides: 6 shows the object's own colour, 5 and 4
                // the alarm colour, 3 its own again.
                alarm = t % 3 != 0;
            }
            if (newFrame)
                r.rec.drawCount += 1;
            r.rec.lastDrawnFrame = frame;

            // The id goes with its last record; its alarm count stays.
            if (static_cast<uint32_t>(r.rec.frame + kVelmMaxAge) <= frame || r.rec.drawCount > kVelmMaxDrawCount) {
                // This destroys the list that r refers to, so r must not be used afterwards.
                it = m_velmObjectMap.erase(it);
                continue;
            }
            // Called before the name filter, so the host also receives records that are not
            // painted. It runs with m_velmLock held on this thread.
            if (const auto cb = drawExtraCB.load())
                cb(4, &r.record(), static_cast<int32_t>(sizeof(VelmObjectRecord)));
            if (nameSelected(m_ioctlStrings, r.name))
                painter.draw(r, alarm);
            ++it;
        }
    } catch (const std::bad_alloc &) {
        // The rest of the pass is abandoned; ids not yet reached are neither drawn nor aged.
        LOG_ERROR("Out of memory!\n");
    }
    // Placed after the catch so that the drawer gets its line style back after a failed allocation
    // too.
    m_pDrawer->setLineStyle(savedStyle);
    return 0;
}
