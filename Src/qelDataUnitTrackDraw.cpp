// The track layer: a box around each tracked object's latest position, in
// the track's colour or, while its alarm counter lasts, blinking in the alarm
// look; one follow-mode track drawn with corner brackets instead; removal of
// stale tracks; and the draw-one-track callback with the points drawn. The
// whole layer runs under the track lock (the draw pass holds the drawer lock
// around it), so the callback runs with the track lock held on this thread.
#include "qelDataUnit.h"

#include "Common/Log.h"
#include "IDrawer/IDrawer.h"

#include <cstdio>

namespace {

const int32_t kOperatorDisable = QEL_TRACK_OP_DISABLE;
const uint8_t kFlagScale8192 = QEL_TRACK_FLAG_8192;
const int kMaxPointsTaken = 50;
const uint32_t kStaleFrames = 5;
const uint32_t kFollowStaleFrames = 50;
const uint32_t kDefaultFollowHold = 50;
const int kIdFontSize = 16;

int32_t scaleOf(const QelTrackInfo &record) { return (record.nFlags & kFlagScale8192) ? 8192 : 1024; }

// v x extent / scale and back, truncated; wide so that host values cannot
// overflow.
LONG toPixels(int32_t v, int32_t extent, int32_t scale)
{
    return static_cast<LONG>(static_cast<int64_t>(v) * extent / scale);
}
LONG toUnits(int64_t v, int32_t scale, int32_t extent) { return static_cast<LONG>(v * scale / extent); }

// The latest point taken of a track's history, in pixels, and its index
// within its record.
struct TakenPoint {
    bool any = false;
    POINT at = {0, 0};
    int index = 0;
};

// Walks the history from its oldest record, taking at most 50 points: a
// point counts when its record is stamped 0 or at or before the frame and it
// lies left of and above the target's far edges.
TakenPoint lastPointTaken(const CTrackList &track, uint32_t frame, int32_t w, int32_t h, int32_t scale)
{
    TakenPoint taken;
    int count = 0;
    for (const QelTrackInfo &r : track.m_history) {
        if (r.nFrameSeq != 0 && r.nFrameSeq > frame)
            continue;
        const int n = CTrackList::pointCount(r);
        for (int j = 0; j < n && count < kMaxPointsTaken; ++j) {
            const LONG x = toPixels(r.points[j].x, w, scale);
            const LONG y = toPixels(r.points[j].y, h, scale);
            if (x < w && y < h) {
                taken.any = true;
                taken.at = POINT{x, y};
                taken.index = j;
                ++count;
            }
        }
        if (count >= kMaxPointsTaken)
            break;
    }
    return taken;
}

// The box around a point taken, with the half sizes of the newest record's
// entry of the same index.
struct TrackBox {
    LONG x, y, hw, hh;
    bool hasSize() const { return hw > 0 || hh > 0; }
};

TrackBox boxOf(const QelTrackInfo &newest, const TakenPoint &taken, int32_t w, int32_t h, int32_t scale)
{
    const QelTrackPoint &entry = newest.points[taken.index];
    return TrackBox{taken.at.x, taken.at.y, toPixels(entry.halfWidth, w, scale), toPixels(entry.halfHeight, h, scale)};
}

RECT boxInUnits(const TrackBox &b, int32_t w, int32_t h, int32_t scale)
{
    return RECT{toUnits(static_cast<int64_t>(b.x) - b.hw, scale, w), toUnits(static_cast<int64_t>(b.y) - b.hh, scale, h),
                toUnits(static_cast<int64_t>(b.x) + b.hw, scale, w), toUnits(static_cast<int64_t>(b.y) + b.hh, scale, h)};
}

// The object id along the top edge of the box, in the ID-text colour.
void drawObjectId(CQELDataUnit &unit, int32_t objectId, const TrackBox &b, int32_t w, int32_t h)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", objectId);
    POINT top[2] = {{b.x - b.hw, b.y - b.hh}, {b.x + b.hw, b.y - b.hh}};
    unit.convertRegionPoints(top, 2, w, h);
    unit.m_pDrawer->drawString(text, top, 2, unit.m_idTextColour, kIdFontSize, 0, 0, false);
}

} // namespace

int CQELDataUnit::drawTrack(uint32_t frame)
{
    if (!m_pDrawer)
        return 0;
    AX_Guard hold(m_trackLock);
    deleteRetiredPens(); // the pass holds m_drawerLock: no layer has one selected now
    std::string followKey = selectFollowTrackKey(frame);
    for (auto it = m_followTrackMap.begin(); it != m_followTrackMap.end();) {
        if (drawFollowTrack(*it->second, frame) == -2) {
            it = m_followTrackMap.erase(it);
            followKey = "-1";
        } else {
            ++it;
        }
    }
    LOG_DEBUG("drawTrackUnit 2 %d %d\n", static_cast<int>(m_followTrackMap.size()),
              m_elementSlots[TESSALINE_ELEMENT_TRACK].enable.load());
    for (auto it = m_trackMap.begin(); it != m_trackMap.end();) {
        if (!m_elementSlots[TESSALINE_ELEMENT_TRACK].enable)
            break;
        // The followed object is drawn by its follow track only.
        if (it->first == followKey) {
            ++it;
            continue;
        }
        CTrackList &track = *it->second;
        if (drawTrackUnit(track, frame) == -2 && !track.m_bCustomColour) {
            m_trackAlarmMap.erase(it->first);
            deleteTrackPen(track);
            it = m_trackMap.erase(it);
        } else {
            ++it;
        }
    }
    return 0;
}

std::string CQELDataUnit::selectFollowTrackKey(uint32_t frame)
{
    const uint32_t cmd0 = m_cmd0Value;
    const uint32_t hold = cmd0 != 0 ? cmd0 : kDefaultFollowHold;
    std::string chosen;
    const CTrackList *best = nullptr;
    for (auto it = m_followTrackMap.begin(); it != m_followTrackMap.end();) {
        const CTrackList &track = *it->second;
        if (track.m_nFirstFrame == 0)
            return it->first;
        if (frame <= track.m_nLastUpdateFrame + hold) {
            // The smallest first frame wins, the later key on a tie.
            if (track.m_nFirstFrame <= frame && (!best || best->m_nFirstFrame >= track.m_nFirstFrame)) {
                best = &track;
                chosen = it->first;
            }
            ++it;
        } else {
            it = m_followTrackMap.erase(it);
        }
    }
    return chosen;
}

int CQELDataUnit::drawTrackUnit(CTrackList &track, uint32_t frame)
{
    if (track.m_nAlarmCount != 0)
        --track.m_nAlarmCount;
    const uint32_t alarm = track.m_nAlarmCount;
    LOG_DEBUG("drawTrackUnit %d %d %p %d %d\n", m_nShowTrackType.load(), static_cast<int>(alarm), static_cast<void *>(this),
              static_cast<int>(frame), track.m_bSpecialShape);
    if (m_nShowTrackType == TESSALINE_SHOW_TRACKS_IN_ALARM && alarm == 0) {
        LOG_DEBUG("the track is shiped\n");
        return -1;
    }
    // A custom colour whose pen went with an earlier drawer gets it back here.
    if (track.m_bCustomColour && !track.m_pCustomPen)
        track.m_pCustomPen = m_pDrawer->createPen(0, m_nPenWidth, track.m_colour);
    void *pen = track.m_pCustomPen ? track.m_pCustomPen : m_elementSlots[TESSALINE_ELEMENT_TRACK].pen;
    // The target size the pass read once (not a query per track).
    const int32_t w = m_nWindowWidth;
    const int32_t h = m_nWindowHeight;
    LOG_DEBUG("width=%d,,,height=%d\n", w, h);

    // Unsigned: below frame 5 every track with a non-zero last update is stale.
    if (track.m_nLastUpdateFrame != 0 && track.m_nLastUpdateFrame < frame - kStaleFrames) {
        LOG_DEBUG("ret2 %d\n", static_cast<int>(track.m_nLastUpdateFrame));
        return -2;
    }
    if (track.m_history.empty()) {
        LOG_DEBUG(" nTotalSize:%d\n", 0);
        return -1;
    }
    const QelTrackInfo &newest = track.m_history.back();
    if (!track.m_bEnable || (track.m_nFirstFrame != 0 && frame != 0 && frame <= track.m_nFirstFrame)) {
        LOG_DEBUG("ret %p %d %d %d %d\n", static_cast<void *>(&track), newest.nObjectID, track.m_bEnable,
                  static_cast<int>(track.m_nFirstFrame), static_cast<int>(frame));
        return -1;
    }
    // Tracks made from alarm objects live as long as their alarm.
    if (track.m_nLastUpdateFrame == 0 && alarm < 1) {
        LOG_DEBUG("track_remove %d\n", static_cast<int>(frame));
        return -2;
    }
    LOG_DEBUG("xiawu2 %d %d %d\n", static_cast<int>(frame), static_cast<int>(alarm),
              static_cast<int>(track.m_nLastDrawFrame));
    if ((frame == 0 && alarm > 0) || track.m_nLastDrawFrame == frame) {
        // This drawing does not age the alarm.
        LOG_INFO("here5\n");
        track.m_nAlarmCount = alarm + 1;
    }
    if (frame != 0)
        track.m_nLastDrawFrame = frame;
    if (w < 1 || h < 1)
        return -1;

    const int32_t scale = scaleOf(newest);
    LOG_DEBUG("track Proportion %d\n", scale);
    if (newest.nOperator == kOperatorDisable)
        return -1;
    if (!(m_nShowType & TESSALINE_SHOW_TRACKS))
        return 0;
    const TakenPoint taken = lastPointTaken(track, frame, w, h, scale);
    if (!taken.any || newest.bBox == 0)
        return -1;

    LOG_DEBUG("alarm1 track %d %d\n", static_cast<int>(alarm), m_elementSlots[TESSALINE_ELEMENT_ALARM].enable.load());
    if (alarm % 3 != 0 && m_elementSlots[TESSALINE_ELEMENT_ALARM].enable) {
        LOG_DEBUG("alarm1 track:\n");
        pen = m_elementSlots[TESSALINE_ELEMENT_ALARM].pen;
    } else if (newest.nKind == 11 && newest.nKindFlag == 1) {
        LOG_DEBUG("alarm2 track\n");
        pen = m_elementSlots[TESSALINE_ELEMENT_ALARM].pen;
    }
    void *previous = m_pDrawer->selectPen(pen);
    const TrackBox b = boxOf(newest, taken, w, h, scale);
    if (!b.hasSize()) {
        m_pDrawer->selectPen(previous);
        return 0;
    }
    track.m_lastBox = boxInUnits(b, w, h, scale);
    if (const auto cb = drawOneTrackCB.load())
        cb(static_cast<uint32_t>(newest.nObjectKind), static_cast<uint32_t>(newest.nObjectID),
           newest.nOperator, static_cast<int8_t>(newest.nKind), newest.points,
           CTrackList::pointCount(newest));

    POINT box[5] = {{b.x - b.hw, b.y - b.hh}, {b.x + b.hw, b.y - b.hh}, {b.x + b.hw, b.y + b.hh},
                    {b.x - b.hw, b.y + b.hh}, {b.x - b.hw, b.y - b.hh}};
    convertRegionPoints(box, 5, w, h);
    m_pDrawer->drawPolyline(box, 5);
    if (track.m_bSpecialShape) {
        // Outward ticks at the middle of the sides: left, bottom, right, top.
        const LONG m = b.hw < b.hh ? b.hw : b.hh;
        POINT ticks[4][2] = {{{b.x - b.hw, b.y}, {b.x - b.hw - m, b.y}},
                             {{b.x, b.y + b.hh}, {b.x, b.y + b.hh + m}},
                             {{b.x + b.hw, b.y}, {b.x + b.hw + m, b.y}},
                             {{b.x, b.y - b.hh}, {b.x, b.y - b.hh - m}}};
        for (auto &tick : ticks) {
            convertRegionPoints(tick, 2, w, h);
            m_pDrawer->drawPolyline(tick, 2);
        }
    }
    if (m_elementSlots[TESSALINE_ELEMENT_OBJECT_ID].enable)
        drawObjectId(*this, newest.nObjectID, b, w, h);
    m_pDrawer->selectPen(previous);
    return 0;
}

int CQELDataUnit::drawFollowTrack(CTrackList &track, uint32_t frame)
{
    void *pen = m_elementSlots[TESSALINE_ELEMENT_ALARM].pen;
    const int32_t w = m_nWindowWidth;  // read once by the pass
    const int32_t h = m_nWindowHeight;
    if (track.m_nLastUpdateFrame != 0 && track.m_nLastUpdateFrame < frame - kFollowStaleFrames)
        return -2;
    const size_t size = track.m_history.size();
    if (size < 1 || size > CTrackList::kMaxHistory || !track.m_bEnable || frame == 0 || frame <= track.m_nFirstFrame)
        return -1;
    track.m_nLastDrawFrame = frame;
    if (!m_elementSlots[TESSALINE_ELEMENT_TRACK].enable || w < 1 || h < 1)
        return -1;
    const QelTrackInfo &newest = track.m_history.back();
    const int32_t scale = scaleOf(newest);
    LOG_DEBUG("follow Proportion %d\n", scale);
    if (newest.nOperator == kOperatorDisable)
        return -1;
    const TakenPoint taken = lastPointTaken(track, frame, w, h, scale);
    if (!taken.any || newest.bBox == 0)
        return -1;

    void *previous = m_pDrawer->selectPen(pen);
    const TrackBox b = boxOf(newest, taken, w, h, scale);
    if (b.hasSize()) {
        track.m_lastBox = boxInUnits(b, w, h, scale);
        if (newest.nFrameSeq != 0) {
            POINT corners[5] = {{b.x - b.hw, b.y - b.hh}, {b.x + b.hw, b.y - b.hh}, {b.x + b.hw, b.y + b.hh},
                                {b.x - b.hw, b.y + b.hh}, {b.x - b.hw, b.y - b.hh}};
            convertRegionPoints(corners, 5, w, h);
            for (int i = 0; i < 4; ++i)
                m_pDrawer->drawCornerLine(corners[i], corners[i + 1]);
        }
        if (m_elementSlots[TESSALINE_ELEMENT_OBJECT_ID].enable)
            drawObjectId(*this, newest.nObjectID, b, w, h);
    }
    m_pDrawer->selectPen(previous);
    return 0;
}
