// Ex2 frame selection: which stored frame of an object a drawing shows, how
// long an object is held after its last record, its removal, the box moved
// between two frames, and the level filter. All under m_trackLock, on the
// drawing thread.
#include "qelDataUnit.h"

#include "Common/Log.h"
#include "IDrawer/IDrawer.h"

#include <cstdlib>
#include <iterator>

namespace {

const uint8_t kClassHeldLonger = 'V';
const uint8_t kObjTypeHeldLongest = 20;
const int32_t kHoldClassV = 10;
const int32_t kHoldType20 = 30;

// The object-id part of a track key ("class.id").
uint32_t keyObjectId(const std::string &key)
{
    // Reads the number after the first dot: "86.1234" gives 1234, and a key without a dot gives 0.
    const size_t dot = key.find('.');
    if (dot == std::string::npos)
        return 0;
    return static_cast<uint32_t>(std::strtol(key.c_str() + dot + 1, nullptr, 10));
}

const QelTrackEx2Info &firstRecord(const TrackEx2Frame &f) { return f.hasMain ? f.main : f.second; }

} // namespace

int32_t CQELDataUnit::holdLimitEx2() const
{
    // A fifth of the frame rate, multiplied in 64 bits so that it can't overflow: 25 gives 5, 30
    // gives 6, and 4 gives 0, which is raised to 1.
    const int32_t limit = static_cast<int32_t>(static_cast<int64_t>(m_nVideoFrameRate) * 5 / 25);
    return limit == 0 ? 1 : limit;
}

// Returns 0 with *out set, -1 when the object is not to be drawn yet, or -2 when it is to go. Each
// -2 also sets m_lastHeldEx2Id, which expireTrackEx2 reports to the host.
int CQELDataUnit::selectTrackFrameEx2(uint32_t frame, const std::string &key, TrackEx2FrameList &list,
                                      TrackEx2Frame **out)
{
    if (list.empty()) {
        m_lastHeldEx2Id = keyObjectId(key);
        return -2;
    }
    if (list.size() >= 2) {
        auto sel = list.begin();
        // Relies on the rising frame order kept by pushTrackFrameEx2. Of frames 10, 14 and 18,
        // drawing 12 selects 14; past the last one, drawing 20 selects 18.
        while (sel != list.end() && sel->frame < frame)
            ++sel;
        if (sel == list.end())
            sel = std::prev(list.end());
        LOG_DEBUG("ReserveTrackEx2 TrackFrame:%d DrawingFrame:%d\n", static_cast<int>(sel->frame),
                  static_cast<int>(frame));
        if (sel != list.begin()) {
            // The frame before is copied into the selected one ahead of the erase that destroys
            // it, since later drawings still interpolate from it.
            const TrackEx2Frame &before = *std::prev(sel);
            sel->previousFrame = before.frame;
            if (sel->hasMain)
                sel->previous = before.main;
            else if (sel->hasSecond)
                sel->previous = before.second;
            LOG_DEBUG("EraseTrackEx2 TrackFrame from:%d to:%d DrawingFrame:%d\n",
                      static_cast<int>(list.front().frame), static_cast<int>(sel->frame), static_cast<int>(frame));
            list.erase(list.begin(), sel);
        }
    }

    TrackEx2Frame &s = list.front();
    // A frame up to 5 ahead is drawn: at drawing 100, 105 passes and 106 waits.
    if (s.frame > frame + 5u) {
        LOG_DEBUG("SkipTrackEx2 TrackFrame:%d is hidden or too early to draw\n", static_cast<int>(s.frame));
        return -1;
    }

    const bool type20 = s.hasSecond && s.second.objType == kObjTypeHeldLongest;
    bool expired;
    if (type20)
        expired = s.holdCount >= kHoldType20;
    else if (s.hasSecond && s.second.classId == kClassHeldLonger)
        expired = s.holdCount >= kHoldClassV;
    else if (s.hasMain && s.main.classId == kClassHeldLonger)
        expired = s.holdCount >= kHoldClassV;
    else
        expired = s.holdCount >= holdLimitEx2();
    if (expired) {
        m_lastHeldEx2Id = firstRecord(s).objectId;
        return -2;
    }

    // Counts drawings past the record's frame, and not while paused, except that type 20 counts
    // each drawing. With a limit of 5, five such drawings succeed and the next returns -2.
    if ((type20 && s.holdCount <= kHoldType20 - 1) || (frame > s.frame && !m_bPause))
        ++s.holdCount;
    *out = &s;
    return 0;
}

void CQELDataUnit::expireTrackEx2(const std::string &key)
{
    // Uses the id left by the -2 result, so selectTrackFrameEx2 must have run for this same key
    // just before.
    if (const auto cb = drawOneTrackCB.load()) {
        const int16_t zeroBox[4] = {0, 0, 0, 0};
        cb(0, uint32_t(m_lastHeldEx2Id), 3, 0, zeroBox, 1);
    }
    removeObjectStyleEx2(key);
    m_trackEx2Map.erase(key);
}

// Converts from the 8192 scale to pixels, entries 0 and 2 by the window width, 1 and 3 by its
// height, dropping fractions: 4096 in 1080 gives 540. Without a drawer the result is all zeros.
void CQELDataUnit::scaleBoxEx2(const int16_t in[4], int16_t out[4])
{
    // The target size the pass read once (not a query per box).
    const int32_t w = m_pDrawer ? m_nWindowWidth : 0;
    const int32_t h = m_pDrawer ? m_nWindowHeight : 0;
    const int32_t extents[4] = {w, h, w, h};
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<int16_t>(static_cast<int32_t>(in[i]) * extents[i] / 8192);
}

void CQELDataUnit::frameBoxEx2(const TrackEx2Frame &s, uint32_t frame, int16_t box[4])
{
    for (int i = 0; i < 4; ++i)
        box[i] = 0;
    if (!s.hasMain)
        return; // the second record's box list or alternative box may give one
    scaleBoxEx2(s.main.box, box);
    if (s.previousFrame != 0 && s.previousFrame < frame && frame < s.frame) {
        LOG_DEBUG("drawTrackEx2 calculate track point by interpolation \n");
        int16_t prev[4];
        scaleBoxEx2(s.previous.box, prev);
        // With previous frame 10 and this one 14, drawing 12 gives t = 0.5, so 100 and 200 pixels
        // give 150.
        const float t = static_cast<float>(frame - s.previousFrame) / static_cast<float>(s.frame - s.previousFrame);
        for (int i = 0; i < 4; ++i)
            box[i] = static_cast<int16_t>(static_cast<float>(box[i] - prev[i]) * t + static_cast<float>(prev[i]));
    }
    // The host gets the record's own box, neither scaled nor interpolated.
    if (const auto cb = drawOneTrackCB.load())
        cb(s.main.classId, s.main.objectId, s.main.operatorType, s.main.objType, s.main.box, 1);
}

void CQELDataUnit::filterTrackLevelEx2()
{
    // The level filter is the default Ex2 configuration's flag 2.
    uint8_t levelFilter = 0;
    {
        AX_Guard cfg(m_configLock);
        levelFilter = m_defaultObjectDisplay.flag2;
    }
    if (!levelFilter || m_trackEx2Map.size() < 2)
        return;
    // Keeps the objects of the lowest level in one pass. Levels 3, 1, 2, 1 in map order: 3 is kept
    // at first, 1 drops it, 2 is erased and the last 1 stays.
    uint8_t minimum = 0;
    bool first = true;
    for (auto it = m_trackEx2Map.begin(); it != m_trackEx2Map.end();) {
        // An object without frames is removed by its next selection.
        if (it->second.empty()) {
            ++it;
            continue;
        }
        const uint8_t level = firstRecord(it->second.front()).level;
        if (first) {
            minimum = level;
            first = false;
            ++it;
        } else if (level > minimum) {
            it = m_trackEx2Map.erase(it);
        } else if (level < minimum) {
            minimum = level;
            // Objects kept so far for their level have a higher one than this, so the whole range
            // before it goes. erase returns this object, which is then stepped over.
            it = m_trackEx2Map.erase(m_trackEx2Map.begin(), it);
            ++it;
        } else {
            ++it;
        }
    }
}
