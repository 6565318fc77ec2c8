// "ObjectList" documents: the objects the analytics detected in one frame
// become QelObjectInfo records, handed as one block to the video object store
// through the JSON result callback (flag 0x4).
#pragma once

#include <json/json.h>

#include <cstdint>

class CQELDataUnit;
struct QelObjectInfo;

// text: the whole zero-terminated document. False for no text or when the
// record block cannot be allocated; true otherwise, also for a text that does
// not parse or an empty list (then nothing is handed on). The block is freed
// when the callback returns.
bool ParserObjectList(const char *text, CQELDataUnit *unit);
// The same for a document already parsed.
bool ParserObjectList(const Json::Value &root, CQELDataUnit *unit);

// Fills *record (zeroed first) from one list element; absent or malformed
// members leave their fields 0. False only for a null record.
bool ParserObject(const Json::Value &element, QelObjectInfo *record);

// Clears box, then fills it from an array of exactly four elements through
// jsonAsIntOrZero; false, with the box 0, for anything else.
bool ParserBoundingBox(const Json::Value &value, int32_t box[4]);
