// Name-code tables: the texts by which JSON documents name rule and event
// types, analysis classes, directions, object actions, colours and event
// actions, and the codes that the records carry for them.
//
// Each table is constant data in a fixed row order. A lookup compares the
// whole text byte for byte (case-sensitive, no trimming); the first row with
// that name wins. Lookups go through a hash index built on first use and are
// safe from any thread.
#pragma once

#include "../../Include/TessalineConstants.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

struct NameCodeEntry {
    const char *name;
    int32_t code;
};

// 177 names, then the closing row of the empty text with code -1.
extern const NameCodeEntry s_eventTypeTable[178];
// 134 names, then the closing row of the empty text with code -1.
extern const NameCodeEntry s_classTypeTable[135];
extern const NameCodeEntry s_directionTable[6];
extern const NameCodeEntry s_objectActionTable[8];
extern const NameCodeEntry s_objectColorTable[8];
extern const NameCodeEntry s_eventActionTable[4];

// The rule or event type of a name that s_eventTypeTable lacks.
constexpr uint32_t QEL_UNKNOWN_EVENT_TYPE = TESSALINE_EVENT_UNKNOWN;

// The row of `table` (one of the six above) named `text`, or null.
const NameCodeEntry *findNameCode(const NameCodeEntry *table, std::string_view text);

// The code of the row named `text`, or -1 when no row has that name.
inline int32_t nameCode(const NameCodeEntry *table, std::string_view text)
{
    const NameCodeEntry *row = findNameCode(table, text);
    return row ? row->code : -1;
}

// A rule or event type: the code of `name` in s_eventTypeTable, with every
// code below 1 (no row, or the empty closing row) replaced by 65535.
inline uint32_t eventTypeCode(std::string_view name)
{
    int32_t code = nameCode(s_eventTypeTable, name);
    return code < 1 ? QEL_UNKNOWN_EVENT_TYPE : static_cast<uint32_t>(code);
}
