// Point-of-sale receipts: the block that one "Event" document of
// "POSExchange" sales fills, and its parser. Texts hold the first bytes of a
// UTF-8 text; the item texts are not terminated when they fill their field,
// action and total price always are.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Json {
class Value;
}

struct PosReceiptItem {
    char sName[128];
    char sPrice[128];
    char sQuantity[128];
    char sAmount[128];
    char sUnit[128];
};
static_assert(sizeof(PosReceiptItem) == 640, "PosReceiptItem layout");

struct PosReceipt {
    static constexpr int kMaxItems = 64;
    char sAction[128];
    char sCode[128];       // begins with "POSExchange"; not terminated when full
    char sTotalPrice[128];
    uint32_t rect[4];      // left, top, right, bottom in 0..8191
    float colour[4];       // "FrontColor" components kColourComponent; -1: not given
    int32_t nItemNum;      // 0..64
    PosReceiptItem items[kMaxItems];
    uint8_t bNoData;       // 1: the event had no "Data" (not drawn)
    uint32_t nFontSize;    // 24 when absent

    // colour[k] holds "FrontColor" component kColourComponent[k].
    static constexpr int kColourComponent[4] = {3, 0, 1, 2};
    // The stored value of "FrontColor" component c (0..3).
    float colourComponent(int c) const
    {
        for (int k = 0; k < 4; ++k)
            if (kColourComponent[k] == c)
                return colour[k];
        return -1.0f;
    }
};
static_assert(offsetof(PosReceipt, rect) == 384, "PosReceipt layout");
static_assert(offsetof(PosReceipt, colour) == 400, "PosReceipt layout");
static_assert(offsetof(PosReceipt, nItemNum) == 416, "PosReceipt layout");
static_assert(offsetof(PosReceipt, items) == 420, "PosReceipt layout");
static_assert(offsetof(PosReceipt, bNoData) == 41380, "PosReceipt layout");
static_assert(offsetof(PosReceipt, nFontSize) == 41384, "PosReceipt layout");
static_assert(sizeof(PosReceipt) == 41388, "PosReceipt layout");

struct PosReceiptBlock {
    static constexpr int kMaxReceipts = 64;
    uint32_t nReceiptNum; // 0..64
    PosReceipt receipts[kMaxReceipts];
};
static_assert(offsetof(PosReceiptBlock, receipts) == 4, "PosReceiptBlock layout");
static_assert(sizeof(PosReceiptBlock) == 4 + 64 * 41388, "PosReceiptBlock layout");

// Makes block ready for the parser: zeroed, every receipt's colour -1.
void resetPosReceiptBlock(PosReceiptBlock &block);

// text: the whole zero-terminated document; block: prepared by
// resetPosReceiptBlock. Fills one receipt per "POSExchange" event (the first
// 64 events). True when the block holds a receipt; false for no text, a text
// that does not parse, or an event of another kind (the receipts counted
// before it stay in the block).
bool ParserPosExchange(const char *text, PosReceiptBlock &block);
// The same for a document already parsed.
bool ParserPosExchange(const Json::Value &root, PosReceiptBlock &block);
// Whether ParserPosExchange may fill a receipt from root: false when none of
// the events it reads has a "Code" or the first that has one is no sale, so
// that it would fail on a fresh block.
bool ParserPosExchangeCanFill(const Json::Value &root);
