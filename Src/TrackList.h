// CTrackList: the recent history of one tracked object, as the track store
// keeps it (one per track key, owned by its map entry) and the track layer
// draws it. Every field is guarded by the unit's track lock.
#pragma once

#include "../Include/TessalineRecords.h"

#include <windows.h>

#include <cstdint>
#include <deque>

class CTrackList {
public:
    // A push that makes kMaxHistory records drops the oldest.
    static const size_t kMaxHistory = 50;
    static const int kMaxPoints = 10; // point entries of one record

    CTrackList() = default;
    virtual ~CTrackList() = default;
    CTrackList(const CTrackList &) = delete;
    CTrackList &operator=(const CTrackList &) = delete;

    // Appends a copy at the back of the history.
    void push(const QelTrackInfo &record);
    // A record's point count as far as its entries go: 0..kMaxPoints.
    static int pointCount(const QelTrackInfo &record);

    uint32_t m_nAlarmCount = 0;     // counted down by the layer
    uint32_t m_nFirstFrame = 0;     // creation frame, then the stamp of the oldest record kept
    uint32_t m_nLastDrawFrame = 0;  // last non-zero drawing frame
    uint32_t m_nLastUpdateFrame = 0;
    int32_t m_bEnable = 1;          // operator 4 clears it, any other update sets it
    std::deque<QelTrackInfo> m_history; // oldest first
    // The latest drawn box (left, top, right, bottom) in the track's record
    // units (1/1024 or 1/8192 of the window): the hit test reads it.
    RECT m_lastBox = {0, 0, 0, 0};
    COLORREF m_colour = 0x00FF00;
    // The host's colour: a pen of the port's drawer, owned by the track,
    // null without a drawer or after a drawer change until the layer makes
    // it again. While m_bCustomColour is set the track is never removed as
    // stale; releasing the pen for the rule store clears it.
    void *m_pCustomPen = nullptr;
    uint8_t m_bSpecialShape = 0;
    bool m_bCustomColour = false;
};
