// "Lanes" documents into the lane-set rule.
#include "DataParser/LaneDocumentParser.h"

#include "Common/Log.h"
#include "DataParser/JsonDataParser.h"
#include "DataParser/JsonReadHelpers.h"
#include "qelRuleInfo.h"

#include <algorithm>

namespace {

// Converts the "Lanes" array of a road document into one rule whose extension block holds up to
// eight lanes, each with two line types and four point lists. ParserLanes allocates the rule, then
// the block, fills the lanes through ParserLaneLineType and readLine, passes the rule to
// JsonDataCB and frees it. Nothing is kept between calls.
const Json::ArrayIndex kMaxLanes = 8;

// The limit is the smaller of the element count and the line's capacity, so surplus points are
// dropped. An absent or empty list gives limit 0, and ParserPoints then leaves nPointNum as it
// was.
void readLine(const Json::Value &lane, const char *key, QelRegion &line)
{
    const Json::Value &points = jsonMember(lane, key);
    const int limit = static_cast<int>(std::min<Json::ArrayIndex>(points.size(), QEL_MAX_POINT_NUM));
    ParserPoints(points, limit, line.points, &line.nPointNum);
}

} // namespace

bool ParserLaneLineType(const Json::Value &value, COLORREF *colour, uint32_t *dotted)
{
    const std::string_view type = jsonAsText(value);
    *colour = 0xFFFFFF;
    *dotted = 0;
    // Colours have blue in the high byte: 0x00FFFF is green plus red, hence yellow, and 0xFF0000
    // is blue.
    if (type == "Yellow") {
        *colour = 0x00FFFF;
    } else if (type == "BlueSolid") {
        *colour = 0xFF0000;
    } else if (type == "WhiteDotted") {
        *dotted = 1;
    }
    return true;
}

bool ParserLanes(const char *text, CQELDataUnit *unit)
{
    if (!text)
        return false;
    Json::Value root;
    return !parseJsonText(text, root) || ParserLanes(root, unit);
}

bool ParserLanes(const Json::Value &root, CQELDataUnit *unit)
{
    const Json::Value &lanes = jsonMember(root, "Lanes");
    // Only a present value of the wrong kind stops here. A missing or null "Lanes" continues with
    // size 0 and hands on a rule with no lanes.
    if (jsonHas(root, "Lanes") && !lanes.isArray())
        return true;
    const Json::ArrayIndex n = std::min(lanes.size(), kMaxLanes);

    QelRuleInfo *rule = newRuleInfo();
    if (!rule) {
        LOG_ERROR("Not enough Memory!\n");
        return false;
    }
    rule->nRuleType = QEL_RULE_TYPE_LANE_SET;
    rule->bEnable = 1;
    HighwayLaneBlock *block = static_cast<HighwayLaneBlock *>(newRuleExt(sizeof(HighwayLaneBlock)));
    if (!block) {
        LOG_ERROR("Not enough Memory!\n");
        // The block does not exist yet, so the rule is freed alone.
        freeRuleInfo(rule);
        return false;
    }
    rule->pExtData = block;
    // Counts the filled lanes only, for example three HighwayLaneInfo for three lanes, and so
    // differs from the allocated size of the block.
    rule->nExtDataSize = static_cast<uint32_t>(n * sizeof(HighwayLaneInfo));
    block->nLaneNum = n;
    for (Json::ArrayIndex i = 0; i < n; ++i) {
        const Json::Value &lane = jsonElement(lanes, i);
        HighwayLaneInfo &info = block->lanes[i];
        ParserLaneLineType(jsonMember(lane, "LeftLineType"), &info.leftColour, &info.bLeftDotted);
        ParserLaneLineType(jsonMember(lane, "RightLineType"), &info.rightColour, &info.bRightDotted);
        readLine(lane, "LeftLine", info.leftLine);
        readLine(lane, "RightLine", info.rightLine);
        readLine(lane, "DetectLine", info.detectLine);
        readLine(lane, "PreLine", info.preLine);
    }
    JsonDataCB(0x20, rule, sizeof(QelRuleInfo), unit);
    freeRuleInfo(rule); // the lane block with it
    return true;
}
