// QelRuleInfo: the one record of an analytics rule, as every rule source
// builds it, the rule store keeps it and the rule layer draws it; QelRegion
// and QelPoint are its geometry (other records use them too). Also the
// extension blocks a rule may carry, chosen by its type and its source.
//
// Ownership: a record that reaches the store is a heap record made by
// newRuleInfo (zeroed whole); its extension block is made by newRuleExt and
// belongs to the record. freeRuleInfo frees both. Every point count is at
// most 32 and every region count at most its table; layers read exactly the
// counted entries. Names are compared and copied over 128 bytes (a name
// filling its field has no terminator).
#pragma once

#include "../Include/TessalineRecords.h" // QelPoint, QelRegion

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

const int QEL_MAX_POINT_NUM = 32;
const int QEL_RULE_NAME_LEN = 128;
const int QEL_RULE_NAME_NUM = 100;
const int QEL_MAX_DETECT_REGION_NUM = 20;
const int QEL_MAX_RULE_REGION_NUM = 100;
const int QEL_MAX_EXCLUDE_REGION_NUM = 10;
const int QEL_RULE_ID_NUM = 100;

struct QelRuleInfo {
    uint32_t nSelfSize;                              // set by the JSON builders; nobody reads it
    char sRuleName[QEL_RULE_NAME_NUM][QEL_RULE_NAME_LEN]; // name 0: the rule; name i: rule region i (parking)
    uint32_t bEnable;                                // a disabled rule is not stored
    uint32_t nRuleType;                              // event-type code; 16384 lane set; 65535 unknown name
    uint8_t actions[4];                              // 0 appear, 1 disappear, 2 inside, 3 cross, 0xFF none
    int32_t nDetectLinePointNum;
    QelPoint detectLine[QEL_MAX_POINT_NUM];
    QelRegion detectRegions[QEL_MAX_DETECT_REGION_NUM];
    QelRegion ruleRegions[QEL_MAX_RULE_REGION_NUM];
    QelRegion excludeRegions[QEL_MAX_EXCLUDE_REGION_NUM];
    QelPoint directionLine[2];                       // arrow start and end; both zero: none
    int32_t nDetectRegionNum;
    int32_t nRuleRegionNum;
    int32_t nExcludeRegionNum;
    int32_t nDirection;                              // -1 none, 0 enter, 1 leave, 2 both
    int32_t ids[QEL_RULE_ID_NUM];                    // id 0: the rule; id i: rule region i (parking)
    int32_t nLifeCount;                              // 255 when stored, run down by DRAW_Idle
    int32_t nAlarmCount;                             // 0: no alarm; run down by the rule layer
    uint32_t nFrameSeq;                              // input frame, later the DRAW_Refresh frame
    uint32_t nLastDrawFrame;                         // written by the rule layer
    void *pExtData;                                  // owned extension block, null when none
    uint32_t nExtDataSize;
    uint32_t nSubType;                               // type 795: 797, 798 or 799
    uint8_t bBlinkOff;                               // non-zero: never shows an alarm
    uint8_t reserved[127];                           // keeps the record at its documented size
};

static_assert(offsetof(QelRuleInfo, sRuleName) == 4, "QelRuleInfo layout");
static_assert(offsetof(QelRuleInfo, bEnable) == 12804, "QelRuleInfo layout");
static_assert(offsetof(QelRuleInfo, nRuleType) == 12808, "QelRuleInfo layout");
static_assert(offsetof(QelRuleInfo, nDetectLinePointNum) == 12816, "QelRuleInfo layout");
static_assert(offsetof(QelRuleInfo, detectRegions) == 13076, "QelRuleInfo layout");
static_assert(offsetof(QelRuleInfo, ruleRegions) == 18276, "QelRuleInfo layout");
static_assert(offsetof(QelRuleInfo, excludeRegions) == 44276, "QelRuleInfo layout");
static_assert(offsetof(QelRuleInfo, directionLine) == 46876, "QelRuleInfo layout");
static_assert(offsetof(QelRuleInfo, nDetectRegionNum) == 46892, "QelRuleInfo layout");
static_assert(offsetof(QelRuleInfo, ids) == 46908, "QelRuleInfo layout");
static_assert(offsetof(QelRuleInfo, nLifeCount) == 47308, "QelRuleInfo layout");
static_assert(offsetof(QelRuleInfo, nLastDrawFrame) == 47320, "QelRuleInfo layout");
static_assert(offsetof(QelRuleInfo, pExtData) == 47328, "QelRuleInfo layout");
static_assert(offsetof(QelRuleInfo, bBlinkOff) == 47344, "QelRuleInfo layout");
static_assert(sizeof(QelRuleInfo) == 47472, "QelRuleInfo layout");

// Rule types with handling of their own.
const uint32_t QEL_RULE_TYPE_FULL_FRAME = TESSALINE_EVENT_VIDEO_ABNORMAL_DETECTION;  // gets the full-frame rule region
const uint32_t QEL_RULE_TYPE_LEVEL = TESSALINE_EVENT_NO_RULER_WATER_LEVEL_DETECTION;      // carries a QelRuleLevelBlock
const uint32_t QEL_RULE_TYPE_LANE_SET = 16384; // carries a HighwayLaneBlock
const uint32_t QEL_RULE_TYPE_PARKING_NAME = TESSALINE_EVENT_PARKING_STATUS_CHANGE_DETECTION;
const uint32_t QEL_RULE_TYPE_CROWD_MAP = TESSALINE_EVENT_CROWD_DISTRI_MAP;

// The full-frame rule region: (0,0), (0,8191), (8191,8191), (8191,0).
inline void setFullFrameRegion(QelRegion &region)
{
    region = QelRegion{};
    region.nPointNum = 4;
    region.points[0] = {0, 0};
    region.points[1] = {0, 8191};
    region.points[2] = {8191, 8191};
    region.points[3] = {8191, 0};
}

// A point list of an extension block: a count and 32 points.
struct QelRuleLine {
    uint32_t nPointNum;
    QelPoint points[QEL_MAX_POINT_NUM];
};

// Statistics block: the extension of the statistics rule types and of JSON
// rules with alert lines.
struct QelRuleStatBlock {
    int32_t values[8];          // -1: no value yet (as the store makes it); [2]: type-817 count
    char sTrackKey[128];        // track key of the rule's track
    uint32_t nUnit;             // type 289, written by the event handling
    uint32_t nValue;
    QelRuleLine alertLineLeft;  // alert lines of JSON rules (type 573 extension lines)
    QelRuleLine alertLineRight;
};
static_assert(offsetof(QelRuleStatBlock, sTrackKey) == 32, "QelRuleStatBlock layout");
static_assert(offsetof(QelRuleStatBlock, alertLineLeft) == 168, "QelRuleStatBlock layout");
static_assert(sizeof(QelRuleStatBlock) == 688, "QelRuleStatBlock layout");

// Level block: the water-level ruler of a JSON rule of type 821.
struct QelRuleLevelBlock {
    float fHighLevel;
    float fLowLevel;
    float fRealRuler[2];
    QelRuleLine virtualRuler;
    QelRuleLine levelPoints;
    char sRuleName[QEL_RULE_NAME_LEN]; // copy of name 0, terminated
};
static_assert(offsetof(QelRuleLevelBlock, virtualRuler) == 16, "QelRuleLevelBlock layout");
static_assert(sizeof(QelRuleLevelBlock) == 664, "QelRuleLevelBlock layout");

// One traffic lane of the lane-set rule.
struct HighwayLaneInfo {
    uint32_t bLeftDotted;
    uint32_t bRightDotted;
    COLORREF leftColour;  // 0x00BBGGRR
    COLORREF rightColour;
    QelRegion leftLine;   // polylines, up to 32 points
    QelRegion rightLine;
    QelRegion detectLine;
    QelRegion preLine;
};
static_assert(sizeof(HighwayLaneInfo) == 1056, "HighwayLaneInfo layout");
static_assert(offsetof(HighwayLaneInfo, rightColour) == 12 && offsetof(HighwayLaneInfo, leftLine) == 16,
              "HighwayLaneInfo colours");

// Lane block: the extension of the one lane-set rule (type 16384).
struct HighwayLaneBlock {
    uint32_t nLaneNum; // 0..8
    HighwayLaneInfo lanes[16];
};
static_assert(sizeof(HighwayLaneBlock) == 16900, "HighwayLaneBlock layout");

// Zeroed record, or null when memory runs out. Never throws.
inline QelRuleInfo *newRuleInfo() { return static_cast<QelRuleInfo *>(std::calloc(1, sizeof(QelRuleInfo))); }
// A copy of record byte for byte, its extension block pointer included, or
// null when memory runs out. Never throws.
inline QelRuleInfo *copyRuleInfo(const QelRuleInfo &record)
{
    void *copy = std::malloc(sizeof record);
    return copy ? static_cast<QelRuleInfo *>(std::memcpy(copy, &record, sizeof record)) : nullptr;
}
// Zeroed extension block of size bytes, or null. Every kind is made here so
// that one free releases any of them.
inline void *newRuleExt(size_t size) { return std::calloc(1, size); }
inline void freeRuleExt(void *block) { std::free(block); }
// Frees the record and its extension block; null is allowed.
inline void freeRuleInfo(QelRuleInfo *rule)
{
    if (!rule)
        return;
    freeRuleExt(rule->pExtData);
    std::free(rule);
}
