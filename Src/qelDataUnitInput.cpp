// Input dispatch: one buffer, its length, its input type code and frame.
// The one place where a parser is chosen; nothing thrown below leaves here.
#include "qelDataUnit.h"

#include "Common/Log.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>

namespace {

typedef int (*InputHandler)(CQELDataUnit &unit, const void *data, int len, int frameSeq);

struct InputCode {
    int code;
    bool stampsFrame; // m_nFrameSeq is written before the parser runs
    InputHandler handler;
};

// Binary rules clear the store before the array is looked at, so a refused
// array still clears: wholly when it holds no rule, else all but lane rules
// and rules in alarm. A header too short to hold its count clears nothing.
int inputRules(CQELDataUnit &unit, const void *data, int len, bool compact)
{
    if (len >= static_cast<int>(offsetof(QelWebRuleArray, nRuleCnt) + sizeof(int32_t))) {
        int32_t count;
        std::memcpy(&count, static_cast<const uint8_t *>(data) + offsetof(QelWebRuleArray, nRuleCnt), sizeof count);
        unit.clearRule(count == 0);
    }
    return compact ? unit.parserWebRuleEx(data, len) : unit.parserWebRule(data, len);
}

const InputCode kInputCodes[] = {
    {TESSALINE_INPUT_JSON, true, [](CQELDataUnit &u, const void *d, int l, int) { return u.inputJsonData(d, l); }},
    {TESSALINE_INPUT_ALARM, false, [](CQELDataUnit &u, const void *d, int l, int) { return u.inputAlarmData(d, l); }},
    // The alarm input with objects writes two fields back into the host's records.
    {TESSALINE_INPUT_ALARM_EX, false,
     [](CQELDataUnit &u, const void *d, int l, int) {
         return u.inputAlarmDataEx(const_cast<void *>(d), static_cast<uint32_t>(l));
     }},
    {TESSALINE_INPUT_TRACK, true,
     [](CQELDataUnit &u, const void *d, int l, int) { return u.parserTrackEx(d, static_cast<uint32_t>(l), false); }},
    {TESSALINE_INPUT_MOVE_CHECK, true, [](CQELDataUnit &u, const void *d, int l, int) { return u.inputMoveCheckData(d, l); }},
    {TESSALINE_INPUT_RULE, true, [](CQELDataUnit &u, const void *d, int l, int) { return inputRules(u, d, l, false); }},
    {TESSALINE_INPUT_TRACK_EX2, true,
     [](CQELDataUnit &u, const void *d, int l, int f) {
         return u.ParserTrackEx2(static_cast<const uint8_t *>(d), l, static_cast<uint32_t>(f));
     }},
    {TESSALINE_INPUT_TIME_BOX, false, [](CQELDataUnit &u, const void *d, int l, int) { return u.inputTimeBoxData(d, l); }},
    {TESSALINE_INPUT_RULE_STAT, false, [](CQELDataUnit &u, const void *d, int l, int) { return u.inputRuleStatData(d, l); }},
    {TESSALINE_INPUT_SMART_MOTION, true, [](CQELDataUnit &u, const void *d, int l, int) { return u.parserSmartMotion(d, l); }},
    // VELM records are stamped by their parser, which gets the frame itself.
    {TESSALINE_INPUT_VELM, false,
     [](CQELDataUnit &u, const void *d, int l, int f) {
         return u.parserVelmData(d, static_cast<uint32_t>(l), static_cast<uint32_t>(f));
     }},
    {TESSALINE_INPUT_STATISTICS, true,
     [](CQELDataUnit &u, const void *d, int l, int f) {
         return u.inputStatisticsData(d, l, static_cast<uint32_t>(f));
     }},
    {TESSALINE_INPUT_WATER_LEVEL, true,
     [](CQELDataUnit &u, const void *d, int l, int f) {
         if (!u.m_elementSlots[TESSALINE_ELEMENT_WATER_LEVEL].enable)
             return 0;
         return u.inputWaterLevel(d, l, static_cast<uint32_t>(f));
     }},
    {TESSALINE_INPUT_RULE_EX, true, [](CQELDataUnit &u, const void *d, int l, int) { return inputRules(u, d, l, true); }},
    {TESSALINE_INPUT_VIDEO_OVERLAY, true, [](CQELDataUnit &u, const void *d, int l, int) { return u.inputVideoOverlay(d, l); }},
    {TESSALINE_INPUT_EVENT_INFO, false, [](CQELDataUnit &u, const void *d, int l, int) { return u.inputEventInfo(d, l); }},
};

} // namespace

int CQELDataUnit::inputdata(const void *data, int len, int type, int frameSeq)
{
    if (!data || len < 1)
        return -1;
    LOG_DEBUG("CQELDataUnit inputdata. pBuffer:%p, nBufferLen:%d, nType:%d, nFrameSeq:%d\n", data, len, type,
              frameSeq);
    const InputCode *entry = std::find_if(std::begin(kInputCodes), std::end(kInputCodes),
                                          [type](const InputCode &c) { return c.code == type; });
    if (entry == std::end(kInputCodes))
        return -1;
    if (entry->stampsFrame)
        m_nFrameSeq = frameSeq;
    int result = -1;
    try {
        result = entry->handler(*this, data, len, frameSeq);
    } catch (const std::exception &e) {
        LOG_ERROR("CQELDataUnit::inputdata throw exception: %s\n", e.what());
    } catch (...) {
        LOG_ERROR("CQELDataUnit::inputdata throw unknown exception\n");
    }
    return result;
}

int CQELDataUnit::inputEventInfo(const void *data, int len)
{
    AX_Guard hold(m_eventInfoLock);
    std::memset(m_eventInfo, 0, sizeof m_eventInfo);
    if (data && len > 0)
        std::memcpy(m_eventInfo, data, std::min<size_t>(static_cast<size_t>(len), sizeof m_eventInfo));
    return 1;
}
