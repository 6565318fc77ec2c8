// Grid, time-box, rule-statistics, smart-motion and video-overlay inputs
// (codes 7, 16, 22, 23, 36), and the clears of their stores. The host's
// buffers need not be aligned: records are copied out before they are read.
#include "qelDataUnit.h"

#include "../Include/TessalineRecords.h"
#include "Common/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {


// No length is checked here: the caller must have made sure that sizeof(T) bytes can be read at p.
template <typename T> T readRecord(const uint8_t *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Codes 7 and 36 differ only in their list, lock and slot. A full list or a
// disabled slot drops the new grid, so the layer keeps drawing what it has.
int storeGrid(CQELDataUnit &u, std::list<CQELDataUnit::GridFrameNode> &list, AX_Mutex &lock, int slot,
             const void *data, int len)
{
    if (!data || len <= 4)
        return 0;
    CQELDataUnit::GridFrameNode node;
    // The trailing () zeroes the block, so cells that a short payload does not reach count as
    // unset when drawn. Allocating before the lock is taken keeps the drawing pass from waiting on
    // it.
    node.cells.reset(new (std::nothrow) uint8_t[CQELDataUnit::kGridCellBytes]());
    if (!node.cells) {
        LOG_ERROR("Out of memory!\n");
        return 0;
    }
    const uint8_t *p = static_cast<const uint8_t *>(data);
    const QelGridHead head = readRecord<QelGridHead>(p);
    // inputdata writes m_nFrameSeq before it runs the handlers of both codes, so this is the
    // buffer's own frame, which pickGrid compares with the drawn one.
    node.frame = static_cast<uint32_t>(u.m_nFrameSeq);
    node.columns = head.nColumns;
    node.rows = head.nRows;
    const size_t payload = std::min(static_cast<size_t>(len) - sizeof head, CQELDataUnit::kGridCellBytes);
    std::memcpy(node.cells.get(), p + sizeof head, payload);

    AX_Guard hold(lock);
    // Room comes from pickGrid, which erases grids older than the one it picks. A list that is not
    // being drawn fills up and then takes nothing more until it is cleared.
    if (!u.m_elementSlots[slot].enable || list.size() >= CQELDataUnit::kMaxGridNodes)
        return 0;
    list.push_back(std::move(node));
    return 0;
}

} // namespace

// drawAlarmMapGrid reads these cells as one bit each, row by row, lowest bit first: with 10
// columns, row 1, column 2 is bit 12, that is bit 4 of byte 1.
int CQELDataUnit::inputMoveCheckData(const void *data, int len)
{
    return storeGrid(*this, m_AlarmMap, m_alarmMapLock, TESSALINE_ELEMENT_MOVE_CHECK_GRID, data, len);
}

// Here a cell is a whole byte and columns come first: with 5 rows, column 2, row 3 is byte 13.
int CQELDataUnit::inputVideoOverlay(const void *data, int len)
{
    return storeGrid(*this, m_VideoOverlayList, m_videoOverlayLock, TESSALINE_ELEMENT_VIDEO_OVERLAY_GRID, data, len);
}

// The table holds 255 boxes: a longer input keeps its first 255.
int CQELDataUnit::inputTimeBoxData(const void *data, int len)
{
    // Only whole records are taken; a refused input leaves the former boxes in place.
    if (!data || len < 1 || len % sizeof(TimeBoxInfo) != 0)
        return 0;
    const uint8_t *p = static_cast<const uint8_t *>(data);
    const int n = std::min(len / static_cast<int>(sizeof(TimeBoxInfo)), kMaxTimeBoxes);
    AX_Guard hold(m_timeBoxLock);
    for (int i = 0; i < n; ++i) {
        const TimeBoxInfo r = readRecord<TimeBoxInfo>(p + i * sizeof(TimeBoxInfo));
        TimeBoxItem &item = m_timeBoxes[i];
        std::memcpy(item.box, r.box, sizeof item.box);
        // Seconds take bits 0 to 5, minutes 6 to 11 and hours 12 to 16: 53577 is 13 * 4096 + 5 *
        // 64 + 9 and gives 13:05:09.
        std::snprintf(item.text, sizeof item.text, "%02d:%02d:%02d", static_cast<int>((r.nTime >> 12) & 31),
                      static_cast<int>((r.nTime >> 6) & 63), static_cast<int>(r.nTime & 63));
    }
    // The new count replaces the old one, so leftovers of a longer earlier input stay in the table
    // but are not drawn.
    m_timeBoxCount = n;
    return 1;
}

// The groups and items lie in the host's memory, not in the buffer; only
// their addresses can be checked (a null one holds nothing).
int CQELDataUnit::inputRuleStatData(const void *data, int len)
{
    if (!data || len < 1 || len % sizeof(RuleStatHead) != 0)
        return 0;
    const RuleStatHead head = readRecord<RuleStatHead>(static_cast<const uint8_t *>(data));
    // Clearing comes before the group address is checked, so a null one still empties the store.
    // The call takes m_ruleStatLock itself and has released it before the guard below.
    clearRuleStatData();
    if (head.nGroupNum > 0 && !head.pGroups)
        return 0;
    AX_Guard hold(m_ruleStatLock);
    const uint8_t *groups = reinterpret_cast<const uint8_t *>(head.pGroups);
    for (uint32_t g = 0; g < head.nGroupNum; ++g) {
        const RuleStatGroup group = readRecord<RuleStatGroup>(groups + g * sizeof(RuleStatGroup));
        const uint8_t *items = reinterpret_cast<const uint8_t *>(group.pItems);
        if (!items)
            continue;
        for (uint32_t i = 0; i < group.nItemNum; ++i) {
            const RuleStatItem item = readRecord<RuleStatItem>(items + i * sizeof(RuleStatItem));
            // The nesting is flattened: each node repeats its group's word and type, so two groups
            // of three items give six nodes.
            RuleStatNode node;
            node.groupWord = group.nGroupWord;
            node.ruleType = group.nRuleType;
            node.ruleId = item.nRuleId;
            node.statIndex = item.nStatIndex;
            node.value = item.nValue;
            try {
                m_ruleStatList.push_back(node);
            } catch (const std::bad_alloc &) {
                // Nodes stored before the failure stay in the list.
                return 0;
            }
        }
    }
    return 1;
}

void CQELDataUnit::clearRuleStatData()
{
    AX_Guard hold(m_ruleStatLock);
    m_ruleStatList.clear();
}

int CQELDataUnit::parserSmartMotion(const void *data, int len)
{
    AX_Guard hold(m_smartMotionLock);
    if (!data || len < static_cast<int>(sizeof(MotionData))) {
        LOG_ERROR("parserSmartMotion: MotionData invalid!\n");
        return -1;
    }
    const uint8_t *p = static_cast<const uint8_t *>(data);
    const MotionData head = readRecord<MotionData>(p);
    // The length must match the object count exactly; otherwise the whole input is refused before
    // anything is stored.
    if (static_cast<size_t>(len) != sizeof(MotionData) + head.nObjectNum * sizeof(MotionObjData)) {
        LOG_ERROR("parserSmartMotion: MotionObjData invalid!\n");
        return -1;
    }
    const uint32_t frame = static_cast<uint32_t>(m_nFrameSeq);
    for (int i = 0; i < head.nObjectNum; ++i) {
        const MotionObjData obj = readRecord<MotionObjData>(p + sizeof(MotionData) + i * sizeof(MotionObjData));
        SmartMotionEntry e;
        e.frame = frame;
        // These are corners, unlike the time boxes, which hold a centre and half sizes.
        e.left = obj.box[0];
        e.top = obj.box[1];
        e.right = obj.box[2];
        e.bottom = obj.box[3];
        e.type = static_cast<int8_t>(obj.nObjectType);
        // Entries queue per object in arrival order, and drawSmartMotion takes them from the
        // front. An object whose last entry is of frame 100 is drawn up to frame 104 and removed
        // after it.
        m_smartMotionMap[obj.nObjectID].push_back(e);
        LOG_DEBUG("parserSmartMotion objID:%u, decFrameID:%d\n", obj.nObjectID, m_nFrameSeq.load());
    }
    return 0;
}

int CQELDataUnit::clearAlarmMap()
{
    AX_Guard hold(m_alarmMapLock);
    m_AlarmMap.clear();
    LOG_DEBUG("m_AlarmMap clear\n");
    return 0;
}

// Objects go without the callback that drawSmartMotion makes when one expires.
int CQELDataUnit::clearSmartMotion()
{
    AX_Guard hold(m_smartMotionLock);
    m_smartMotionMap.clear();
    return 0;
}

// The overlay has no hold time, so its last grid is drawn until a newer one is due or this clear
// removes it.
int CQELDataUnit::clearVideoOverlayList()
{
    AX_Guard hold(m_videoOverlayLock);
    m_VideoOverlayList.clear();
    LOG_DEBUG("m_VideoOverlayList clear\n");
    return 0;
}
