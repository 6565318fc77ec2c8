// JSON data parser: the classification of a document by its top-level
// members, the one table of member handlers that the pipeline
// (CQELDataUnit::inputJsonData) runs in table order, and the result callback
// through which key parsers hand their blocks back to the unit.
//
// A member whose handler is null is classified but not handled; plugging a
// handler in means filling its entry here.
#pragma once

#include <cstdint>

class CQELDataUnit;
namespace Json {
class Value;
}

// Handles one member: the root of the whole document, parsed once for all
// handlers, and the unit.
typedef bool (*JsonMemberHandlerFn)(const Json::Value &root, CQELDataUnit *unit);

struct JsonMemberHandler {
    uint32_t bit;
    const char *name;            // the exact member name, case included
    JsonMemberHandlerFn handler; // null: not handled yet
};

// The ten top-level members, in the order in which their handlers run.
extern const JsonMemberHandler s_jsonMemberTable[10];

// ORs the bit of every member of the table that the top-level object root
// has into *bits (the caller zeroes it); false when none is found.
bool getJsonDataType(const Json::Value &root, uint32_t *bits);
// The same for text parsed up to its terminator; also false for a null text
// or a text that does not parse.
bool getJsonDataType(const char *text, uint32_t *bits);

// Stores one block that a key parser built: runs the handler of the first of
// the flags 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x400 set in flag. The
// block stays the parser's; handlers copy what they keep. Returns 0.
int JsonDataCB(uint32_t flag, const void *block, uint32_t size, CQELDataUnit *unit);

// Result of a handler, which the callback ignores.
typedef int (*JsonResultHandlerFn)(CQELDataUnit *unit, const void *block, uint32_t size);

struct JsonResultHandler {
    uint32_t flag;
    JsonResultHandlerFn handler; // null: not handled yet
};

// The result callback's flags, in the order in which they are tested.
extern const JsonResultHandler s_jsonResultTable[8];
