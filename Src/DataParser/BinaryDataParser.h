// The water-level record parser: checks a code-28 buffer (a QelWaterLevelHead
// and its WaterGaugeInfo records, Include/TessalineRecords.h) and builds the
// WaterLevelInfo that the water-level layer draws. The parser object holds
// the port's list of such records, guarded by the unit's water-level lock.
#pragma once

#include "../../Include/TessalineRecords.h"

#include <cstdint>
#include <list>

// One accepted water-level input (1,032 bytes): the gauges keep the fields
// that the input reads; the bytes it does not read are zero.
struct WaterLevelInfo {
    static const int kMaxGauges = 16;
    uint32_t frame;   // the input's frame sequence number
    uint8_t version;  // 2 or 3
    uint8_t gaugeNum; // 1..16
    uint8_t reserved[2];
    WaterGaugeInfo gauges[kMaxGauges];
};
static_assert(sizeof(WaterLevelInfo) == 1032, "WaterLevelInfo layout");
static_assert(offsetof(WaterLevelInfo, gauges) == 8, "WaterLevelInfo layout");

class CBinaryDataParser {
public:
    virtual ~CBinaryDataParser();

    // data/len: the host's buffer. 0 with out filled, or -1 (logged) for a
    // short buffer, a bad version, more than 16 gauges or a length that is
    // not 8 + 64 per gauge (up to 63 bytes more pass). out is written only
    // on success.
    int parseWaterLevel(const uint8_t *data, int32_t len, uint32_t frame, WaterLevelInfo &out);

    std::list<WaterLevelInfo> m_waterLevelList; // at most the newest record (water-level lock)
};
