// "VideoAnalyseRule" documents: the rules of a port in JSON form, turned into
// up to 32 rule records (QelRuleInfo) with their extension blocks, and the
// module table of region defaults that the document may carry.
//
// All of it runs on the caller's thread and touches only the caller's list
// and the blocks it allocates; the records' extension blocks belong to the
// records (the caller hands them to the rule store or frees them).
#pragma once

#include "qelRuleInfo.h"

#include <json/json.h>

#include <cstdint>

constexpr int QEL_MAX_JSON_RULE_NUM = 32;

// Region defaults of one analysis module.
struct QelModuleInfo {
    uint32_t excludeRegionNum;
    QelRegion detectRegion;
    QelRegion excludeRegions[QEL_MAX_EXCLUDE_REGION_NUM];
};

struct QEL_MODULE_INFO_ARRAY {
    uint32_t moduleNum;
    QelModuleInfo modules[32];
};

// The rules of one document; the caller provides it zeroed.
struct QelRuleList {
    uint32_t count;
    QelRuleInfo rules[QEL_MAX_JSON_RULE_NUM];
};

// Where the parser puts its records: at(i) is record i of the document, all
// zero, made when the parser first reaches it (in order: i is at most one
// past the last index asked for); null when no record can be made, and the
// parser then stops with the records before.
class QelRuleSlots {
public:
    virtual QelRuleInfo *at(uint32_t i) = 0;

protected:
    ~QelRuleSlots() = default;
};

// Zeroes a record that this parser filled, also one the rule store has held
// since (it writes only scalars), touching only the parts the parser may
// have written: its entries beyond its counts are still zero. The extension
// block must have been freed.
void clearParsedRule(QelRuleInfo &record);

// -1 when text is null or does not parse; 0 when the document has no usable
// "VideoAnalyseRule" array or the module table cannot be allocated; else 1
// (also when no rule was usable). list->count tells how many records were
// filled.
int32_t ParserVideoAnalyseRule(const char *text, QelRuleList *list);
// The same for a document already parsed: 0 or 1.
int32_t ParserVideoAnalyseRule(const Json::Value &root, QelRuleList *list);
// The same into slots; *count tells how many records were filled.
int32_t ParserVideoAnalyseRule(const Json::Value &root, QelRuleSlots &slots, uint32_t *count);

// Name 0, the enable flag, the rule type and id 0 of one rule; false when it
// lacks "Name", "Enable" or "Type".
bool ParserRuleHeader(const Json::Value &rule, QelRuleInfo *record);

// Reads the rule's "Config" into record and, for region-list rules, into the
// records after it (at most capacity records from record on). Returns the
// number of records filled: for an ordinary rule 1 when any geometry, action
// or direction was found, else 0.
int32_t ParserRuleConfig(const Json::Value &rule, QelRuleInfo *record, int32_t capacity);

// The action slots from the first min(count, 4) texts of actionArray; false
// when one of them is absent.
bool ParserRuleActions(const Json::Value &actionArray, int32_t count, QelRuleInfo *record, int32_t *countOut);
