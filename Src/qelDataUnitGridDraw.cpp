// Layers of the move-check grid (1), the smart-motion objects (2), the time
// boxes (12) and the video-overlay grid (19). Each holds its store's lock for
// its whole run; the host's draw-one-track callback runs with the
// smart-motion lock held.
#include "qelDataUnit.h"

#include "Common/Log.h"
#include "IDrawer/IDrawer.h"

#include <cstdint>
#include <cstring>
#include <list>
#include <string>

namespace {

// A move-check grid is drawn for 26 frames from its own.
const uint32_t kMoveCheckHoldFrames = 25;
// A smart-motion object outlives its last entry by 4 frames.
const uint32_t kSmartMotionHoldFrames = 4;
const COLORREF kTimeBoxTextColour = 0x00FF00;
const int kTimeBoxFontSize = 16;

// 0..8191 to pixels, truncating; wide so that a host value past the range
// cannot overflow.
int32_t scaleTo(int64_t v, int extent) { return static_cast<int32_t>(v * extent / 8192); }

void windowSize(IDrawer *drawer, int &w, int &h)
{
    RECT rc = {0, 0, 0, 0};
    drawer->getWindowRect(&rc);
    w = rc.right - rc.left;
    h = rc.bottom - rc.top;
}

// The grid to draw: the last one in arrival order at or before the frame.
// Grids older than it are of no further use and go, the chosen one stays.
std::list<CQELDataUnit::GridFrameNode>::iterator pickGrid(std::list<CQELDataUnit::GridFrameNode> &list,
                                                          uint32_t frame)
{
    auto chosen = list.end();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->frame <= frame)
            chosen = it;
    if (chosen == list.end())
        return chosen;
    const uint32_t keep = chosen->frame;
    for (auto it = list.begin(); it != list.end();)
        it = it->frame < keep ? list.erase(it) : std::next(it);
    return chosen;
}

// Cell (r, c) of a columns x rows raster over w x h, before the region mapping.
RECT cellRect(int r, int c, float cw, float ch)
{
    RECT rc;
    rc.left = static_cast<LONG>(c * cw);
    rc.right = static_cast<LONG>(c * cw + cw);
    rc.top = static_cast<LONG>(r * ch);
    rc.bottom = static_cast<LONG>(r * ch + ch);
    return rc;
}

} // namespace

int CQELDataUnit::drawAlarmMap(uint32_t frame)
{
    if (!m_pDrawer)
        return 0;
    AX_Guard hold(m_alarmMapLock);
    auto g = pickGrid(m_AlarmMap, frame);
    if (g != m_AlarmMap.end() && frame - g->frame <= kMoveCheckHoldFrames)
        drawAlarmMapGrid(g->cells.get(), static_cast<int8_t>(g->columns), static_cast<int8_t>(g->rows));
    return 0;
}

int CQELDataUnit::drawVideoOverlay(uint32_t frame)
{
    if (!m_pDrawer)
        return 0;
    AX_Guard hold(m_videoOverlayLock);
    auto g = pickGrid(m_VideoOverlayList, frame);
    if (g != m_VideoOverlayList.end())
        drawVideoOverlayGrid(g->cells.get(), static_cast<int8_t>(g->columns), static_cast<int8_t>(g->rows));
    return 0;
}

// Sides shared with a set cell above or to the left are left to that cell,
// so that every inner side is drawn once. The pen is whatever is selected.
int CQELDataUnit::drawAlarmMapGrid(const uint8_t *bits, int columns, int rows)
{
    if (!m_pDrawer || !bits || columns < 1 || rows < 1)
        return 0;
    int w = 0, h = 0;
    windowSize(m_pDrawer, w, h);
    const float cw = static_cast<float>(w) / static_cast<float>(columns);
    const float ch = static_cast<float>(h) / static_cast<float>(rows);
    auto set = [&](int r, int c) {
        const int i = r * columns + c;
        return (bits[i / 8] >> (i % 8)) & 1;
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (!set(r, c))
                continue;
            const bool up = r > 0 && set(r - 1, c);
            const bool left = c > 0 && set(r, c - 1);
            const int mode = up ? (left ? 3 : 1) : (left ? 2 : 0);
            RECT rc = cellRect(r, c, cw, ch);
            POINT corners[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
            convertRegionPoints(corners, 2, w, h);
            rc = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
            m_pDrawer->drawRect(&rc, mode);
        }
    }
    return 0;
}

// One byte per cell, column by column. A grid with more cells than a
// payload holds is not drawn: its cells would lie past the block.
int CQELDataUnit::drawVideoOverlayGrid(const uint8_t *bytes, int columns, int rows)
{
    if (!m_pDrawer || !bytes || columns < 1 || rows < 1 ||
        static_cast<size_t>(columns) * static_cast<size_t>(rows) > kGridCellBytes)
        return 0;
    int w = 0, h = 0;
    windowSize(m_pDrawer, w, h);
    const float cw = static_cast<float>(w) / static_cast<float>(columns);
    const float ch = static_cast<float>(h) / static_cast<float>(rows);
    m_pDrawer->selectPen(m_elementSlots[TESSALINE_ELEMENT_VIDEO_OVERLAY_GRID].pen);
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            if (!bytes[c * rows + r])
                continue;
            const RECT rc = cellRect(r, c, cw, ch);
            POINT pts[4] = {{rc.left, rc.top}, {rc.right, rc.top}, {rc.right, rc.bottom}, {rc.left, rc.bottom}};
            convertRegionPoints(pts, 4, w, h);
            m_pDrawer->fillPolygon(0, pts, 4, 0, 0, 0, 255);
        }
    }
    return 0;
}

int CQELDataUnit::drawSmartMotion(uint32_t frame)
{
    if (!m_pDrawer || !m_elementSlots[TESSALINE_ELEMENT_SMART_MOTION].enable)
        return 0;
    int w = 0, h = 0;
    windowSize(m_pDrawer, w, h);
    AX_Guard hold(m_smartMotionLock);
    for (auto it = m_smartMotionMap.begin(); it != m_smartMotionMap.end();) {
        const uint32_t id = it->first;
        std::list<SmartMotionEntry> &entries = it->second;
        if (entries.empty()) {
            it = m_smartMotionMap.erase(it);
            continue;
        }
        while (entries.size() > 1 && entries.front().frame < frame)
            entries.pop_front();
        const SmartMotionEntry e = entries.front();

        if (frame > e.frame + kSmartMotionHoldFrames) {
            if (const auto cb = drawOneTrackCB.load()) {
                static const uint8_t kNoBox[8] = {};
                m_lastHeldEx2Id = id;
                cb(0, id, 3, e.type, kNoBox, 1);
            }
            it = m_smartMotionMap.erase(it);
            continue;
        }

        // The style of Ex2 objects; a display entry for the type gives the
        // pen, else the slot of the type does (18 for 1, 17 for 2, 1 else).
        ObjectDisplayConfig style;
        void *pen = nullptr;
        COLORREF colour = 0;
        {
            AX_Guard config(m_configLock);
            auto entry = m_smartMotionDisplay.find(static_cast<uint16_t>(e.type));
            if (entry != m_smartMotionDisplay.end()) {
                ObjectDisplayConfig &c = entry->second;
                if (!c.pen)
                    c.pen = m_pDrawer->createPen(c.lineStyle, c.lineWidth, c.lineColour);
                style.copyFrom(c);
                pen = c.pen;
            } else {
                style.copyFrom(m_defaultObjectDisplay);
                const ElementSlot &slot = m_elementSlots[e.type == 1   ? TESSALINE_ELEMENT_EX2_MOTOR_VEHICLE
                                                                : e.type == 2 ? TESSALINE_ELEMENT_EX2_HUMAN
                                                                              : TESSALINE_ELEMENT_TRACK];
                pen = slot.pen;
                colour = slot.colour;
            }
        }
        if (pen) {
            if (!(style.lineMask & kLineMaskColour)) {
                style.pen = pen;
                style.lineColour = colour;
            }
            if (!(style.text.mask & kTextMaskColour))
                style.text.colour = colour;
        }
        m_pDrawer->selectPen(pen);

        const bool followedOnly = m_bStopDraw != 0;
        if (!followedOnly || (m_nFollowObjId != -1 && static_cast<uint32_t>(m_nFollowObjId) == id)) {
            POINT corners[2] = {{scaleTo(e.left, w), scaleTo(e.top, h)}, {scaleTo(e.right, w), scaleTo(e.bottom, h)}};
            convertRegionPoints(corners, 2, w, h);
            const RECT rc = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
            m_pDrawer->drawRect(&rc, 0);
            LOG_DEBUG("drawSmartMotion smObjID:%d decFrameID:%d renderFrame:%d\n", static_cast<int>(id),
                      static_cast<int>(e.frame), static_cast<int>(frame));
        }

        // The brief as an Ex2 box: centre and half sizes in 0..8191.
        const int32_t l = static_cast<int32_t>(e.left), t = static_cast<int32_t>(e.top);
        const int32_t r = static_cast<int32_t>(e.right), b = static_cast<int32_t>(e.bottom);
        const int16_t brief[4] = {static_cast<int16_t>(l + (r - l) / 2), static_cast<int16_t>(t + (b - t) / 2),
                                  static_cast<int16_t>((r - l) / 2), static_cast<int16_t>((b - t) / 2)};
        if (const auto cb = drawOneTrackCB.load())
            cb(0, id, 0, e.type, brief, 1);

        // The label of an Ex2 object of this type, at the brief in pixels.
        if (!m_bStopDraw) {
            const int16_t box[4] = {static_cast<int16_t>(scaleTo(brief[0], w)),
                                    static_cast<int16_t>(scaleTo(brief[1], h)),
                                    static_cast<int16_t>(scaleTo(brief[2], w)),
                                    static_cast<int16_t>(scaleTo(brief[3], h))};
            Ex2TypeInfo info = {id, static_cast<uint8_t>(e.type), 0, {}};
            std::memcpy(info.box, brief, sizeof info.box);
            std::string label;
            appendTypeTextEx2(info, style, label);
            placeLabelEx2(style, box, label);
        }
        ++it;
    }
    return 0;
}

int CQELDataUnit::drawTimeBoxes()
{
    if (!m_pDrawer)
        return 1;
    AX_Guard hold(m_timeBoxLock);
    if (m_timeBoxCount < 1)
        return 1;
    int w = 0, h = 0;
    windowSize(m_pDrawer, w, h);
    const int32_t off = scaleTo(300, h);
    for (int i = 0; i < m_timeBoxCount && i < kMaxTimeBoxes; ++i) {
        const TimeBoxItem &item = m_timeBoxes[i];
        const int32_t cx = item.box[0], cy = item.box[1], hw = item.box[2], hh = item.box[3];
        const int32_t left = scaleTo(cx - hw, w), top = scaleTo(cy - hh, h);
        const int32_t right = scaleTo(cx + hw, w), bottom = scaleTo(cy + hh, h);
        POINT outline[5] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
        convertRegionPoints(outline, 5, w, h);
        m_pDrawer->drawPolyline(outline, 5);
        POINT textAt[2] = {{left, top - off}, {right, top - off}};
        convertRegionPoints(textAt, 2, w, h);
        m_pDrawer->drawString(item.text, textAt, 2, kTimeBoxTextColour, kTimeBoxFontSize, 0, 0, false);
    }
    return 1;
}
