// Conveyor status input: the conveyor-belt and material-flow events of a
// JSON "Event" document, kept for the statistics text of the stored
// conveyor rules (types 795 and 818).
#include "qelDataUnit.h"

#include "DataParser/IotBoxParser.h"

namespace {

const int kAlarmSlot = 2;
const uint32_t kConveyorBeltRule = 795;
const uint32_t kMaterialFlowRule = 818;
const int32_t kNoState = -1;

} // namespace

int CQELDataUnit::inputRuleStatus(const Json::Value &root)
{
    if (m_elementSlots[kAlarmSlot].enable == 0)
        return 0;
    ConveyorStatusInfo status = {};
    if (!ParserConveyorEvent(root, &status))
        return 0;
    AX_Guard hold(m_ruleLock);
    m_conveyorFlags = 0;
    for (const QelRuleInfo *rule : m_ruleList) {
        if (rule->nRuleType == kConveyorBeltRule) {
            if (status.state != kNoState)
                m_conveyorFlowStatus = status.state;
            switch (rule->nSubType) {
            case 797:
                m_conveyorFlags |= 0x1;
                if (status.flags & 0x1)
                    m_loadingRate = status.loadingRate;
                break;
            case 798:
                m_conveyorFlags |= 0x2;
                if (status.flags & 0x2) {
                    m_runoffRate = status.runoffRate;
                    m_runoffDirection = status.runoffDirection;
                }
                break;
            case 799:
                m_conveyorFlags |= 0x4;
                if (status.flags & 0x4)
                    m_clogRate = status.clogRate;
                break;
            default: break;
            }
        } else if (rule->nRuleType == kMaterialFlowRule) {
            m_conveyorFlags |= 0x8;
            if (status.state != kNoState)
                m_conveyorFlowStatus = status.state;
        }
    }
    return 1;
}
