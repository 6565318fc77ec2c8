#include "TrackList.h"

void CTrackList::push(const QelTrackInfo &record) { m_history.push_back(record); }

int CTrackList::pointCount(const QelTrackInfo &record)
{
    const int32_t n = record.nPointNum;
    return n < 0 ? 0 : (n > kMaxPoints ? kMaxPoints : n);
}
