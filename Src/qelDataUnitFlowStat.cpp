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


} // namespace

// init's step: the caller holds m_drawerLock, which init and the switch
// hold while they replace the panel.
void CQELDataUnit::initFlowStatInfo()
{
    if (m_pFlowStatInfo.load())
        return;
    std::shared_ptr<CFlowStatInfo> panel(new (std::nothrow) CFlowStatInfo(m_pDrawer));
    if (!panel)
        LOG_ERROR("Out of memory!\n");
    m_pFlowStatInfo.store(std::move(panel));
}

void CQELDataUnit::deleteFlowStatInfo() { m_pFlowStatInfo.store(nullptr); }

void CQELDataUnit::clearFlowStatLanes()
{
    if (std::shared_ptr<CFlowStatInfo> panel = m_pFlowStatInfo.load())
        panel->clearLanes();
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
        rule->nRuleType = TESSALINE_EVENT_TRAFFIC_FLOW_STAT;
        rule->nDetectRegionNum = 1;
        rule->detectRegions[0] = from.detectRegion;
        rule->detectRegions[0].nPointNum = std::clamp(from.detectRegion.nPointNum, 0, QEL_MAX_POINT_NUM);
        addExtRule(rule);
    }
    return 0;
}

int CQELDataUnit::inputTrafficFlowStatInfo(const void *block, uint32_t size)
{
    std::shared_ptr<CFlowStatInfo> panel = m_pFlowStatInfo.load();
    if (size % sizeof(LaneFlowInfo) != 0 || !panel)
        return 0;
    panel->storeLanes(static_cast<const LaneFlowInfo *>(block), size / sizeof(LaneFlowInfo));
    return 0;
}

int CQELDataUnit::drawFlowStat(uint32_t frame)
{
    if (std::shared_ptr<CFlowStatInfo> panel = m_pFlowStatInfo.load())
        panel->draw(frame);
    return 0;
}
