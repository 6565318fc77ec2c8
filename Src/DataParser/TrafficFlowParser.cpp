// "TrafficFlowStat" and "TrafficFlowStatInfo" documents (see TrafficFlowParser.h).
#include "DataParser/TrafficFlowParser.h"

#include "DataParser/JsonDataParser.h"
#include "DataParser/JsonReadHelpers.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

namespace {

// Compares in JsonCpp's unsigned index type and narrows only a size known to be below max, so a
// huge array cannot give a negative count.
int limitOf(const Json::Value &v, int max) { return v.size() < Json::ArrayIndex(max) ? int(v.size()) : max; }

// A section as cameras write it, "1 07:00:00-09:30:00": up to nine digits,
// one space, then two digits for each time field. What the scan format reads
// from such a text is plain; false for any other text.
bool readPlainSection(std::string_view text, FlowStatTimeSection &s)
{
    // The pattern for the part after the space: 'd' stands for a digit, any other character for
    // itself. It has 17 characters without the terminator.
    static const char kTail[] = "dd:dd:dd-dd:dd:dd";
    const size_t tail = sizeof kTail - 1;
    size_t digits = 0;
    // Looks at up to ten digits so that a number of ten or more is recognised and left to the
    // scan; nine digits, at most 999999999, always fit in int32_t.
    while (digits < text.size() && digits < 10 && std::isdigit(static_cast<unsigned char>(text[digits])))
        ++digits;
    // Only a minimum length is required: text after the last seconds is ignored, as the scan
    // ignores it.
    if (digits < 1 || digits > 9 || text.size() < digits + 1 + tail || text[digits] != ' ')
        return false;
    const std::string_view times = text.substr(digits + 1, tail);
    for (size_t i = 0; i < tail; ++i)
        if (kTail[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(times[i])) : times[i] != kTail[i])
            return false;
    int32_t enabled = 0;
    for (size_t i = 0; i < digits; ++i)
        enabled = enabled * 10 + (text[i] - '0');
    // Reads the two digits at an offset in the tail. In "07:00:00-09:30:00" two(0) is 7, two(9) is
    // 9 and two(12) is 30.
    auto two = [&times](size_t at) { return int32_t((times[at] - '0') * 10 + (times[at + 1] - '0')); };
    // The values follow the declaration order of the fields in FlowStatTimeSection, so reordering
    // that struct would mix up the times here.
    s = {enabled, two(0), two(3), two(6), two(9), two(12), two(15)};
    return true;
}

// A value that is not a string leaves the section as it was, 0 in a fresh block.
void readSection(const Json::Value &v, FlowStatTimeSection &s)
{
    if (!v.isString())
        return;
    // The scan is the rule; the plain form spares it for the common text.
    if (readPlainSection(jsonAsText(v), s))
        return;
    // sscanf needs a terminated text, which a string_view does not promise, hence the copy.
    const std::string text(jsonAsText(v));
    // The scan stores fields until the first mismatch and leaves the rest alone: "1 07:30" sets
    // enabled 1, hour 7 and minute 30 only.
    std::sscanf(text.c_str(), "%d %02d:%02d:%02d-%02d:%02d:%02d", &s.enabled, &s.beginHour, &s.beginMinute,
                &s.beginSecond, &s.endHour, &s.endMinute, &s.endSecond);
}

// Upper and lower alarms share this reader but differ in sections per day, so the caller passes
// the limit, which must not exceed the second dimension of alarm.sections. The scalar fields are
// written whether or not the document gives them.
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
        // The position in the JSON arrays is the position in the block: entry j of day d goes to
        // sections[d][j], and entries beyond the limits are dropped.
        for (int j = 0; j < n; ++j)
            readSection(jsonElement(day, Json::ArrayIndex(j)), alarm.sections[d][j]);
    }
}

// A floating value truncated toward zero into 32 bits, saturated at the
// ends (a document may give any magnitude).
int32_t truncToInt32(double d)
{
    // NaN has to be caught first: it fails both comparisons below and would reach the cast, which
    // is undefined for it.
    if (std::isnan(d))
        return 0;
    // Both limits are exact in a double, so the final cast sees only values that fit: 1e12 gives
    // INT32_MAX, -3.9 gives -3.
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

// Hands on one block of fixed size whatever the document holds; ruleCount tells how many rules are
// filled.
bool ParserTrafficFlowStat(const Json::Value &root, CQELDataUnit *unit)
{
    // calloc supplies the zeroes that the parsers below count on, since they write only what the
    // document gives.
    FlowStatRuleArray *block = static_cast<FlowStatRuleArray *>(std::calloc(1, sizeof(FlowStatRuleArray)));
    if (!block)
        return false;
    ParserFlowStatConfig(jsonMember(root, "TrafficFlowStat"), block);
    JsonDataCB(0x8, block, sizeof(FlowStatRuleArray), unit);
    std::free(block);
    return true;
}

// Does not clear the array, so the caller has to pass it zeroed, as ParserTrafficFlowStat does.
void ParserFlowStatConfig(const Json::Value &value, FlowStatRuleArray *array)
{
    if (!array)
        return;
    const Json::Value &period = jsonMember(value, "Period");
    if (!period.isNull()) {
        // Tells a given period of 0 from an absent one.
        array->periodGiven = 1;
        array->period = jsonAsIntOrZero(period);
    }
    const Json::Value &config = jsonMember(value, "Config");
    array->ruleCount = limitOf(config, QEL_MAX_FLOW_STAT_RULES);
    for (int i = 0; i < array->ruleCount; ++i)
        ParserFlowStatRule(jsonElement(config, Json::ArrayIndex(i)), &array->rules[i]);
}

// Each member is optional and an absent one leaves its fields untouched, so the rule has to arrive
// zeroed.
void ParserFlowStatRule(const Json::Value &value, FlowStatRuleInfo *rule)
{
    if (!rule)
        return;
    const Json::Value &enable = jsonMember(value, "Enable");
    if (!enable.isNull()) {
        rule->enableGiven = 1;
        rule->enable = jsonAsFlag(enable) ? 1 : 0;
    }
    const Json::Value &preset = jsonMember(value, "PresetID");
    if (!preset.isNull())
        rule->presetId = jsonAsIntOrZero(preset);
    const Json::Value &name = jsonMember(value, "StatName");
    if (!name.isNull())
        copyJsonText(rule->statName, sizeof rule->statName, jsonAsText(name));
    QelRegion &region = rule->detectRegion;
    const Json::Value &detectRegion = jsonMember(value, "DetectRegion");
    if (!detectRegion.isNull())
        ParserPoints(detectRegion, limitOf(detectRegion, 32), region.points, &region.nPointNum);
    // Line and region share the same points and point count. The line is read second, so it takes
    // precedence when a rule has both, and detectLine tells the reader which of the two the points
    // describe.
    const Json::Value &detectLine = jsonMember(value, "DetectLine");
    if (!detectLine.isNull()) {
        ParserPoints(detectLine, limitOf(detectLine, 2), region.points, &region.nPointNum);
        rule->detectLine = 1;
    }
    const Json::Value &upper = jsonMember(value, "FlowUpperAlarm");
    if (!upper.isNull())
        readAlarm(upper, rule->upperAlarm, QEL_FLOW_UPPER_SECTIONS);
    const Json::Value &lower = jsonMember(value, "FlowLowerAlarm");
    if (!lower.isNull())
        readAlarm(lower, rule->lowerAlarm, QEL_FLOW_LOWER_SECTIONS);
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
    // A value of another kind ends without a callback. A missing list goes on and reaches the
    // callback with length 0.
    const Json::Value &list = jsonMember(root, "TrafficFlowStatInfo");
    if (!list.isNull() && !list.isArray())
        return true;
    const size_t n = list.size();
    // The callback takes a 32-bit byte length.
    if (n > UINT32_MAX / sizeof(LaneFlowInfo))
        return false;
    // calloc may return null for a size of 0, which would look like a lack of memory; one record
    // avoids that for an empty list.
    LaneFlowInfo *records = static_cast<LaneFlowInfo *>(std::calloc(n ? n : 1, sizeof(LaneFlowInfo)));
    if (!records)
        return false;
    for (size_t i = 0; i < n; ++i) {
        // Set for each element, even one that gives no lane data; ParserLaneFlowInfo does not
        // touch it.
        records[i].valid = 1;
        ParserLaneFlowInfo(jsonElement(list, Json::ArrayIndex(i)), &records[i]);
    }
    JsonDataCB(0x10, records, uint32_t(n * sizeof(LaneFlowInfo)), unit);
    std::free(records);
    return true;
}

// Sets one bit of itemMask for each member present, so a reader can tell a count of 0 from one not
// given. Bits are only added, never cleared, so the record has to arrive zeroed.
bool ParserLaneFlowInfo(const Json::Value &value, LaneFlowInfo *record)
{
    if (!record)
        return false;
    // The members a record reads, found in one pass: the lane, the counts,
    // the floating values, the end of the queue and the direction.
    static const std::string_view kKeyNames[] = {
        "Lane",          "TotalVehiclesInAllLanes", "Vehicles",         "LargeVehicles",
        "MediumVehicles", "SmallVehicles",          "TruckVehicles",    "PassengerCarVehicles",
        "MotoVehicles",  "State",                   "AverageSpeed",     "TimeOccupyRatio",
        "SpaceOccupyRatio", "SpaceHeadway",         "TimeHeadway",      "BackOfQueue",
        "DrivingDirection",
    };
    // Positions in kKeyNames: the nine counts start at 1, the five floating values at 10. The
    // order of the names must match the item tables, for example key 3, "LargeVehicles", is read
    // with kIntItems[2].
    enum : size_t { kLane = 0, kFirstCount = 1, kFirstFloat = 10, kBackOfQueue = 15, kDirection = 16, kKeyCount = 17 };
    struct IntItem {
        uint32_t bit;
        int32_t LaneFlowInfo::*field;
    };
    static const IntItem kIntItems[] = {
        {LANE_ITEM_TOTAL, &LaneFlowInfo::totalVehiclesInAllLanes},
        {LANE_ITEM_VEHICLES, &LaneFlowInfo::vehicles},
        {LANE_ITEM_LARGE, &LaneFlowInfo::largeVehicles},
        {LANE_ITEM_MEDIUM, &LaneFlowInfo::mediumVehicles},
        {LANE_ITEM_SMALL, &LaneFlowInfo::smallVehicles},
        {LANE_ITEM_TRUCK, &LaneFlowInfo::truckVehicles},
        {LANE_ITEM_PASSENGER_CAR, &LaneFlowInfo::passengerCarVehicles},
        {LANE_ITEM_MOTO, &LaneFlowInfo::motoVehicles},
        {LANE_ITEM_STATE, &LaneFlowInfo::state},
    };
    struct FloatItem {
        uint32_t bit;
        float LaneFlowInfo::*field;
    };
    static const FloatItem kFloatItems[] = {
        {LANE_ITEM_AVERAGE_SPEED, &LaneFlowInfo::averageSpeed},
        {LANE_ITEM_TIME_OCCUPY, &LaneFlowInfo::timeOccupyRatio},
        {LANE_ITEM_SPACE_OCCUPY, &LaneFlowInfo::spaceOccupyRatio},
        {LANE_ITEM_SPACE_HEADWAY, &LaneFlowInfo::spaceHeadway},
        {LANE_ITEM_TIME_HEADWAY, &LaneFlowInfo::timeHeadway},
    };
    // Compares only the numbers of entries. Two names swapped in one table still compile, so a new
    // item has to go to the same place in both lists.
    static_assert(std::size(kKeyNames) == kKeyCount && std::size(kIntItems) == kFirstFloat - kFirstCount &&
                      std::size(kFloatItems) == kBackOfQueue - kFirstFloat,
                  "lane keys and items in step");
    static const JsonKeySet s_keys(kKeyNames);
    const JsonMembers<kKeyCount> members(value, s_keys);

    const Json::Value &lane = members[kLane];
    if (!lane.isNull()) {
        record->itemMask |= LANE_ITEM_LANE;
        // Lanes count from 1 on screen; wraps rather than overflows at the top.
        record->lane = int32_t(uint32_t(jsonAsIntOrZero(lane)) + 1u);
    }
    for (size_t i = 0; i < std::size(kIntItems); ++i) {
        const Json::Value &v = members[kFirstCount + i];
        if (!v.isNull()) {
            record->itemMask |= kIntItems[i].bit;
            record->*kIntItems[i].field = jsonAsIntOrZero(v);
        }
    }
    for (size_t i = 0; i < std::size(kFloatItems); ++i) {
        const Json::Value &v = members[kFirstFloat + i];
        if (!v.isNull()) {
            record->itemMask |= kFloatItems[i].bit;
            record->*kFloatItems[i].field = static_cast<float>(jsonAsFloat(v));
        }
    }
    const Json::Value &queue = members[kBackOfQueue];
    if (!queue.isNull()) {
        record->itemMask |= LANE_ITEM_BACK_OF_QUEUE;
        // Saturates because a plain cast of a magnitude beyond 32 bits would be undefined: a queue
        // of 12.7 is stored as 12.
        record->backOfQueue = truncToInt32(jsonAsFloat(queue));
    }
    const Json::Value &dir = members[kDirection];
    if (!dir.isNull()) {
        record->itemMask |= LANE_ITEM_DIRECTION;
        const std::string_view word = dir.isString() ? jsonAsText(dir) : std::string_view();
        // Another word, or a value that is not a string, gives 0 while the direction bit stays
        // set, so an unknown direction differs from an absent one.
        record->drivingDirection = word == "Approach" ? 1 : word == "Leave" ? 2 : 0;
    }
    return true;
}
