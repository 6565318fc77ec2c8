// Inputs of the special overlays: point-of-sale receipts from "Event"
// documents and the lane set from "Lanes" documents.
#include "qelDataUnit.h"

#include "Common/Log.h"
#include "DataParser/JsonReadHelpers.h"

#include <cstdlib>
#include <cstring>

namespace {

const size_t kMaxReceiptBlocks = 50;
const int kSlotReceipt = TESSALINE_ELEMENT_ALARM;

} // namespace

void CQELDataUnit::PosReceiptBlockFree::operator()(PosReceiptBlock *block) const { std::free(block); }

int CQELDataUnit::inputPosData(const char *text)
{
    // Text that does not parse reads as a document without events: no receipt.
    Json::Value root;
    if (!text || !parseJsonText(text, root))
        root = Json::Value();
    return inputPosData(root);
}

int CQELDataUnit::inputPosData(const Json::Value &root)
{
    if (!m_elementSlots[kSlotReceipt].enable)
        return 0;
    bool full = false;
    {
        AX_Guard hold(m_receiptLock);
        full = m_posReceiptMap.size() >= kMaxReceiptBlocks;
    }
    if (full)
        clearPosData();

    AX_Guard hold(m_receiptLock);
    const uint32_t frame = static_cast<uint32_t>(m_nFrameSeq);
    auto found = m_posReceiptMap.find(frame);
    std::unique_ptr<PosReceiptBlock, PosReceiptBlockFree> fresh;
    PosReceiptBlock *block = nullptr;
    if (found != m_posReceiptMap.end()) {
        block = found->second.get();
    } else {
        // Most "Event" documents hold no sale: spare the 2.6 MB block that
        // the parser would leave empty and that would be freed unused.
        if (!ParserPosExchangeCanFill(root))
            return -1;
        fresh.reset(static_cast<PosReceiptBlock *>(std::malloc(sizeof(PosReceiptBlock))));
        if (!fresh)
            return -1;
        block = fresh.get();
    }
    resetPosReceiptBlock(*block);
    if (!ParserPosExchange(root, *block))
        return -1;
    if (block->nReceiptNum < 1 || !fresh)
        return 0;
    try {
        m_posReceiptMap.emplace(frame, std::move(fresh));
    } catch (...) {
        return -1; // the block is freed by whoever holds it
    }
    return 0;
}

int CQELDataUnit::clearPosData()
{
    AX_Guard hold(m_receiptLock);
    m_posReceiptMap.clear();
    return 0;
}

int CQELDataUnit::inputLanes(const void *block, uint32_t size)
{
    QelRuleInfo *rule = newRuleInfo();
    if (!rule)
        return -1;
    if (block)
        std::memcpy(rule, block, size < sizeof(QelRuleInfo) ? size : sizeof(QelRuleInfo));
    rule->nFrameSeq = static_cast<uint32_t>(m_nFrameSeq);
    // The parser's lane block: the copied record points at it until it gets
    // its own copy below.
    const void *parserLanes = size >= sizeof(QelRuleInfo) ? rule->pExtData : nullptr;
    rule->pExtData = nullptr;

    AX_Guard hold(m_ruleLock);
    for (auto it = m_ruleList.begin(); it != m_ruleList.end();) {
        if ((*it)->nRuleType == QEL_RULE_TYPE_LANE_SET) {
            retireRule(*it);
            it = m_ruleList.erase(it);
        } else {
            ++it;
        }
    }
    void *own = newRuleExt(sizeof(HighwayLaneBlock));
    if (!own) {
        LOG_ERROR("Not enough Memory!\n");
        freeRuleInfo(rule);
        return 0;
    }
    if (parserLanes)
        std::memcpy(own, parserLanes, sizeof(HighwayLaneBlock));
    rule->pExtData = own;
    addRule(rule);
    return 0;
}
