// Binary records as a host builds them for the drawing library: rule arrays
// in the full and the compact wire form, and alarm buffers. Offsets and sizes
// are those of the library's input formats; nothing here knows the library's
// internals.
#pragma once

#include "TessalineRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct HostPoint {
    int32_t x = 0;
    int32_t y = 0; // 0..8191 both
};

// One rule as the host describes it.
struct HostRule {
    uint32_t type = 0;
    uint32_t enable = 1;
    int32_t direction = -1;
    int32_t id = 0;
    std::string name; // in the encoding DRAW_SetStringEncodeType announces
    std::vector<HostPoint> line;
    std::vector<std::vector<HostPoint>> regions;        // rule regions, up to 100
    std::vector<std::vector<HostPoint>> detectRegions;  // up to 20
    std::vector<std::vector<HostPoint>> excludeRegions; // up to 10
    HostPoint dirLine[2];
    HostPoint namePoint = {-1, 0}; // x < 0: none (type 803 only)
    uint8_t blinkOff = 0;
};

// A rule array: the header points into the records it owns, so the object
// must stay where it is while the library reads it.
class RuleArray {
public:
    // False when a rule has more points or regions than its wire form holds
    // (message in error).
    bool build(const std::vector<HostRule> &rules, bool compact, std::string &error);
    const void *header() const { return &m_header; }
    int headerSize() const { return static_cast<int>(sizeof m_header); }

private:
    std::vector<QelWebRule> m_full;
    std::vector<QelWebRuleEx> m_compact;
    QelWebRuleArray m_header = {};
};

// The buffer of DRAW_InputAlarmData (a QelAlarmInfoArray): up to 64 records
// of rule name, event type and status.
struct HostAlarm {
    std::string ruleName;
    uint32_t eventType = 0;
    uint32_t status = 1;
};
std::vector<uint8_t> buildAlarmBuffer(const std::vector<HostAlarm> &alarms);

} // namespace demo
