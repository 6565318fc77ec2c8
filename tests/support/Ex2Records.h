// Ex2 record buffers for tests: records are built whole (4096 bytes, own
// size set) and laid one after another into a byte buffer, as a host does.
#pragma once

#include "TessalineRecords.h"

#include <cstring>
#include <vector>

inline QelTrackEx2Info ex2Record(uint8_t classId, uint32_t objectId, uint8_t objType, int16_t cx = 1000,
                                 int16_t cy = 1000, int16_t hw = 100, int16_t hh = 100)
{
    QelTrackEx2Info r;
    std::memset(&r, 0, sizeof r);
    r.classId = classId;
    r.objectId = objectId;
    r.objType = objType;
    r.nStructSize = QEL_TRACK_EX2_SIZE;
    r.box[0] = cx;
    r.box[1] = cy;
    r.box[2] = hw;
    r.box[3] = hh;
    return r;
}

// The records' bytes back to back; each contributes its nStructSize bytes
// (a size above 4096 pads with zeros).
inline std::vector<uint8_t> ex2Buffer(const std::vector<QelTrackEx2Info> &records)
{
    std::vector<uint8_t> out;
    for (const QelTrackEx2Info &r : records) {
        const size_t at = out.size();
        out.resize(at + r.nStructSize, 0);
        std::memcpy(out.data() + at, &r, r.nStructSize < sizeof r ? r.nStructSize : sizeof r);
    }
    return out;
}
