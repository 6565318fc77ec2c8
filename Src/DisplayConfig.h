// Display settings of rules and Ex2 objects, and the host entries of the
// general configuration that set them.
//
// The stored records (RuleDisplayConfig, ObjectDisplayConfig) live in the
// unit under its configuration lock. Their pen is made by the port's drawer
// on the first lookup and owned by the stored entry; a copy handed to a
// layer holds the same pen without owning it.
//
// The host entries (RuleDisplayCfgEntry, ObjectDisplayCfgEntry, declared in
// the public records header) are wire formats, copied out of the host's
// buffer after its size was checked, never read in place (the host's buffer
// need not be aligned).
#pragma once

#include "TessalineRecords.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

// One text of a display setting (the rule name, the statistics text, the
// Ex2 label).
struct DisplayTextConfig {
    uint32_t mask = 0; // bit 0 colour, bit 1 font size, bit 2 position
    COLORREF colour = 0;
    int32_t fontSize = 0;
    uint32_t posMode = 0;
    int32_t posX = 0;
    int32_t posY = 0;
};

struct RuleDisplayConfig {
    uint8_t hide = 0;
    uint8_t hideName = 0;
    uint8_t hideStat = 0;
    uint8_t placeOnLine = 0; // texts go along the detect line
    void *pen = nullptr;
    uint32_t lineMask = 0;   // of the last entry applied
    COLORREF lineColour = 0;
    int32_t lineWidth = 0;
    int32_t lineStyle = 0;
    uint32_t value4 = 0;     // values 4 to 6 are stored, not drawn
    uint8_t value5 = 0;
    uint8_t value6 = 0;
    uint8_t fillAlpha = 0;
    DisplayTextConfig name;
    DisplayTextConfig stat;
};

struct ObjectDisplayConfig {
    uint8_t hide = 0;
    uint8_t flag2 = 0;
    void *pen = nullptr;
    uint32_t lineMask = 0;
    COLORREF lineColour = 0;
    int32_t lineWidth = 0;
    int32_t lineStyle = 0;
    uint32_t specialShape = 0;
    uint8_t value5 = 0;
    uint8_t value6 = 0;
    uint8_t fillAlpha = 0;
    DisplayTextConfig text;
    uint32_t flagWord = 0;
    uint32_t values[3] = {0, 0, 0};
    uint8_t switchOn = 0;
    std::string label;

    // The implicit copy and move assignments are the record's copy and move:
    // scalars copied, the label copied or moved.
    void copyFrom(const ObjectDisplayConfig &source) { *this = source; }
};

// Bits of the line masks of both host entries.
enum : uint32_t {
    kLineMaskColour = 1u << 0, // line colour and fill alpha
    kLineMaskWidth = 1u << 1,
    kLineMaskStyle = 1u << 2,
    kLineMaskValue4 = 1u << 3, // the special shape in object entries
    kLineMaskValue5 = 1u << 4,
    kLineMaskValue6 = 1u << 5,
};

// Bits of the text masks.
enum : uint32_t {
    kTextMaskColour = 1u << 0,
    kTextMaskFontSize = 1u << 1,
    kTextMaskPosition = 1u << 2,
};

// Flag-word bits of the default ObjectDisplayConfig.
enum : uint32_t {
    kObjectFlagEx2Value2 = 1u << 0,
    kObjectFlagEx2Value0 = 1u << 2,
    kObjectFlagBit3 = 1u << 3,
    kObjectFlagEx2Value1 = 1u << 4,
};

const int kRuleDisplayCfgEntrySize = static_cast<int>(sizeof(RuleDisplayCfgEntry));
const int kObjectDisplayCfgEntrySize = static_cast<int>(sizeof(ObjectDisplayCfgEntry));
