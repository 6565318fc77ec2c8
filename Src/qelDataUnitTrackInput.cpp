// Track input (code 6): QelTrackInfo records, stamped with the input's frame,
// into the track store. The alarm inputs hand in their object tracks here
// too, forced, at frame 0.
#include "qelDataUnit.h"

#include "Common/Log.h"

#include <cstring>

namespace {

const uint8_t kFlagFollow = QEL_TRACK_FLAG_FOLLOW;

} // namespace

int CQELDataUnit::parserTrackEx(const void *data, uint32_t len, bool forced)
{
    if (len % sizeof(QelTrackInfo) != 0)
        return -1;
    // A track input without a frame sequence number is refused.
    if (m_nFrameSeq == 0 && !forced)
        return -1;
    if (!m_elementSlots[TESSALINE_ELEMENT_TRACK].enable)
        return -1;
    const uint32_t count = len / sizeof(QelTrackInfo);
    LOG_DEBUG("CQELDataUnit::parserTrackEx:%d,nframenum:%d\n\n", static_cast<int>(count), m_nFrameSeq.load());

    // One batch under one hold: the track layer sees none or all of it.
    AX_Guard hold(m_trackLock);
    if (!data || len == 0) {
        cleartrack();
        return 0;
    }
    const uint8_t *records = static_cast<const uint8_t *>(data);
    for (uint32_t i = 0; i < count; ++i) {
        // The host's buffer promises no alignment: each record is read into a copy.
        QelTrackInfo record;
        std::memcpy(&record, records + static_cast<size_t>(i) * sizeof record, sizeof record);
        record.nFrameSeq = static_cast<uint32_t>(m_nFrameSeq);
        if (record.nFlags & kFlagFollow) {
            putTrackIntoMap(m_followTrackMap, record);
        } else {
            LOG_DEBUG("putTrackIntoMap objID: %d, Operator:%d\n", record.nObjectID, record.nOperator);
            putTrackIntoMap(m_trackMap, record);
        }
    }
    // Alarm marks waiting for tracks last only until the next track input.
    m_trackAlarmMap.clear();
    return 0;
}
