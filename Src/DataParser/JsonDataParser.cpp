// JSON data parser: member classification, the member and result handler
// tables, and the result callback.
#include "DataParser/JsonDataParser.h"

#include "Common/Log.h"
#include "DataParser/JsonReadHelpers.h"
#include "DataParser/TrafficFlowParser.h"
#include "qelDataUnit.h"

#include <cstring>

namespace {

bool handleVideoAnalyseRule(const char *text, CQELDataUnit *unit) { return unit->parserRule(text); }

// The events decide the result; the receipt and rule-status inputs, which
// read the same document, run after them once they are built.
bool handleEvent(const char *text, CQELDataUnit *unit) { return unit->applyEvents(text); }

// The stored traffic-flow rules and lanes are replaced whole, also when the
// block is then refused.
int storeTrafficFlowStat(CQELDataUnit *unit, const void *block, uint32_t size)
{
    unit->clearExtRule();
    return unit->inputTrafficFlowStat(block, size);
}

int storeTrafficFlowStatInfo(CQELDataUnit *unit, const void *block, uint32_t size)
{
    unit->clearFlowStatLanes();
    return unit->inputTrafficFlowStatInfo(block, size);
}

} // namespace

// Null handlers belong to document kinds whose parsers are not built yet:
// "ObjectList", "Lanes",
// "FloorIdentification", "ImageSummary", "SubTitles" and "Events".
const JsonMemberHandler s_jsonMemberTable[10] = {
    {0x1, "VideoAnalyseRule", handleVideoAnalyseRule},
    {0x2, "Event", handleEvent},
    {0x4, "ObjectList", nullptr},
    {0x8, "TrafficFlowStat", ParserTrafficFlowStat},
    {0x10, "TrafficFlowStatInfo", ParserTrafficFlowStatInfo},
    {0x20, "Lanes", nullptr},
    {0x40, "FloorIdentification", nullptr},
    {0x80, "ImageSummary", nullptr},
    {0x100, "SubTitles", nullptr},
    {0x200, "Events", nullptr},
};

// Blocks: 0x4 objects for the video object store, 0x8 traffic-flow statistics
// rules, 0x10 lane statistics, 0x20 the lane-set rule, 0x40 floor boxes, 0x80
// the image summary, 0x100 subtitles, 0x400 IoT-box readings. Their stores
// come with the parsers that build the blocks.
const JsonResultHandler s_jsonResultTable[8] = {
    {0x4, nullptr},  {0x8, storeTrafficFlowStat},  {0x10, storeTrafficFlowStatInfo},  {0x20, nullptr},
    {0x40, nullptr}, {0x80, nullptr}, {0x100, nullptr}, {0x400, nullptr},
};

bool getJsonDataType(const char *text, uint32_t *bits)
{
    if (!text)
        return false;
    Json::Value root;
    if (!parseJsonText(text, root))
        return false;
    if (!root.isObject())
        return false;
    bool found = false;
    for (const JsonMemberHandler &entry : s_jsonMemberTable) {
        if (root.find(entry.name, entry.name + std::strlen(entry.name))) {
            *bits |= entry.bit;
            found = true;
        }
    }
    return found;
}

int JsonDataCB(uint32_t flag, const void *block, uint32_t size, CQELDataUnit *unit)
{
    LOG_DEBUG("JsonDataCB %d\n", static_cast<int>(flag));
    for (const JsonResultHandler &entry : s_jsonResultTable) {
        if (flag & entry.flag) {
            if (entry.handler)
                entry.handler(unit, block, size);
            break;
        }
    }
    return 0;
}
