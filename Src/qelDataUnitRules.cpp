// The rule store: the stored analytics rules and extra rules of a port, who
// gets in, and their partial and full clears. Ageing and stamping are in
// qelDataUnitScene.cpp.
#include "qelDataUnit.h"

#include "Common/Log.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Rule types that show counts and so get a statistics block when stored.
const uint32_t kStatRuleTypes[] = {13, 14, 16, 19, 264, 289, 291, 296, 302, 526, 817};

bool isStatRuleType(uint32_t type)
{
    return std::find(std::begin(kStatRuleTypes), std::end(kStatRuleTypes), type) != std::end(kStatRuleTypes);
}

bool sameName(const QelRuleInfo *a, const QelRuleInfo *b)
{
    // Compares all QEL_RULE_NAME_LEN bytes, not just the text: names that differ only behind their
    // terminator count as different rules.
    return std::memcmp(a->sRuleName[0], b->sRuleName[0], QEL_RULE_NAME_LEN) == 0;
}

// The track key of a statistics block: its 128-byte text, terminated or full.
std::string statTrackKey(const void *block)
{
    const char *key = static_cast<const QelRuleStatBlock *>(block)->sTrackKey;
    return std::string(key, strnlen(key, sizeof(QelRuleStatBlock::sTrackKey)));
}

// Needs a non-null pExtData that holds a QelRuleStatBlock. Sets the values to -1 and leaves the
// block's track key alone.
void resetStatValues(QelRuleInfo *rule)
{
    QelRuleStatBlock *stat = static_cast<QelRuleStatBlock *>(rule->pExtData);
    std::fill(std::begin(stat->values), std::end(stat->values), -1);
    rule->nExtDataSize = sizeof(QelRuleStatBlock);
}

} // namespace

// Takes over the record on every path: it is stored, retired or freed, so the caller must not
// touch it afterwards. The first record of a name wins; a later one is dropped and the stored one
// stays unchanged. The result is 0 in each case and does not tell whether the rule got in.
int CQELDataUnit::addRule(QelRuleInfo *rule)
{
    if (!rule)
        return 0;
    AX_Guard hold(m_ruleLock);
    auto found = std::find_if(m_ruleList.begin(), m_ruleList.end(),
                              [rule](const QelRuleInfo *stored) { return sameName(stored, rule); });
    if (found != m_ruleList.end()) {
        if (rule->pExtData && rule->nRuleType != QEL_RULE_TYPE_LANE_SET && rule->nRuleType != QEL_RULE_TYPE_LEVEL) {
            LOG_DEBUG("clearRule ExtData\n");
            // Must come before retireRule, which frees the block that the key is read from.
            releaseTrackPen(statTrackKey(rule->pExtData));
        }
        retireRule(rule);
        return 0;
    }
    if (!rule->bEnable || m_ruleList.size() >= kMaxRules) {
        retireRule(rule);
        return 0;
    }
    rule->nLifeCount = 255;
    if (isStatRuleType(rule->nRuleType)) {
        // A block that came with the record is kept, track key included; only its values are reset
        // below.
        if (!rule->pExtData)
            rule->pExtData = newRuleExt(sizeof(QelRuleStatBlock));
        if (!rule->pExtData) {
            LOG_ERROR("Not enough Memory!\n");
            retireRule(rule);
            return 0;
        }
        resetStatValues(rule);
    }
    try {
        m_ruleList.push_back(rule);
    } catch (...) {
        retireRule(rule); // the record is the store's whatever happens
        throw;
    }
    return 0;
}

// Owns the record like addRule, but here the latest record of a name wins: it is copied over the
// stored one, so the pointer in the list stays the same.
int CQELDataUnit::addExtRule(QelRuleInfo *rule)
{
    if (!rule)
        return 0;
    AX_Guard hold(m_ruleLock);
    auto found = std::find_if(m_extRuleList.begin(), m_extRuleList.end(),
                              [rule](const QelRuleInfo *stored) { return sameName(stored, rule); });
    if (found != m_extRuleList.end()) {
        QelRuleInfo *stored = *found;
        const int32_t alarm = stored->nAlarmCount;
        const uint32_t frame = stored->nFrameSeq;
        // The stored block is replaced by the new record's (which may be null).
        if (stored->pExtData != rule->pExtData)
            freeRuleExt(stored->pExtData);
        *stored = *rule;
        // The struct copy has just overwritten these two; the saved values are put back so that an
        // update does not lose the alarm count or the frame stamp.
        stored->nAlarmCount = alarm;
        stored->nFrameSeq = frame;
        stored->nLifeCount = 255;
        // Frees the record alone. Its pExtData now belongs to the stored rule and must survive.
        std::free(rule);
        return 0;
    }
    if (rule->bEnable && m_extRuleList.size() < kMaxExtRules) {
        rule->nLifeCount = 255;
        try {
            m_extRuleList.push_back(rule);
        } catch (...) {
            freeRuleInfo(rule);
            throw;
        }
    } else {
        freeRuleInfo(rule);
    }
    return 0;
}

// The partial clear keeps lane-set rules and rules with a non-zero alarm count; the full clear
// drops every rule, the pending track alarms under their keys and the rule statistics.
int CQELDataUnit::clearRule(bool all)
{
    LOG_DEBUG("clearRule start\n");
    AX_Guard hold(m_ruleLock);
    if (!all) {
        LOG_DEBUG("clearRule not all\n");
        for (auto it = m_ruleList.begin(); it != m_ruleList.end();) {
            QelRuleInfo *rule = *it;
            if (rule->nRuleType == QEL_RULE_TYPE_LANE_SET) {
                ++it;
                continue;
            }
            // Names that fill their 128 bytes carry no terminator.
            if (rule->nAlarmCount != 0) {
                LOG_DEBUG("clearRule not delete %.128s\n", rule->sRuleName[0]);
                ++it;
                continue;
            }
            LOG_DEBUG("clearRule delete1 %.128s\n", rule->sRuleName[0]);
            if (rule->pExtData) {
                LOG_DEBUG("clearRule ExtData\n");
                // Lane-set rules were passed over above, so only the level type is left to exclude
                // before the block is read as statistics.
                if (rule->nRuleType != QEL_RULE_TYPE_LEVEL)
                    releaseTrackPen(statTrackKey(rule->pExtData));
            }
            retireRule(rule);
            // erase returns the next element, so this path must not advance the iterator itself.
            it = m_ruleList.erase(it);
        }
        return 0;
    }
    LOG_DEBUG("clearRule all\n");
    for (QelRuleInfo *rule : m_ruleList) {
        if (rule->pExtData && rule->nRuleType != QEL_RULE_TYPE_LANE_SET && rule->nRuleType != QEL_RULE_TYPE_LEVEL) {
            // Copied out of the block because it is used twice, and the block does not outlive
            // retireRule below.
            const std::string key = statTrackKey(rule->pExtData);
            releaseTrackPen(key);
            // Taken while m_ruleLock is held. Code that needs both locks must take them in this
            // order, or two threads can block each other.
            AX_Guard tracks(m_trackLock);
            auto pending = m_trackAlarmMap.find(key);
            if (pending != m_trackAlarmMap.end()) {
                LOG_DEBUG("clearRule all 2\n");
                m_trackAlarmMap.erase(pending);
            }
        }
        retireRule(rule);
    }
    // The loop leaves the list full of pointers to retired records; they go before m_ruleLock is
    // released.
    m_ruleList.clear();
    clearRuleStatData();
    return 0;
}

// Extra rules are freed directly and do not pass through retireRule, so none of them becomes a
// spare.
int CQELDataUnit::clearExtRule()
{
    AX_Guard hold(m_ruleLock);
    for (QelRuleInfo *rule : m_extRuleList) {
        if (rule->pExtData && (rule->nRuleType == 296 || rule->nRuleType == 14 || rule->nRuleType == 19))
            releaseTrackPen(statTrackKey(rule->pExtData));
        freeRuleInfo(rule);
    }
    m_extRuleList.clear();
    return 0;
}

// Records listed in m_parsedRules lose their block and are kept as spares; others are freed whole.
// The callers hold m_ruleLock, which also guards both containers.
void CQELDataUnit::retireRule(QelRuleInfo *rule)
{
    if (rule && m_parsedRules.erase(rule)) {
        freeRuleExt(rule->pExtData);
        // A spare must not carry a pointer to the freed block into its next use or its own
        // release.
        rule->pExtData = nullptr;
        keepSpareRule(rule);
        return;
    }
    freeRuleInfo(rule);
}

// Keeps at most QEL_MAX_JSON_RULE_NUM records. A full list or a failed push_back is no error: both
// end in the free below.
void CQELDataUnit::keepSpareRule(QelRuleInfo *rule)
{
    if (m_spareRules.size() < QEL_MAX_JSON_RULE_NUM) {
        try {
            m_spareRules.push_back(rule);
            return;
        } catch (...) {
        }
    }
    freeRuleInfo(rule);
}

void CQELDataUnit::freeSpareRules()
{
    AX_Guard hold(m_ruleLock);
    for (QelRuleInfo *spare : m_spareRules)
        freeRuleInfo(spare);
    m_spareRules.clear();
}
