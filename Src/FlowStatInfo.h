// CFlowStatInfo: the traffic-flow statistics panel of one port. It keeps the
// latest statistics of up to 16 lanes ("TrafficFlowStatInfo" documents) and
// draws them as red text rows down the left edge of the video, one group of
// rows per lane, four items to a row.
//
// The unit owns one instance (m_pFlowStatInfo); the drawer is the unit's and
// is not owned. m_lock guards the lanes: the draw, clearLanes and the unit's
// store of a new list take it. m_bEnable is a relaxed value written by
// DRAW_SetEnable without the lock.
#pragma once

#include "Common/AX_Mutex.h"
#include "Common/SharedValue.h"
#include "DataParser/TrafficFlowParser.h"
#include "Translate/Translate.h"

#include <cstdint>
#include <string>

class IDrawer;

class CFlowStatInfo {
public:
    explicit CFlowStatInfo(IDrawer *drawer);
    virtual ~CFlowStatInfo();
    CFlowStatInfo(const CFlowStatInfo &) = delete;
    CFlowStatInfo &operator=(const CFlowStatInfo &) = delete;

    // Draws the valid lanes; nothing for frame 0, when disabled or without a drawer.
    void draw(uint32_t frame);
    // Appends the text of one lane to text (empty on entry); returns its number of items.
    static int32_t buildLaneText(const LaneFlowInfo &lane, std::string &text);
    // Zeroes all 16 lanes (takes m_lock).
    void clearLanes();
    // Copies the first min(count, 16) records into the lanes (takes m_lock).
    void storeLanes(const LaneFlowInfo *lanes, size_t count);

    Relaxed<int32_t> m_bEnable{1};
    int32_t m_nFontSize = 20;
    AX_Mutex m_lock;
    LaneFlowInfo m_lanes[QEL_MAX_FLOW_LANES] = {};
    IDrawer *m_pDrawer;
    CTranslate m_translate;
};

// Plain string helpers of the lane text.
std::string appendSeparator(const std::string &text);                            // text + '>'
std::string concatString(const std::string &left, const std::string &right);     // left + right
