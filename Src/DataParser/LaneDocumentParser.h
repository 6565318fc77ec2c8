// "Lanes" documents: the traffic lanes of a road scene become the one
// lane-set rule (type 16384, a HighwayLaneBlock as its extension block),
// handed to the unit through the JSON result callback (flag 0x20).
#pragma once

#include <windows.h>

#include <json/json.h>

class CQELDataUnit;

// text: the whole zero-terminated document. False for no text or when memory
// runs out; true otherwise, also for a text that does not parse or a "Lanes"
// that is not an array (then nothing is handed on). The rule and its block
// are freed when the callback returns.
bool ParserLanes(const char *text, CQELDataUnit *unit);
// The same for a document already parsed.
bool ParserLanes(const Json::Value &root, CQELDataUnit *unit);

// Colour (0x00BBGGRR) and dotted flag of a line type: "Yellow", "BlueSolid",
// "WhiteDotted"; anything else white and solid. Always true.
bool ParserLaneLineType(const Json::Value &value, COLORREF *colour, uint32_t *dotted);
