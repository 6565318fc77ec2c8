// Conveyor status input: the conveyor-belt and material-flow events of a
// JSON "Event" document, kept for the statistics text of the stored
// conveyor rules (types 795 and 818).
#include "qelDataUnit.h"

#include "DataParser/IotBoxParser.h"

namespace {

// Turns a parsed event document into the unit's conveyor fields. The document supplies the values,
// but the stored rules decide which of them are taken over, so without a matching rule only the
// flags change. Parsing fills a local struct first; m_ruleLock is then held while the rule list is
// walked and the fields are written.
const uint32_t kConveyorBeltRule = TESSALINE_EVENT_CONVEYER_BELT_DETECTION;
const int32_t kNoState = -1;

} // namespace

int CQELDataUnit::inputRuleStatus(const Json::Value &root)
{
    if (m_elementSlots[TESSALINE_ELEMENT_ALARM].enable == 0)
        return 0;
    ConveyorStatusInfo status = {};
    if (!ParserConveyorEvent(root, &status))
        return 0;
    AX_Guard hold(m_ruleLock);
    // Rebuilt from the stored rules for each parsed document, so the bit of a rule that has gone
    // drops out. A non-load and a block rule together give 0x1 | 0x4 = 0x5.
    m_conveyorFlags = 0;
    for (const QelRuleInfo *rule : m_ruleList) {
        if (rule->nRuleType == kConveyorBeltRule) {
            if (status.state != kNoState)
                m_conveyorFlowStatus = status.state;
            switch (rule->nSubType) {
            case TESSALINE_EVENT_CONVEYOR_BELT_NON_LOAD:
                m_conveyorFlags |= 0x1;
                // With this bit clear in the parsed status, the rate keeps its former value
                // although the rule's own flag is set.
                if (status.flags & 0x1)
                    m_loadingRate = status.loadingRate;
                break;
            case TESSALINE_EVENT_CONVEYOR_BELT_RUN_OFF:
                m_conveyorFlags |= 0x2;
                if (status.flags & 0x2) {
                    m_runoffRate = status.runoffRate;
                    m_runoffDirection = status.runoffDirection;
                }
                break;
            case TESSALINE_EVENT_CONVEYOR_BLOCK_DETECTION:
                m_conveyorFlags |= 0x4;
                if (status.flags & 0x4)
                    m_clogRate = status.clogRate;
                break;
            default: break;
            }
        } else if (rule->nRuleType == TESSALINE_EVENT_MATERIAL_FLOW_STATUS_DETECTION) {
            m_conveyorFlags |= 0x8;
            if (status.state != kNoState)
                m_conveyorFlowStatus = status.state;
        }
    }
    return 1;
}
