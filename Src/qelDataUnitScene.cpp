// Scene control: reset, clean, idle ageing, refresh stamps and host texts.
#include "qelDataUnit.h"

#include "Common/Log.h"

// Only the rule parts are done here so far; the other groups of the scene
// join as their stores are built.
void CQELDataUnit::Reset(int type)
{
    if (type == 2)
        resetRuleTrackFlags();
    if (type == 3) {
        clearRule(true);
        clearExtRule();
    }
}

void CQELDataUnit::Clean()
{
    clearRule(true);
    clearExtRule();
}

// A rule stored with life 255 and never stored again survives 255 calls and
// goes at the 256th. Extra rules do not age.
void CQELDataUnit::Idle()
{
    {
        AX_Guard hold(m_ruleLock);
        for (auto it = m_ruleList.begin(); it != m_ruleList.end();) {
            QelRuleInfo *rule = *it;
            if (--rule->nLifeCount < 0) {
                freeRuleInfo(rule);
                it = m_ruleList.erase(it);
            } else {
                ++it;
            }
        }
    }
    LOG_DEBUG("CQELDataUnit::Idle\n");
}

// The rule layer does not draw a rule while a non-zero drawing frame is below
// its stamp. Extra rules are not stamped.
void CQELDataUnit::Refresh(int frameSeq)
{
    AX_Guard hold(m_ruleLock);
    for (QelRuleInfo *rule : m_ruleList)
        rule->nFrameSeq = static_cast<uint32_t>(frameSeq);
}

int CQELDataUnit::setTextItems(const TextDataItem *, int) { return 0; }
void CQELDataUnit::clearQelConfigData(int) {}
