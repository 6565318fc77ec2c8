// "TrafficFlowStat" and "TrafficFlowStatInfo" documents: the traffic-flow
// statistics rules of a port (turned into extra rules of type 281 by the
// unit) and the latest counts per traffic lane (shown by the flow-statistics
// panel, CFlowStatInfo).
//
// The key parsers read the whole document, from its text or as parsed
// already (the pipeline parses once for all members), build their records
// zeroed in one block allocated without throwing, hand it to
// JsonDataCB and free it when the callback returns. They run on the caller's
// thread and touch only their document and their blocks.
#pragma once

#include "../../Include/TessalineRecords.h" // QelRegion

#include <json/json.h>

#include <cstddef>
#include <cstdint>

class CQELDataUnit;

constexpr int QEL_MAX_FLOW_STAT_RULES = 16;
constexpr int QEL_MAX_FLOW_LANES = 16;
constexpr int QEL_FLOW_ALARM_DAYS = 7;
constexpr int QEL_FLOW_ALARM_SECTIONS = 10;   // room per day
constexpr int QEL_FLOW_UPPER_SECTIONS = 10;   // read per day: upper-limit alarm
constexpr int QEL_FLOW_LOWER_SECTIONS = 6;    // lower-limit alarm

// One time section: "%d %02d:%02d:%02d-%02d:%02d:%02d".
struct FlowStatTimeSection {
    int32_t enabled;
    int32_t beginHour, beginMinute, beginSecond;
    int32_t endHour, endMinute, endSecond;
};

struct FlowStatAlarmInfo {
    uint8_t enable;
    int32_t period, limit, restore, delay, interval, reportTimes;
    FlowStatTimeSection sections[QEL_FLOW_ALARM_DAYS][QEL_FLOW_ALARM_SECTIONS];
};

struct FlowStatRuleInfo {
    uint8_t enableGiven; // 1 when the rule has "Enable"
    uint8_t enable;
    FlowStatAlarmInfo upperAlarm; // "FlowUpperAlarm"
    FlowStatAlarmInfo lowerAlarm; // "FlowLowerAlarm"
    QelRegion detectRegion;       // "DetectRegion", or "DetectLine" (2 points)
    char statName[128];           // not terminated when it fills the field
    int32_t presetId;
    uint32_t detectLine; // 1 when the rule has "DetectLine"
};

// One "TrafficFlowStat" document; the result callback takes exactly this size.
struct FlowStatRuleArray {
    uint32_t periodGiven;
    int32_t period;
    int32_t ruleCount; // 0..16
    FlowStatRuleInfo rules[QEL_MAX_FLOW_STAT_RULES];
};

static_assert(sizeof(FlowStatTimeSection) == 28, "FlowStatTimeSection layout");
static_assert(offsetof(FlowStatAlarmInfo, period) == 4, "FlowStatAlarmInfo layout");
static_assert(offsetof(FlowStatAlarmInfo, sections) == 28, "FlowStatAlarmInfo layout");
static_assert(sizeof(FlowStatAlarmInfo) == 1988, "FlowStatAlarmInfo layout");
static_assert(offsetof(FlowStatRuleInfo, upperAlarm) == 4, "FlowStatRuleInfo layout");
static_assert(offsetof(FlowStatRuleInfo, detectRegion) == 3980, "FlowStatRuleInfo layout");
static_assert(offsetof(FlowStatRuleInfo, statName) == 4240, "FlowStatRuleInfo layout");
static_assert(sizeof(FlowStatRuleInfo) == 4376, "FlowStatRuleInfo layout");
static_assert(offsetof(FlowStatRuleArray, rules) == 12, "FlowStatRuleArray layout");

// Item mask bits of LaneFlowInfo: each set when its key is present.
enum : uint32_t {
    LANE_ITEM_LANE = 0x1,
    LANE_ITEM_VEHICLES = 0x2,
    LANE_ITEM_TOTAL = 0x4,
    LANE_ITEM_SMALL = 0x8,
    LANE_ITEM_MEDIUM = 0x10,
    LANE_ITEM_LARGE = 0x20,
    LANE_ITEM_PASSENGER_CAR = 0x40,
    LANE_ITEM_TRUCK = 0x80,
    LANE_ITEM_MOTO = 0x100,
    LANE_ITEM_AVERAGE_SPEED = 0x200,
    LANE_ITEM_TIME_OCCUPY = 0x400,
    LANE_ITEM_SPACE_OCCUPY = 0x800,
    LANE_ITEM_SPACE_HEADWAY = 0x1000,
    LANE_ITEM_TIME_HEADWAY = 0x2000,
    LANE_ITEM_BACK_OF_QUEUE = 0x4000,
    LANE_ITEM_DIRECTION = 0x20000000,
    LANE_ITEM_STATE = 0x40000000,
};

// The statistics of one lane (172 bytes).
struct LaneFlowInfo {
    uint32_t valid; // 1 for every record built
    uint32_t itemMask;
    int32_t lane;   // "Lane" + 1
    int32_t vehicles;
    float averageSpeed;
    float timeOccupyRatio;
    float spaceOccupyRatio;
    float spaceHeadway;
    float timeHeadway;
    int32_t largeVehicles;
    int32_t mediumVehicles;
    int32_t smallVehicles;
    int32_t passengerCarVehicles;
    int32_t truckVehicles;
    int32_t motoVehicles;
    int32_t totalVehiclesInAllLanes;
    int32_t backOfQueue;
    int32_t state;            // as it came; the panel has words for 0..3
    int32_t drivingDirection; // 0 none, 1 approach, 2 leave
    uint8_t reserved[96];
};

static_assert(offsetof(LaneFlowInfo, lane) == 8, "LaneFlowInfo layout");
static_assert(offsetof(LaneFlowInfo, averageSpeed) == 16, "LaneFlowInfo layout");
static_assert(offsetof(LaneFlowInfo, largeVehicles) == 36, "LaneFlowInfo layout");
static_assert(offsetof(LaneFlowInfo, drivingDirection) == 72, "LaneFlowInfo layout");
static_assert(sizeof(LaneFlowInfo) == 172, "LaneFlowInfo layout");

// "TrafficFlowStat": hands one FlowStatRuleArray to JsonDataCB (flag 8).
// True also when the text does not parse (nothing handed on); false when
// the block cannot be allocated or the text is null.
bool ParserTrafficFlowStat(const char *text, CQELDataUnit *unit);
// The same for a document already parsed.
bool ParserTrafficFlowStat(const Json::Value &root, CQELDataUnit *unit);
// Fills a zeroed array from the "TrafficFlowStat" member; nothing when array is null.
void ParserFlowStatConfig(const Json::Value &value, FlowStatRuleArray *array);
// One element of "Config".
void ParserFlowStatRule(const Json::Value &value, FlowStatRuleInfo *rule);

// "TrafficFlowStatInfo": hands n LaneFlowInfo to JsonDataCB (flag 0x10),
// also when n is 0. False for a null text, a block that cannot be allocated
// or a list whose byte length does not fit 32 bits; true otherwise (nothing
// handed on when the text does not parse or the member is not an array).
bool ParserTrafficFlowStatInfo(const char *text, CQELDataUnit *unit);
// The same for a document already parsed.
bool ParserTrafficFlowStatInfo(const Json::Value &root, CQELDataUnit *unit);
// Fills one zeroed record (its valid field is the caller's); false only for a null record.
bool ParserLaneFlowInfo(const Json::Value &value, LaneFlowInfo *record);
