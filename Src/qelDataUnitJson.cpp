// JSON documents: classification by top-level members and their handlers,
// run in the order of the member table; the last handler run decides.
#include "qelDataUnit.h"

#include "Common/Log.h"
#include "DataParser/JsonDataParser.h"
#include "DataParser/JsonReadHelpers.h"
#include "DataParser/VideoAnalyseRuleParser.h"

#include <cstdlib>
#include <cstring>
#include <vector>

int CQELDataUnit::inputJsonData(const void *data, int len)
{
    if (!data || len < 1)
        return -1;
    // The document is the text up to the host's terminator when one lies
    // inside the buffer, else all len bytes. It is parsed once; every handler
    // reads the same root.
    const char *text = static_cast<const char *>(data);
    const void *zero = std::memchr(text, 0, static_cast<size_t>(len));
    const char *end = zero ? static_cast<const char *>(zero) : text + len;
    Json::Value root;
    if (!parseJsonText(text, end, root))
        return -1;
    uint32_t bits = 0;
    if (!getJsonDataType(root, &bits))
        return -1;
    bool result = false;
    for (const JsonMemberHandler &entry : s_jsonMemberTable)
        if ((bits & entry.bit) && entry.handler)
            result = entry.handler(root, this);
    return result ? 0 : -1;
}

namespace {

// Record i of a rule document: a record the rule store handed back, cleared
// of what the parser wrote into it, or a new one. Records not handed on are
// given back to the store by the caller.
class SpareRuleSlots final : public QelRuleSlots {
public:
    explicit SpareRuleSlots(std::vector<QelRuleInfo *> &spares) : m_spares(spares) {}

    QelRuleInfo *at(uint32_t i) override
    {
        while (m_made <= i && m_made < QEL_MAX_JSON_RULE_NUM) {
            QelRuleInfo *record = nullptr;
            if (!m_spares.empty()) {
                record = m_spares.back();
                m_spares.pop_back();
                clearParsedRule(*record);
            } else {
                record = newRuleInfo();
            }
            if (!record) {
                m_outOfMemory = true;
                return nullptr;
            }
            m_records[m_made++] = record;
        }
        return i < m_made ? m_records[i] : nullptr;
    }
    QelRuleInfo *record(uint32_t i) const { return m_records[i]; }
    uint32_t made() const { return m_made; }
    bool outOfMemory() const { return m_outOfMemory; }

private:
    std::vector<QelRuleInfo *> &m_spares;
    QelRuleInfo *m_records[QEL_MAX_JSON_RULE_NUM] = {};
    uint32_t m_made = 0;
    bool m_outOfMemory = false;
};

} // namespace

bool CQELDataUnit::parserRule(const Json::Value &root)
{
    // The records are filled outside the rule lock, in the records that the
    // store dropped before (zeroing only what the parser wrote into them).
    std::vector<QelRuleInfo *> spares;
    {
        AX_Guard hold(m_ruleLock);
        spares.swap(m_spareRules);
    }
    SpareRuleSlots slots(spares);
    uint32_t count = 0;
    const int32_t n = ParserVideoAnalyseRule(root, slots, &count);
    if (n != -1) {
        clearRule(n == 0);
        LOG_DEBUG("parserRule count %d\n", static_cast<int>(count));
    }
    AX_Guard hold(m_ruleLock);
    int crowdRules = 0; // type-556 records of this document
    for (uint32_t i = 0; n != -1 && i < count; ++i) {
        QelRuleInfo *rule = slots.record(i);
        rule->nFrameSeq = static_cast<uint32_t>(m_nFrameSeq);
        if (rule->nRuleType == QEL_RULE_TYPE_CROWD_MAP)
            setCrowdDistriRule(++crowdRules, rule->sRuleName[0], rule->ruleRegions[0].points[0]);
        try {
            m_parsedRules.insert(rule);
        } catch (...) {
            // Not known as parsed, the record is freed when the store drops it.
        }
        addRule(rule); // the store owns the record and its block from here
    }
    for (uint32_t i = n == -1 ? 0 : count; i < slots.made(); ++i) {
        QelRuleInfo *left = slots.record(i);
        freeRuleExt(left->pExtData);
        left->pExtData = nullptr;
        keepSpareRule(left);
    }
    for (QelRuleInfo *spare : spares)
        keepSpareRule(spare);
    return n != -1 && !slots.outOfMemory();
}
