// JSON documents: classification by top-level members and their handlers,
// run in the order of the member table; the last handler run decides.
#include "qelDataUnit.h"

#include "Common/Log.h"
#include "DataParser/JsonDataParser.h"
#include "DataParser/JsonReadHelpers.h"
#include "DataParser/VideoAnalyseRuleParser.h"

#include <cstdlib>
#include <cstring>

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

bool CQELDataUnit::parserRule(const Json::Value &root)
{
    // 32 records of 47 KB: one block from the heap, zeroed, never thrown for.
    auto *list = static_cast<QelRuleList *>(std::calloc(1, sizeof(QelRuleList)));
    if (!list)
        return false;
    int32_t n = ParserVideoAnalyseRule(root, list);
    if (n == -1) {
        std::free(list);
        return false;
    }
    clearRule(n == 0);
    LOG_DEBUG("parserRule count %d\n", static_cast<int>(list->count));
    bool stored = true;
    int crowdRules = 0; // type-556 records of this document
    for (uint32_t i = 0; i < list->count; ++i) {
        QelRuleInfo &parsed = list->rules[i];
        QelRuleInfo *rule = stored ? copyRuleInfo(parsed) : nullptr;
        if (!rule) {
            // The records not handed on still own their blocks.
            freeRuleExt(parsed.pExtData);
            stored = false;
            continue;
        }
        rule->nFrameSeq = static_cast<uint32_t>(m_nFrameSeq);
        if (rule->nRuleType == QEL_RULE_TYPE_CROWD_MAP)
            setCrowdDistriRule(++crowdRules, rule->sRuleName[0], rule->ruleRegions[0].points[0]);
        addRule(rule); // the store owns the record and its block from here
    }
    std::free(list);
    return stored;
}
