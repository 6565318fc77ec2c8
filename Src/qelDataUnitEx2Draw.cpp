// The Ex2 object layer: per stored object the frame to show, its box, pen
// and colours, its trajectory, shape, auxiliary boxes and label. The walk
// holds m_trackLock (the display lookups take m_configLock inside it); the
// host's callbacks run with it held.
#include "qelDataUnit.h"

#include "Common/Log.h"
#include "IDrawer/IDrawer.h"
#include "Translate/Translate.h"

#include <algorithm>
#include <iterator>

namespace {

// Element slot of an object type; -1: the type has none.
int slotOfObjType(uint8_t objType)
{
    switch (objType) {
    case 1: return TESSALINE_ELEMENT_EX2_HUMAN;
    case 2:
    case 16: return TESSALINE_ELEMENT_EX2_MOTOR_VEHICLE;
    case 17: return TESSALINE_ELEMENT_EX2_NON_MOTOR_VEHICLE;
    case 22: return TESSALINE_ELEMENT_EX2_TYPE_22;
    case 23: return TESSALINE_ELEMENT_EX2_TYPE_23;
    case 45: return TESSALINE_ELEMENT_EX2_PACKAGE;
    case 48: return TESSALINE_ELEMENT_EX2_BAG;
    case 50: return TESSALINE_ELEMENT_EX2_TYPE_50;
    case 174: return TESSALINE_ELEMENT_EX2_TYPE_174;
    case 8: return TESSALINE_ELEMENT_EX2_ANIMAL;
    default: return -1;
    }
}

// Roles of the ObjectDisplayConfig fields in this layer.
bool lineDisabled(const ObjectDisplayConfig &c) { return c.hide != 0; }
int shapeType(const ObjectDisplayConfig &c) { return static_cast<int>(c.specialShape); }
bool trajectoryAsBoxes(const ObjectDisplayConfig &c) { return c.value5 != 0; }
bool noTrajectory(const ObjectDisplayConfig &c) { return c.value6 != 0; }
uint32_t labelMask(const ObjectDisplayConfig &c) { return c.flagWord; }
// The label-placement switch and its mode; the default's switch forces the
// label of objects drawn without a shape.
void setPlacement(ObjectDisplayConfig &c, uint32_t mode)
{
    // Both fields must be set together: placementMode ignores posMode and returns 0 while switchOn
    // is 0.
    c.switchOn = 1;
    c.text.posMode = mode;
}
uint32_t placementMode(const ObjectDisplayConfig &c) { return c.switchOn ? c.text.posMode : 0; }

const uint32_t kLabelMaskSpeed = 0x80;

const char *speedUnit(uint8_t unit)
{
    switch (unit) {
    case 0: return "px/s";
    case 1: return "cm/s";
    case 2: return "km/h";
    default: return "";
    }
}

int16_t interpolate(int16_t c, int16_t p, float t)
{
    // c is the newer value and p the older; t runs from 0 at p to 1 at c. With c = 200, p = 100
    // and t = 0.25 the result is 125, and a fraction is cut off.
    return static_cast<int16_t>(static_cast<float>(c - p) * t + static_cast<float>(p));
}

} // namespace

// For an object the steps are: pick the frame, age the alarm, settle the box and the styles, tell
// the host, draw the trajectory, then the shape and the label. Several steps rewrite box or c, so
// later ones depend on their order; c is a local copy and the stored configuration does not
// change.
int CQELDataUnit::drawTrackEx2(uint32_t frame)
{
    if (!m_elementSlots[TESSALINE_ELEMENT_EX2_OBJECTS].enable || !m_pDrawer)
        return 0;
    LOG_DEBUG("Enter drawTrackEx2 framenum: %u\n", frame);
    AX_Guard guard(m_trackLock);
    filterTrackLevelEx2();
    uint8_t forceLabel = 0;
    {
        // Read once under m_configLock, so one pass treats the objects alike even if the setting
        // changes meanwhile.
        AX_Guard cfg(m_configLock);
        forceLabel = m_defaultObjectDisplay.switchOn;
    }

    for (auto it = m_trackEx2Map.begin(); it != m_trackEx2Map.end();) {
        // The next position is taken first because expireTrackEx2 may remove the current entry.
        const auto next = std::next(it);
        const std::string &key = it->first;
        if (key == m_selectedObjectKey) {
            it = next;
            continue;
        }
        TrackEx2Frame *s = nullptr;
        const int selected = selectTrackFrameEx2(frame, key, it->second, &s);
        if (selected == -2) {
            // key refers into the map entry, so the call gets a copy that outlives the entry.
            const std::string gone = key;
            expireTrackEx2(gone);
            it = next;
            continue;
        }
        if (selected != 0) {
            it = next;
            continue;
        }

        // Alarm counts age once per drawing frame, however often it is drawn.
        int32_t alarm = 0;
        auto alarmIt = m_trackEx2AlarmMap.find(key);
        if (alarmIt != m_trackEx2AlarmMap.end()) {
            // The value before the decrement is used for this frame: a stored 3 draws with 3, 2, 1
            // and 0 on four frames. Negative counts do not change.
            alarm = alarmIt->second;
            if (alarm >= 0 && m_lastEx2DrawFrame != frame)
                --alarmIt->second;
        }

        int16_t box[4];
        frameBoxEx2(*s, frame, box);
        const QelTrackEx2Info &r = s->hasMain ? s->main : s->second;

        ObjectDisplayConfig c;
        getTrackEx2DisplayConfig(r.classId, static_cast<int32_t>(r.objectId), r.objType, r.level, c);
        const int slot = slotOfObjType(r.objType);
        // Styles are settled from weakest to strongest: the type's slot fills in what the
        // configuration has not set by mask, the object's own style replaces both, and the alarm
        // flash replaces that.
        if (slot >= 0 && m_elementSlots[slot].pen) {
            if (!(c.lineMask & kLineMaskColour)) {
                c.pen = m_elementSlots[slot].pen;
                c.lineColour = m_elementSlots[slot].colour;
            }
            if (!(c.text.mask & kTextMaskColour))
                c.text.colour = m_elementSlots[slot].colour;
        }
        auto style = m_objectStyleMap.find(key);
        if (style != m_objectStyleMap.end() && style->second.pen) {
            c.pen = style->second.pen;
            c.lineColour = style->second.colour;
            c.text.colour = style->second.colour;
        }
        // Every third count shows the normal style, which makes the object flash: 6, 5, 4, 3, 2, 1
        // give normal, alarm, alarm, normal, alarm, alarm.
        if (alarm > 0 && alarm % 3 != 0 && m_elementSlots[TESSALINE_ELEMENT_ALARM].enable) {
            c.pen = m_elementSlots[TESSALINE_ELEMENT_ALARM].pen;
            c.lineColour = m_alarmTextColour;
            c.text.colour = m_alarmTextColour;
        }
        if (r.attrFlags & kEx2AttrSizeBelow)
            setPlacement(c, 1);

        // While a selection index is set, box is moved to the last entry of the box list, if there
        // is one, and noted in m_selectedCrossBoxesEx2. The range of n is tested before it is used
        // as an index.
        if (m_selectedIndexEx2 != -1) {
            const int n = r.boxListCount;
            if ((r.attrFlags & kEx2AttrBoxList) && n >= 1 && n <= QEL_EX2_MAX_BOX_LIST)
                scaleBoxEx2(r.boxList[n - 1], box);
            m_selectedCrossBoxesEx2.push_back({box[0], box[1], box[2], box[3]});
        }

        // These come before the skip tests below, so the host can hear of objects that this pass
        // then does not draw.
        notifyObjectPointEx2(r, c, box, *s, frame);
        notifyObjectInfoEx2(r, c, frame);

        if (m_nShowTrackType == TESSALINE_SHOW_TRACKS_IN_ALARM && alarm == 0) {
            LOG_DEBUG("drawTrackEx2 Skipped! m_nShowTrackType is configured to display alarm objects only, but "
                      "obj:%s is not an alarm.\n",
                      key.c_str());
            it = next;
            continue;
        }
        if (r.objType == TESSALINE_EX2_OBJ_QUEUE) {
            drawQueueLengthEx2(r);
            LOG_DEBUG("drawTrackEx2 skipped (obj.objType == 18) obj:%s\n", key.c_str());
            it = next;
            continue;
        }

        std::string label;
        Ex2TypeInfo info = {r.objectId, r.objType, r.classId, {r.box[0], r.box[1], r.box[2], r.box[3]}};
        appendTypeTextEx2(info, c, label);

        // Both branches below call this after drawTrackLineEx2, which writes box as well, so an
        // alternative box wins over the trajectory's. The host gets the box before conversion.
        auto altBox = [&] {
            if (!(r.attrFlags & kEx2AttrAltBox))
                return;
            convertRect(r.altBox, box);
            if (const auto cb = drawOneTrackCB.load())
                cb(r.classId, r.objectId, r.operatorType, r.objType, r.altBox, 1);
        };
        auto person = m_personInfoCache.objects.find(key);
        if (person != m_personInfoCache.objects.end() && person->second.bCandidates) {
            drawTrackLineEx2(r, c, box, *s, frame);
            altBox();
            if (!label.empty())
                label += "\n";
            if (person->second.nCandidatesStatus == 2) {
                label += translate("qel.ExternalPerson");
                c.pen = m_elementSlots[TESSALINE_ELEMENT_ALARM].pen;
                c.lineColour = m_alarmTextColour;
                c.text.colour = m_alarmTextColour;
            } else if (!person->second.personName.empty()) {
                label += person->second.personName;
            }
            // A placement already chosen, by the configuration or the flag above, is kept;
            // otherwise the label goes centred above the box.
            if (!c.switchOn)
                setPlacement(c, 4);
            drawPersonInfoEx2(r, c, label, box);
        } else {
            drawTrackLineEx2(r, c, box, *s, frame);
            if ((r.attrFlags & kEx2AttrSpeed) && (labelMask(c) & kLabelMaskSpeed)) {
                if (!label.empty())
                    label += "\n";
                if (r.speed > 0)
                    label += std::to_string(r.speed) + speedUnit(r.speedUnit);
            }
            altBox();
            appendAttrLabelEx2(r, c, box, label);
        }

        LOG_DEBUG("drawTrackEx2 ClassID:%d ObjectID:%d ObjectType:%d\n", r.classId, static_cast<int>(r.objectId),
                  r.objType);
        // The trajectory may have left another pen selected, so the object's own is chosen again
        // before the shape.
        if (c.pen)
            m_pDrawer->selectPen(c.pen);
        // With drawing stopped, the followed object alone gets a shape and label; -1 follows none.
        // Its place this late keeps the alarm ageing and the host notices running for the others.
        if (m_bStopDraw && (m_nFollowObjId == -1 || static_cast<uint32_t>(m_nFollowObjId) != r.objectId)) {
            it = next;
            continue;
        }
        if (!lineDisabled(c)) {
            drawObjectShapeEx2(box, shapeType(c), c.lineColour, c.fillAlpha);
            if (style != m_objectStyleMap.end() && style->second.specialShape)
                drawObjectShapeEx2(box, 3, c.lineColour, 0);
        } else {
            LOG_DEBUG("drawTrackEx2 skipped (trackAttr.lineDisable == true) obj:%s\n", key.c_str());
        }
        if (!lineDisabled(c) || forceLabel)
            placeLabelEx2(c, box, label);
        it = next;
    }
    // Set after the walk: set inside it, the first object would stop the ageing for the rest of
    // the frame.
    m_lastEx2DrawFrame = frame;
    return 0;
}

// Draws the path of earlier boxes and moves box to the current one, interpolated where the frame
// lies between two reports. False means that there is no box list and box is unchanged. c may come
// back with the alarm line colour.
bool CQELDataUnit::drawTrackLineEx2(const QelTrackEx2Info &r, ObjectDisplayConfig &c, int16_t box[4],
                                    const TrackEx2Frame &s, uint32_t frame)
{
    const int n = ex2BoxListCount(r);
    if (!(r.attrFlags & kEx2AttrBoxList) || n == 0)
        return false;
    const bool stopped =
        m_bStopDraw && (m_nFollowObjId == -1 || static_cast<uint32_t>(m_nFollowObjId) != r.objectId);
    if (!stopped) {
        if (r.trajectoryAlarm == 1) {
            if (m_elementSlots[TESSALINE_ELEMENT_ALARM].pen)
                m_pDrawer->selectPen(m_elementSlots[TESSALINE_ELEMENT_ALARM].pen);
            c.lineColour = m_elementSlots[TESSALINE_ELEMENT_ALARM].colour;
        } else if (c.pen) {
            m_pDrawer->selectPen(c.pen);
        }
        if (!noTrajectory(c)) {
            // n entries give n - 1 steps; the last entry is the current box, which is left to the
            // caller. One entry gives no path.
            for (int i = 0; i + 1 < n; ++i) {
                int16_t a[4], b[4];
                scaleBoxEx2(r.boxList[i], a);
                if (trajectoryAsBoxes(c)) {
                    drawObjectShapeEx2(a, 0, 0, 0);
                    continue;
                }
                scaleBoxEx2(r.boxList[i + 1], b);
                POINT seg[2] = {{a[0], a[1]}, {b[0], b[1]}};
                convertRegionPoints(seg, 2, m_nWindowWidth, m_nWindowHeight);
                m_pDrawer->drawLine(seg[0], seg[1]);
            }
        }
    }

    // This part runs with drawing stopped too, since the caller and the host callback use the box
    // in either case.
    int16_t current[4];
    std::copy(r.boxList[n - 1], r.boxList[n - 1] + 4, current);
    // The frame before has a box list of its own only when it has entries.
    const int pn = ex2BoxListCount(s.previous);
    // The strict comparisons keep the divisor above zero and t between 0 and 1. With reports at
    // 100 and 110, frame 105 gives t = 0.5, so a centre going from 100 to 200 is shown at 150. On
    // the report's own frame the box is used as it came.
    if (s.previousFrame != 0 && s.previousFrame < frame && frame < s.frame && pn > 0) {
        const float t = static_cast<float>(frame - s.previousFrame) / static_cast<float>(s.frame - s.previousFrame);
        for (int i = 0; i < 4; ++i)
            current[i] = interpolate(current[i], s.previous.boxList[pn - 1][i], t);
    }
    // Interpolation comes before scaling, because both boxes are still unscaled there; the
    // callback gets that unscaled box too.
    scaleBoxEx2(current, box);
    if (const auto cb = drawOneTrackCB.load())
        cb(r.classId, r.objectId, r.operatorType, r.objType, current, 1);
    return true;
}

void CQELDataUnit::drawTrackPointsEx2(const QelTrackEx2Info &r, const ObjectDisplayConfig &c)
{
    if (!(r.attrFlags & kEx2AttrAuxBoxes))
        return;
    for (int g = 0; g < QEL_EX2_AUX_GROUPS; ++g) {
        for (int i = 0; i < ex2AuxCount(r, g); ++i) {
            int16_t box[4];
            scaleBoxEx2(r.auxBoxes[g][i], box);
            drawObjectShapeEx2(box, shapeType(c), c.lineColour, 0);
        }
    }
}

void CQELDataUnit::drawObjectShapeEx2(const int16_t box[4], int shapeType, COLORREF colour, uint8_t alpha)
{
    if (!m_pDrawer)
        return;
    // box holds a centre and half extents, not edges: {500, 400, 50, 30} covers 450 to 550 across
    // and 370 to 430 down.
    const int cx = box[0], cy = box[1], hw = box[2], hh = box[3];
    const int l = cx - hw, r = cx + hw, t = cy - hh, b = cy + hh;
    auto line = [&](int x0, int y0, int x1, int y1) {
        POINT p[2] = {{x0, y0}, {x1, y1}};
        convertRegionPoints(p, 2, m_nWindowWidth, m_nWindowHeight);
        m_pDrawer->drawLine(p[0], p[1]);
    };
    auto polyline = [&](POINT *p, int n) {
        convertRegionPoints(p, n, m_nWindowWidth, m_nWindowHeight);
        m_pDrawer->drawPolyline(p, n);
    };
    // Corner brackets: from each corner an arm of ax across and ay down or up.
    auto brackets = [&](int ax, int ay) {
        line(l, t, l + ax, t);
        line(l, t, l, t + ay);
        line(r, t, r - ax, t);
        line(r, t, r, t + ay);
        line(l, b, l + ax, b);
        line(l, b, l, b - ay);
        line(r, b, r - ax, b);
        line(r, b, r, b - ay);
    };

    switch (shapeType) {
    case 0: {
        POINT p[5] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
        polyline(p, 5);
        break;
    }
    case 1:
        brackets(hw / 2, hh / 2);
        break;
    case 2: {
        // The brackets come first, with the pen the caller selected; the outline and the middle
        // marks then use the dashed pen, or the caller's one when it could not be made.
        brackets(10, 10);
        void *dashed = m_pDrawer->createPen(2, 1, colour);
        void *previous = dashed ? m_pDrawer->selectPen(dashed) : nullptr;
        line(l, t, r, t);
        line(r, t, r, b);
        line(r, b, l, b);
        line(l, b, l, t);
        line(cx, t, cx, t + 10);
        line(r, cy, r - 10, cy);
        line(cx, b, cx, b - 10);
        line(l, cy, l + 10, cy);
        if (dashed) {
            // GDI requires that a pen is not selected when it is deleted, so the former one goes
            // back first.
            m_pDrawer->selectPen(previous);
            m_pDrawer->deletePen(dashed);
        }
        break;
    }
    case 3: {
        brackets(hw / 2, hh / 2);
        // The marks run outward from the middle of the sides, as long as the smaller half extent:
        // 30 for hw = 50 and hh = 30.
        const int m = std::min(hw, hh);
        POINT left[2] = {{l, cy}, {l - m, cy}};
        POINT bottom[2] = {{cx, b}, {cx, b + m}};
        POINT right[2] = {{r, cy}, {r + m, cy}};
        POINT top[2] = {{cx, t}, {cx, t - m}};
        polyline(left, 2);
        polyline(bottom, 2);
        polyline(right, 2);
        polyline(top, 2);
        break;
    }
    case 5: {
        POINT p[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
        convertRegionPoints(p, 4, m_nWindowWidth, m_nWindowHeight);
        m_pDrawer->fillPolygon(0, p, 4, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, alpha);
        break;
    }
    default: // 4: the host's point record stands for the shape
        break;
    }
}

void CQELDataUnit::placeLabelEx2(const ObjectDisplayConfig &c, const int16_t box[4], const std::string &text)
{
    if (text.empty() || !m_pDrawer)
        return;
    const int cx = box[0], cy = box[1], hw = box[2], hh = box[3];
    const int fs = c.text.fontSize;
    // The shift divides by 1024, so the font size is taken relative to a window 1024 wide: width
    // 1920 and size 16 give 30. Narrow windows stop at 14.
    const int lineHeight = std::max((m_nWindowWidth * fs) >> 10, 14);
    int x = 0, y = 0;
    // Mode 0 is right of the box, 1 below, 2 inside its upper left corner, 3 above at the left
    // edge and 4 above and centred. An unlisted mode leaves the label at the origin.
    switch (placementMode(c)) {
    case 0:
        x = cx + hw + 5;
        y = cy - 7;
        break;
    case 1:
        x = cx - hw;
        y = cy + hh + 5;
        break;
    case 2:
        x = cx - hw + 5;
        y = cy - hh + 5;
        break;
    case 3:
        x = cx - hw;
        y = cy - hh - lineHeight;
        break;
    case 4: {
        float tw = 0, th = 0;
        m_pDrawer->getTextWidthHeight(text.c_str(), fs, &tw, &th, 0);
        x = static_cast<int>(static_cast<float>(cx) - tw / 2);
        y = cy - hh - lineHeight - 4;
        break;
    }
    default:
        break;
    }
    POINT p[2] = {{x, y}, {x + 100, y}};
    convertRegionPoints(p, 2, m_nWindowWidth, m_nWindowHeight);
    m_pDrawer->drawString(text.c_str(), p, 2, c.text.colour, fs, 0, 0, false);
}

void CQELDataUnit::drawLabelBoxEx2(POINT pt, const ObjectDisplayConfig &c, const std::string &text)
{
    if (!m_pDrawer)
        return;
    const int fs = c.text.fontSize;
    const int w = m_nWindowWidth;
    // The division by 3 comes first and drops its remainder: size 16 at width 1920 gives 5 * 1920
    // / 1024, so 9.
    const int r = (fs / 3) * w / 1024;
    const int red = c.lineColour & 0xFF, green = (c.lineColour >> 8) & 0xFF, blue = (c.lineColour >> 16) & 0xFF;
    void *brush = m_pDrawer->createSolidBrush(red, green, blue);
    const RECT rc = {pt.x - r, pt.y - r, pt.x + r, pt.y + r};
    m_pDrawer->drawEllipse(&rc, true, red, green, blue, 255);
    if (brush)
        m_pDrawer->deleteBrush(brush);
    if (text.empty())
        return;
    // Raises the text by half its scaled size and 2 more, to bring it about level with the circle:
    // width 1920 and size 16 give 15 + 2.
    const int y = pt.y - (w * fs / 2048) - 2;
    POINT p[2] = {{pt.x + 5 + r, y}, {pt.x + 10 + r, y}};
    convertRegionPoints(p, 2, m_nWindowWidth, m_nWindowHeight);
    m_pDrawer->drawString(text.c_str(), p, 2, c.text.colour, fs, 0, 0, false);
}
