// Water-level buffers (input code 28).
#include "BinaryDataParser.h"

#include "../Common/Log.h"

#include <cstring>

CBinaryDataParser::~CBinaryDataParser() = default;

int CBinaryDataParser::parseWaterLevel(const uint8_t *data, int32_t len, uint32_t frame, WaterLevelInfo &out)
{
    if (!data || len < static_cast<int32_t>(sizeof(QelWaterLevelHead))) {
        LOG_INFO("parseWaterLevel info is illegal. nBufferLen:%d\n", len);
        return -1;
    }
    QelWaterLevelHead head;
    std::memcpy(&head, data, sizeof head);
    if (head.nVersion != 2 && head.nVersion != 3) {
        LOG_INFO("WaterGauge Version illegal,nVersion:%d \n", static_cast<int>(static_cast<int8_t>(head.nVersion)));
        return -1;
    }
    if (head.nGaugeNum > WaterLevelInfo::kMaxGauges) {
        LOG_INFO("WaterGaugeNum is out of range,nWaterGaugeNum:%d \n",
                 static_cast<int>(static_cast<int8_t>(head.nGaugeNum)));
        return -1;
    }
    // Without a gauge the per-gauge length is undefined: such a buffer is
    // refused like one of a wrong length (the stored record stays shown).
    const int32_t body = len - static_cast<int32_t>(sizeof head);
    const int32_t perGauge = head.nGaugeNum ? body / head.nGaugeNum : body;
    if (head.nGaugeNum == 0 || perGauge != static_cast<int32_t>(sizeof(WaterGaugeInfo))) {
        LOG_WARN("WaterGauge InfoLen illegal, InfoLen:%d \n", perGauge);
        return -1;
    }

    WaterLevelInfo info;
    std::memset(&info, 0, sizeof info);
    info.frame = frame;
    info.version = head.nVersion;
    info.gaugeNum = head.nGaugeNum;
    for (int i = 0; i < head.nGaugeNum; ++i) {
        WaterGaugeInfo in;
        std::memcpy(&in, data + sizeof head + sizeof in * static_cast<size_t>(i), sizeof in);
        // Only the fields that are read; the unread bytes stay zero.
        WaterGaugeInfo &g = info.gauges[i];
        std::memcpy(g.rulerPoint1, in.rulerPoint1, sizeof g.rulerPoint1);
        std::memcpy(g.rulerPoint2, in.rulerPoint2, sizeof g.rulerPoint2);
        g.nShowSeconds = in.nShowSeconds;
        g.fWaterLevel = in.fWaterLevel;
        g.nWaterStatus = in.nWaterStatus;
        g.nColorKind = in.nColorKind;
        g.nInfoKind = in.nInfoKind;
        g.fRulerValue1 = in.fRulerValue1;
        g.fRulerValue2 = in.fRulerValue2;
        g.fRulerStep = in.fRulerStep;
        std::memcpy(g.textPoint, in.textPoint, sizeof g.textPoint);
        g.fWaterSpeed = in.fWaterSpeed;
        g.fSectionSpeed = in.fSectionSpeed;
        g.fCurrentFlow = in.fCurrentFlow;
        g.fTotalFlow = in.fTotalFlow;
    }
    out = info;
    return 0;
}
