// Water-level input (code 28): the newest water-level record of the port.
#include "qelDataUnit.h"

#include "Common/Log.h"

#include <exception>

// The dispatch calls this only while slot 28 is enabled. A refused buffer
// leaves the stored record and the panel's display time as they were.
int CQELDataUnit::inputWaterLevel(const void *data, int len, uint32_t frame)
{
    WaterLevelInfo info = {};
    const int parsed = m_binaryDataParser.parseWaterLevel(static_cast<const uint8_t *>(data), len, frame, info);
    if (parsed != 0)
        return parsed;
    AX_Guard hold(m_waterLevelLock);
    m_waterLevelShowSeconds = info.gauges[0].nShowSeconds;
    m_waterLevelShownMs = 0;
    m_waterLevelLastTick = 0;
    m_binaryDataParser.m_waterLevelList.clear();
    try {
        m_binaryDataParser.m_waterLevelList.push_back(info);
    } catch (const std::exception &e) {
        LOG_ERROR("PUSH_BACK failed! %s\n", e.what());
        return -1;
    } catch (...) {
        LOG_ERROR("TRY_PUSH_BACK failed!\n");
        return -1;
    }
    return 0;
}

int CQELDataUnit::clearWaterLevelData()
{
    AX_Guard hold(m_waterLevelLock);
    m_binaryDataParser.m_waterLevelList.clear();
    m_waterLevelShownMs = 0;
    m_waterLevelLastTick = 0;
    return 0;
}
