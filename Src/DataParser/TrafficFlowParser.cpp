// "TrafficFlowStat" and "TrafficFlowStatInfo" documents (see TrafficFlowParser.h).
#include "DataParser/TrafficFlowParser.h"

#include "DataParser/JsonDataParser.h"
#include "DataParser/JsonReadHelpers.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

int limitOf(const Json::Value &v, int max) { return v.size() < Json::ArrayIndex(max) ? int(v.size()) : max; }

// A section as cameras write it, "1 07:00:00-09:30:00": up to nine digits,
// one space, then two digits for each time field. What the scan format reads
// from such a text is plain; false for any other text.
bool readPlainSection(std::string_view text, FlowStatTimeSection &s)
{
    static const char kTail[] = "dd:dd:dd-dd:dd:dd";
    const size_t tail = sizeof kTail - 1;
    size_t digits = 0;
    while (digits < text.size() && digits < 10 && std::isdigit(static_cast<unsigned char>(text[digits])))
        ++digits;
    if (digits < 1 || digits > 9 || text.size() < digits + 1 + tail || text[digits] != ' ')
        return false;
    const std::string_view times = text.substr(digits + 1, tail);
    for (size_t i = 0; i < tail; ++i)
        if (kTail[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(times[i])) : times[i] != kTail[i])
            return false;
    int32_t enabled = 0;
    for (size_t i = 0; i < digits; ++i)
        enabled = enabled * 10 + (text[i] - '0');
    auto two = [&times](size_t at) { return int32_t((times[at] - '0') * 10 + (times[at + 1] - '0')); };
    s = {enabled, two(0), two(3), two(6), two(9), two(12), two(15)};
    return true;
}

void readSection(const Json::Value &v, FlowStatTimeSection &s)
{
    if (!v.isString())
        return;
    // The scan is the rule; the plain form spares it for the common text.
    if (readPlainSection(jsonAsText(v), s))
        return;
    const std::string text(jsonAsText(v));
    std::sscanf(text.c_str(), "%d %02d:%02d:%02d-%02d:%02d:%02d", &s.enabled, &s.beginHour, &s.beginMinute,
                &s.beginSecond, &s.endHour, &s.endMinute, &s.endSecond);
}

void readAlarm(const Json::Value &m, FlowStatAlarmInfo &alarm, int sectionsPerDay)
{
    alarm.enable = jsonAsFlag(jsonMember(m, "Enable")) ? 1 : 0;
    alarm.period = jsonAsIntOrZero(jsonMember(m, "Period"));
    alarm.limit = jsonAsIntOrZero(jsonMember(m, "Limit"));
    alarm.restore = jsonAsIntOrZero(jsonMember(m, "Restore"));
    alarm.delay = jsonAsIntOrZero(jsonMember(m, "Delay"));
    alarm.interval = jsonAsIntOrZero(jsonMember(m, "Interval"));
    alarm.reportTimes = jsonAsIntOrZero(jsonMember(m, "ReportTimes"));
    const Json::Value &days = jsonMember(jsonMember(m, "EventHandler"), "TimeSection");
    const int dayCount = limitOf(days, QEL_FLOW_ALARM_DAYS);
    for (int d = 0; d < dayCount; ++d) {
        const Json::Value &day = jsonElement(days, Json::ArrayIndex(d));
        const int n = limitOf(day, sectionsPerDay);
        for (int j = 0; j < n; ++j)
            readSection(jsonElement(day, Json::ArrayIndex(j)), alarm.sections[d][j]);
    }
}

// A floating value truncated toward zero into 32 bits, saturated at the
// ends (a document may give any magnitude).
int32_t truncToInt32(double d)
{
    if (std::isnan(d))
        return 0;
    if (d >= 2147483647.0)
        return INT32_MAX;
    if (d <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(d);
}

} // namespace

bool ParserTrafficFlowStat(const char *text, CQELDataUnit *unit)
{
    if (!text)
        return false;
    Json::Value root;
    return !parseJsonText(text, root) || ParserTrafficFlowStat(root, unit);
}

bool ParserTrafficFlowStat(const Json::Value &root, CQELDataUnit *unit)
{
    FlowStatRuleArray *block = static_cast<FlowStatRuleArray *>(std::calloc(1, sizeof(FlowStatRuleArray)));
    if (!block)
        return false;
    ParserFlowStatConfig(jsonMember(root, "TrafficFlowStat"), block);
    JsonDataCB(0x8, block, sizeof(FlowStatRuleArray), unit);
    std::free(block);
    return true;
}

void ParserFlowStatConfig(const Json::Value &value, FlowStatRuleArray *array)
{
    if (!array)
        return;
    if (jsonHas(value, "Period")) {
        array->periodGiven = 1;
        array->period = jsonAsIntOrZero(jsonMember(value, "Period"));
    }
    const Json::Value &config = jsonMember(value, "Config");
    array->ruleCount = limitOf(config, QEL_MAX_FLOW_STAT_RULES);
    for (int i = 0; i < array->ruleCount; ++i)
        ParserFlowStatRule(jsonElement(config, Json::ArrayIndex(i)), &array->rules[i]);
}

void ParserFlowStatRule(const Json::Value &value, FlowStatRuleInfo *rule)
{
    if (!rule)
        return;
    if (jsonHas(value, "Enable")) {
        rule->enableGiven = 1;
        rule->enable = jsonAsFlag(jsonMember(value, "Enable")) ? 1 : 0;
    }
    if (jsonHas(value, "PresetID"))
        rule->presetId = jsonAsIntOrZero(jsonMember(value, "PresetID"));
    if (jsonHas(value, "StatName"))
        copyJsonText(rule->statName, sizeof rule->statName, jsonAsText(jsonMember(value, "StatName")));
    QelRegion &region = rule->detectRegion;
    if (jsonHas(value, "DetectRegion")) {
        const Json::Value &points = jsonMember(value, "DetectRegion");
        ParserPoints(points, limitOf(points, 32), region.points, &region.nPointNum);
    }
    if (jsonHas(value, "DetectLine")) {
        const Json::Value &points = jsonMember(value, "DetectLine");
        ParserPoints(points, limitOf(points, 2), region.points, &region.nPointNum);
        rule->detectLine = 1;
    }
    if (jsonHas(value, "FlowUpperAlarm"))
        readAlarm(jsonMember(value, "FlowUpperAlarm"), rule->upperAlarm, QEL_FLOW_UPPER_SECTIONS);
    if (jsonHas(value, "FlowLowerAlarm"))
        readAlarm(jsonMember(value, "FlowLowerAlarm"), rule->lowerAlarm, QEL_FLOW_LOWER_SECTIONS);
}

bool ParserTrafficFlowStatInfo(const char *text, CQELDataUnit *unit)
{
    if (!text)
        return false;
    Json::Value root;
    return !parseJsonText(text, root) || ParserTrafficFlowStatInfo(root, unit);
}

bool ParserTrafficFlowStatInfo(const Json::Value &root, CQELDataUnit *unit)
{
    const Json::Value &list = jsonMember(root, "TrafficFlowStatInfo");
    if (!list.isNull() && !list.isArray())
        return true;
    const size_t n = list.size();
    // The callback takes a 32-bit byte length.
    if (n > UINT32_MAX / sizeof(LaneFlowInfo))
        return false;
    LaneFlowInfo *records = static_cast<LaneFlowInfo *>(std::calloc(n ? n : 1, sizeof(LaneFlowInfo)));
    if (!records)
        return false;
    for (size_t i = 0; i < n; ++i) {
        records[i].valid = 1;
        ParserLaneFlowInfo(jsonElement(list, Json::ArrayIndex(i)), &records[i]);
    }
    JsonDataCB(0x10, records, uint32_t(n * sizeof(LaneFlowInfo)), unit);
    std::free(records);
    return true;
}

bool ParserLaneFlowInfo(const Json::Value &value, LaneFlowInfo *record)
{
    if (!record)
        return false;
    struct IntItem {
        const char *key;
        uint32_t bit;
        int32_t LaneFlowInfo::*field;
    };
    static const IntItem kIntItems[] = {
        {"TotalVehiclesInAllLanes", LANE_ITEM_TOTAL, &LaneFlowInfo::totalVehiclesInAllLanes},
        {"Vehicles", LANE_ITEM_VEHICLES, &LaneFlowInfo::vehicles},
        {"LargeVehicles", LANE_ITEM_LARGE, &LaneFlowInfo::largeVehicles},
        {"MediumVehicles", LANE_ITEM_MEDIUM, &LaneFlowInfo::mediumVehicles},
        {"SmallVehicles", LANE_ITEM_SMALL, &LaneFlowInfo::smallVehicles},
        {"TruckVehicles", LANE_ITEM_TRUCK, &LaneFlowInfo::truckVehicles},
        {"PassengerCarVehicles", LANE_ITEM_PASSENGER_CAR, &LaneFlowInfo::passengerCarVehicles},
        {"MotoVehicles", LANE_ITEM_MOTO, &LaneFlowInfo::motoVehicles},
        {"State", LANE_ITEM_STATE, &LaneFlowInfo::state},
    };
    struct FloatItem {
        const char *key;
        uint32_t bit;
        float LaneFlowInfo::*field;
    };
    static const FloatItem kFloatItems[] = {
        {"AverageSpeed", LANE_ITEM_AVERAGE_SPEED, &LaneFlowInfo::averageSpeed},
        {"TimeOccupyRatio", LANE_ITEM_TIME_OCCUPY, &LaneFlowInfo::timeOccupyRatio},
        {"SpaceOccupyRatio", LANE_ITEM_SPACE_OCCUPY, &LaneFlowInfo::spaceOccupyRatio},
        {"SpaceHeadway", LANE_ITEM_SPACE_HEADWAY, &LaneFlowInfo::spaceHeadway},
        {"TimeHeadway", LANE_ITEM_TIME_HEADWAY, &LaneFlowInfo::timeHeadway},
    };

    if (jsonHas(value, "Lane")) {
        record->itemMask |= LANE_ITEM_LANE;
        // Lanes count from 1 on screen; wraps rather than overflows at the top.
        record->lane = int32_t(uint32_t(jsonAsIntOrZero(jsonMember(value, "Lane"))) + 1u);
    }
    for (const IntItem &item : kIntItems) {
        if (jsonHas(value, item.key)) {
            record->itemMask |= item.bit;
            record->*item.field = jsonAsIntOrZero(jsonMember(value, item.key));
        }
    }
    for (const FloatItem &item : kFloatItems) {
        if (jsonHas(value, item.key)) {
            record->itemMask |= item.bit;
            record->*item.field = static_cast<float>(jsonAsFloat(jsonMember(value, item.key)));
        }
    }
    if (jsonHas(value, "BackOfQueue")) {
        record->itemMask |= LANE_ITEM_BACK_OF_QUEUE;
        record->backOfQueue = truncToInt32(jsonAsFloat(jsonMember(value, "BackOfQueue")));
    }
    if (jsonHas(value, "DrivingDirection")) {
        record->itemMask |= LANE_ITEM_DIRECTION;
        const Json::Value &dir = jsonMember(value, "DrivingDirection");
        const std::string_view word = dir.isString() ? jsonAsText(dir) : std::string_view();
        record->drivingDirection = word == "Approach" ? 1 : word == "Leave" ? 2 : 0;
    }
    return true;
}
