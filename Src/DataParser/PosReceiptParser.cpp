// "POSExchange" events of an "Event" document into a PosReceiptBlock.
#include "DataParser/PosReceiptParser.h"

#include "DataParser/JsonReadHelpers.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

const std::string_view kPosCode = "POSExchange";

// A sale's code begins with the 11 letters, whatever follows them.
bool isSaleCode(std::string_view code) { return code.substr(0, kPosCode.size()) == kPosCode; }

// Terminated fields keep one byte for the terminator.
void copyTerminated(char (&field)[128], const Json::Value &v)
{
    // The limit of 127 leaves the last byte free: a text of 200 bytes keeps its first 127.
    copyJsonText(field, sizeof field - 1, jsonAsText(v));
    field[sizeof field - 1] = '\0';
}

// Copies only the members present; the other texts keep their bytes, which are 0 in a block from
// resetPosReceiptBlock.
void readItem(const Json::Value &v, PosReceiptItem &item)
{
    struct Field {
        const char *key;
        char *dest;
    };
    const Field fields[] = {{"Name", item.sName},
                            {"Price", item.sPrice},
                            {"Quantity", item.sQuantity},
                            {"Amount", item.sAmount},
                            {"Unit", item.sUnit}};
    for (const Field &f : fields)
        if (jsonHas(v, f.key))
            copyJsonText(f.dest, sizeof item.sName, jsonAsText(jsonMember(v, f.key)));
}

void readData(const Json::Value &data, PosReceipt &r)
{
    if (jsonHas(data, "ItemList")) {
        const Json::Value &list = jsonMember(data, "ItemList");
        const Json::ArrayIndex n = std::min<Json::ArrayIndex>(list.size(), PosReceipt::kMaxItems);
        r.nItemNum = static_cast<int32_t>(n);
        for (Json::ArrayIndex i = 0; i < n; ++i)
            readItem(jsonElement(list, i), r.items[i]);
    }
    if (jsonHas(data, "TotalPrice"))
        copyTerminated(r.sTotalPrice, jsonMember(data, "TotalPrice"));
    if (jsonHas(data, "FrontColor")) {
        const Json::Value &c = jsonMember(data, "FrontColor");
        // Stores component 3 first: [255, 10, 20, 128] becomes colour {128, 255, 10, 20}. Readers
        // go back through colourComponent.
        for (int k = 0; k < 4; ++k)
            r.colour[k] = static_cast<float>(
                jsonAsUInt(jsonElement(c, static_cast<Json::ArrayIndex>(PosReceipt::kColourComponent[k]))));
    }
    if (jsonHas(data, "Rect")) {
        const Json::Value &rc = jsonMember(data, "Rect");
        const char *keys[4] = {"Left", "Top", "Right", "Bottom"};
        // A side that is not given keeps its earlier value, 0 in a fresh block.
        for (int k = 0; k < 4; ++k)
            if (jsonHas(rc, keys[k]))
                r.rect[k] = jsonAsUInt(jsonMember(rc, keys[k]));
    }
    // The default of 24 applies only to an event with "Data"; without it readData is not called
    // and the size stays 0.
    r.nFontSize = jsonHas(data, "FontSize") ? jsonAsUInt(jsonMember(data, "FontSize")) : 24;
}

} // namespace

void resetPosReceiptBlock(PosReceiptBlock &block)
{
    // The clearing has to come first, as it would wipe the -1 marks. 0 cannot serve as the mark
    // because it is a valid component.
    std::memset(&block, 0, sizeof block);
    for (PosReceipt &r : block.receipts)
        std::fill(std::begin(r.colour), std::end(r.colour), -1.0f);
}

bool ParserPosExchange(const char *text, PosReceiptBlock &block)
{
    if (!text)
        return false;
    Json::Value root;
    return parseJsonText(text, root) && ParserPosExchange(root, block);
}

bool ParserPosExchange(const Json::Value &root, PosReceiptBlock &block)
{
    // Without events the answer depends on what the block already holds.
    if (!jsonHas(root, "Event"))
        return block.nReceiptNum != 0;
    const Json::Value &events = jsonMember(root, "Event");
    const Json::ArrayIndex n = std::min<Json::ArrayIndex>(events.size(), PosReceiptBlock::kMaxReceipts);
    for (Json::ArrayIndex i = 0; i < n; ++i) {
        const Json::Value &event = jsonElement(events, i);
        // An event without "Code" takes no receipt: if only events 0 and 2 have one, they fill
        // receipts 0 and 1.
        if (!jsonHas(event, "Code"))
            continue;
        // Counted receipts never pass 64: at most one per event read.
        PosReceipt &r = block.receipts[block.nReceiptNum];
        copyJsonText(r.sCode, sizeof r.sCode, jsonAsText(jsonMember(event, "Code")));
        // The view spans the whole field because a full sCode has no terminator. A rejected code
        // has already been copied, but its slot is not counted.
        if (!isSaleCode(std::string_view(r.sCode, sizeof r.sCode)))
            return false;
        if (jsonHas(event, "Action"))
            copyTerminated(r.sAction, jsonMember(event, "Action"));
        if (!jsonHas(event, "Data")) {
            r.bNoData = 1;
        } else {
            r.bNoData = 0;
            readData(jsonMember(event, "Data"), r);
        }
        // Counted only once filled, so nReceiptNum never covers a rejected event.
        ++block.nReceiptNum;
    }
    return block.nReceiptNum != 0;
}

// Has to walk the events as ParserPosExchange does, with the same limit and the same skipping.
// Testing the uncut code gives the same answer, since the 11 letters lie within the 128 bytes kept
// there.
bool ParserPosExchangeCanFill(const Json::Value &root)
{
    const Json::Value &events = jsonMember(root, "Event");
    const Json::ArrayIndex n = std::min<Json::ArrayIndex>(events.size(), PosReceiptBlock::kMaxReceipts);
    for (Json::ArrayIndex i = 0; i < n; ++i) {
        const Json::Value &event = jsonElement(events, i);
        if (jsonHas(event, "Code"))
            return isSaleCode(jsonAsText(jsonMember(event, "Code")));
    }
    return false;
}
