// JSON data parser: member classification, the member and result handler
// tables, and the result callback.
#include "DataParser/JsonDataParser.h"

#include "Common/Log.h"
#include "DataParser/IotBoxParser.h"
#include "DataParser/JsonReadHelpers.h"
#include "DataParser/LaneDocumentParser.h"
#include "DataParser/ObjectListParser.h"
#include "DataParser/RegionDocumentParser.h"
#include "DataParser/TrafficFlowParser.h"
#include "qelDataUnit.h"

#include <cstring>

namespace {

bool handleVideoAnalyseRule(const Json::Value &root, CQELDataUnit *unit) { return unit->parserRule(root); }

// The events decide the result; the receipt and rule-status inputs read the
// same document after them.
bool handleEvent(const Json::Value &root, CQELDataUnit *unit)
{
    const bool applied = unit->applyEvents(root);
    unit->inputPosData(root);
    unit->inputRuleStatus(root);
    return applied;
}

// The stored traffic-flow rules and lanes are replaced whole, also when the
// block is then refused.
int storeTrafficFlowStat(CQELDataUnit *unit, const void *block, uint32_t size)
{
    unit->clearExtRule();
    return unit->inputTrafficFlowStat(block, size);
}

int storeLanes(CQELDataUnit *unit, const void *block, uint32_t size) { return unit->inputLanes(block, size); }

int storeObjectList(CQELDataUnit *unit, const void *block, uint32_t size)
{
    return unit->inputObjectList(block, size);
}

int storeTrafficFlowStatInfo(CQELDataUnit *unit, const void *block, uint32_t size)
{
    unit->clearFlowStatLanes();
    return unit->inputTrafficFlowStatInfo(block, size);
}

int storeIotBox(CQELDataUnit *unit, const void *block, uint32_t size) { return unit->parseIotBox(block, size); }

int storeFloorBoxes(CQELDataUnit *unit, const void *block, uint32_t size)
{
    return unit->inputFloorIdentification(block, size);
}
int storeImageSummary(CQELDataUnit *unit, const void *block, uint32_t size) { return unit->inputImageSummary(block, size); }
int storeSubTitles(CQELDataUnit *unit, const void *block, uint32_t size) { return unit->inputSubTitles(block, size); }

} // namespace

const JsonMemberHandler s_jsonMemberTable[10] = {
    {0x1, "VideoAnalyseRule", handleVideoAnalyseRule},
    {0x2, "Event", handleEvent},
    {0x4, "ObjectList", ParserObjectList},
    {0x8, "TrafficFlowStat", ParserTrafficFlowStat},
    {0x10, "TrafficFlowStatInfo", ParserTrafficFlowStatInfo},
    {0x20, "Lanes", ParserLanes},
    {0x40, "FloorIdentification", ParserFloorIdentification},
    {0x80, "ImageSummary", ParserImageSummary},
    {0x100, "SubTitles", ParserSubTitles},
    {0x200, "Events", ParserEvents},
};

// Blocks: 0x4 objects for the video object store, 0x8 traffic-flow statistics
// rules, 0x10 lane statistics, 0x20 the lane-set rule, 0x40 floor boxes, 0x80
// the image summary, 0x100 subtitles, 0x400 IoT-box readings. Their stores
// come with the parsers that build the blocks.
const JsonResultHandler s_jsonResultTable[8] = {
    {0x4, storeObjectList},  {0x8, storeTrafficFlowStat},  {0x10, storeTrafficFlowStatInfo},  {0x20, storeLanes},
    {0x40, storeFloorBoxes}, {0x80, storeImageSummary}, {0x100, storeSubTitles}, {0x400, storeIotBox},
};

bool getJsonDataType(const char *text, uint32_t *bits)
{
    if (!text)
        return false;
    Json::Value root;
    return parseJsonText(text, root) && getJsonDataType(root, bits);
}

bool getJsonDataType(const Json::Value &root, uint32_t *bits)
{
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
