// Display settings of rules and Ex2 objects, and the host entries of the
// general configuration that set them.
//
// The stored records (RuleDisplayConfig, ObjectDisplayConfig) live in the
// unit under its configuration lock. Their pen is made by the port's drawer
// on the first lookup and owned by the stored entry; a copy handed to a
// layer holds the same pen without owning it.
//
// The host entries (RuleDisplayCfgEntry, ObjectDisplayCfgEntry) are wire
// formats, copied out of the host's buffer after its size was checked, never
// read in place (the host's buffer need not be aligned).
#pragma once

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

// QEL type 3: one rule display entry.
struct RuleDisplayCfgEntry {
    uint32_t size;      // must be 260
    uint32_t subType;   // 0 default, 1 by rule name, 2 by integer key
    int32_t key;
    char ruleName[128]; // NUL-terminated unless it fills the field
    uint8_t hide;
    uint8_t del;        // removes the entry (sub-type 0: resets the default)
    uint8_t pad142[2];
    uint32_t lineMask;
    COLORREF lineColour;
    int32_t lineWidth;
    int32_t lineStyle;
    uint32_t value4;
    uint8_t value5;
    uint8_t value6;
    uint8_t fillAlpha;
    uint8_t pad167[13];
    uint32_t textSelector; // bit 0 the name text, bit 1 the statistics text
    uint8_t textHide;
    uint8_t placeOnLine;
    uint8_t pad186[2];
    uint32_t textMask;
    COLORREF textColour;
    int32_t fontSize;
    uint32_t posMode;
    int32_t posX;
    int32_t posY;
    uint8_t reserved212[48];
};

// QEL types 14 and 23: one object display entry.
struct ObjectDisplayCfgEntry {
    uint32_t size;    // must be 136
    uint32_t subType; // 14: 0 default, 1 by 16-bit key, 2 by track key, 3 by byte key; 23: 2 only
    int32_t objectId;
    uint16_t classId;
    uint16_t key16;
    uint8_t hide;
    uint8_t del;
    uint8_t byteKey;
    uint8_t flag2;
    uint32_t lineMask;
    COLORREF lineColour;
    int32_t lineWidth;
    int32_t lineStyle;
    uint32_t specialShape;
    uint8_t value5;
    uint8_t value6;
    uint8_t fillAlpha;
    uint8_t pad43[13];
    uint32_t textMask;
    COLORREF textColour;
    int32_t fontSize;
    uint32_t posMode;
    int32_t posX;
    int32_t posY;
    uint8_t reserved80[16];
    uint32_t hasFlags; // non-zero: take the flag word and the three values
    uint32_t flagWord;
    uint32_t values[3];
    uint32_t switchOn;
    const char *label; // NUL-terminated; null keeps the entry's label
    uint8_t reserved128[8];
};

const int kRuleDisplayCfgEntrySize = 260;
const int kObjectDisplayCfgEntrySize = 136;

static_assert(sizeof(RuleDisplayCfgEntry) == kRuleDisplayCfgEntrySize, "RuleDisplayCfgEntry is 260 bytes");
static_assert(offsetof(RuleDisplayCfgEntry, key) == 8, "RuleDisplayCfgEntry.key");
static_assert(offsetof(RuleDisplayCfgEntry, ruleName) == 12, "RuleDisplayCfgEntry.ruleName");
static_assert(offsetof(RuleDisplayCfgEntry, hide) == 140, "RuleDisplayCfgEntry.hide");
static_assert(offsetof(RuleDisplayCfgEntry, del) == 141, "RuleDisplayCfgEntry.del");
static_assert(offsetof(RuleDisplayCfgEntry, lineMask) == 144, "RuleDisplayCfgEntry.lineMask");
static_assert(offsetof(RuleDisplayCfgEntry, value4) == 160, "RuleDisplayCfgEntry.value4");
static_assert(offsetof(RuleDisplayCfgEntry, fillAlpha) == 166, "RuleDisplayCfgEntry.fillAlpha");
static_assert(offsetof(RuleDisplayCfgEntry, textSelector) == 180, "RuleDisplayCfgEntry.textSelector");
static_assert(offsetof(RuleDisplayCfgEntry, placeOnLine) == 185, "RuleDisplayCfgEntry.placeOnLine");
static_assert(offsetof(RuleDisplayCfgEntry, textMask) == 188, "RuleDisplayCfgEntry.textMask");
static_assert(offsetof(RuleDisplayCfgEntry, posY) == 208, "RuleDisplayCfgEntry.posY");

static_assert(sizeof(ObjectDisplayCfgEntry) == kObjectDisplayCfgEntrySize, "ObjectDisplayCfgEntry is 136 bytes");
static_assert(offsetof(ObjectDisplayCfgEntry, objectId) == 8, "ObjectDisplayCfgEntry.objectId");
static_assert(offsetof(ObjectDisplayCfgEntry, classId) == 12, "ObjectDisplayCfgEntry.classId");
static_assert(offsetof(ObjectDisplayCfgEntry, key16) == 14, "ObjectDisplayCfgEntry.key16");
static_assert(offsetof(ObjectDisplayCfgEntry, hide) == 16, "ObjectDisplayCfgEntry.hide");
static_assert(offsetof(ObjectDisplayCfgEntry, flag2) == 19, "ObjectDisplayCfgEntry.flag2");
static_assert(offsetof(ObjectDisplayCfgEntry, lineMask) == 20, "ObjectDisplayCfgEntry.lineMask");
static_assert(offsetof(ObjectDisplayCfgEntry, specialShape) == 36, "ObjectDisplayCfgEntry.specialShape");
static_assert(offsetof(ObjectDisplayCfgEntry, fillAlpha) == 42, "ObjectDisplayCfgEntry.fillAlpha");
static_assert(offsetof(ObjectDisplayCfgEntry, textMask) == 56, "ObjectDisplayCfgEntry.textMask");
static_assert(offsetof(ObjectDisplayCfgEntry, posY) == 76, "ObjectDisplayCfgEntry.posY");
static_assert(offsetof(ObjectDisplayCfgEntry, hasFlags) == 96, "ObjectDisplayCfgEntry.hasFlags");
static_assert(offsetof(ObjectDisplayCfgEntry, values) == 104, "ObjectDisplayCfgEntry.values");
static_assert(offsetof(ObjectDisplayCfgEntry, switchOn) == 116, "ObjectDisplayCfgEntry.switchOn");
static_assert(offsetof(ObjectDisplayCfgEntry, label) == 120, "ObjectDisplayCfgEntry.label");
