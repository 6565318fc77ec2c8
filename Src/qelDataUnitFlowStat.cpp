// Traffic-flow statistics of a port: the extra rules made from a
// "TrafficFlowStat" document, the lane list of "TrafficFlowStatInfo" handed
// to the flow-statistics panel, the panel's life with the unit, and its
// layer of the draw pass.
#include "qelDataUnit.h"

#include "Common/Log.h"
#include "DataParser/TrafficFlowParser.h"
#include "FlowStatInfo.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

const uint32_t kTypeTrafficFlowStat = TESSALINE_EVENT_TRAFFIC_FLOW_STAT;

} // namespace

void CQELDataUnit::initFlowStatInfo()
{
    if (m_pFlowStatInfo)
        return;
    m_pFlowStatInfo = new (std::nothrow) CFlowStatInfo(m_pDrawer);
    if (!m_pFlowStatInfo)
        LOG_ERROR("Out of memory!\n");
}

void CQELDataUnit::deleteFlowStatInfo()
{
    delete m_pFlowStatInfo;
    m_pFlowStatInfo = nullptr;
}

void CQELDataUnit::clearFlowStatLanes()
{
    if (m_pFlowStatInfo)
        m_pFlowStatInfo->clearLanes();
}

int CQELDataUnit::inputTrafficFlowStat(const void *block, uint32_t size)
{
    if (!block || size != sizeof(FlowStatRuleArray))
        return -1;
    const FlowStatRuleArray *array = static_cast<const FlowStatRuleArray *>(block);
    const int32_t count = std::min(array->ruleCount, int32_t(QEL_MAX_FLOW_STAT_RULES));
    for (int32_t i = 0; i < count; ++i) {
        const FlowStatRuleInfo &from = array->rules[i];
        QelRuleInfo *rule = newRuleInfo();
        if (!rule) {
            LOG_ERROR("Out of memory!\n");
            return -1;
        }
        static_assert(sizeof from.statName == QEL_RULE_NAME_LEN, "names are copied whole");
        std::memcpy(rule->sRuleName[0], from.statName, QEL_RULE_NAME_LEN);
        rule->nFrameSeq = static_cast<uint32_t>(m_nFrameSeq);
        rule->bEnable = from.enable;
        rule->nRuleType = kTypeTrafficFlowStat;
        rule->nDetectRegionNum = 1;
        rule->detectRegions[0] = from.detectRegion;
        rule->detectRegions[0].nPointNum = std::clamp(from.detectRegion.nPointNum, 0, QEL_MAX_POINT_NUM);
        addExtRule(rule);
    }
    return 0;
}

int CQELDataUnit::inputTrafficFlowStatInfo(const void *block, uint32_t size)
{
    if (size % sizeof(LaneFlowInfo) != 0 || !m_pFlowStatInfo)
        return 0;
    m_pFlowStatInfo->storeLanes(static_cast<const LaneFlowInfo *>(block), size / sizeof(LaneFlowInfo));
    return 0;
}

int CQELDataUnit::drawFlowStat(uint32_t frame)
{
    if (m_pFlowStatInfo)
        m_pFlowStatInfo->draw(frame);
    return 0;
}
