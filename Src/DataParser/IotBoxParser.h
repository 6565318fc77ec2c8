// IoT-box readings of the "Events" document and the conveyor-belt and
// material-flow status events of the "Event" document: their records and
// parsers. The parsers run on the calling thread and touch only their own
// document; the unit's handlers take the locks.
#pragma once

#include <json/json.h>

#include <cstddef>
#include <cstdint>

class CQELDataUnit;

// One reading of an IoT box, built zeroed. The texts belong to the parser
// and live only while the JSON result callback runs (null when absent).
struct IotBoxCommInfo {
    uint8_t alarmEnable; // 0 or 1
    uint8_t textAlign;
    const char *channelName;
    const char *deviceName;
    uint32_t rect[4]; // in the order of the JSON array, 0..8191
    const char *text;
};
static_assert(sizeof(IotBoxCommInfo) == 48, "IotBoxCommInfo layout");
static_assert(offsetof(IotBoxCommInfo, channelName) == 8, "IotBoxCommInfo layout");
static_assert(offsetof(IotBoxCommInfo, deviceName) == 16, "IotBoxCommInfo layout");
static_assert(offsetof(IotBoxCommInfo, rect) == 24, "IotBoxCommInfo layout");
static_assert(offsetof(IotBoxCommInfo, text) == 40, "IotBoxCommInfo layout");

// Conveyor status of one document, provided zeroed by the caller.
struct ConveyorStatusInfo {
    uint32_t flags; // bit 0 loading rate, bit 1 run-off rate and direction, bit 2 clog rate given
    int32_t state;
    float loadingRate;
    float runoffRate;
    int32_t runoffDirection;
    float clogRate;
};
static_assert(sizeof(ConveyorStatusInfo) == 24, "ConveyorStatusInfo layout");

// The block flag under which IoT-box readings reach JsonDataCB.
constexpr uint32_t QEL_JSON_IOTBOX_FLAG = 0x400;

// "Events": every "IotboxComm" event to ParserIotboxRealtimeData. False only
// without a text; a document that does not parse gives true.
bool ParserEvents(const char *text, CQELDataUnit *unit);
// The same for a document already parsed: true.
bool ParserEvents(const Json::Value &root, CQELDataUnit *unit);
// One "IotboxComm" event: its readings handed to JsonDataCB (0x400). False
// when the event has no "Data", its "RealtimeData" is not an array, or it
// holds no reading (then nothing is handed on).
bool ParserIotboxRealtimeData(const Json::Value &event, CQELDataUnit *unit);
// The conveyor values of the first 64 events of "Event". False for no text,
// a document without "Event", or at the first event of another kind (the
// values read before stay in status).
bool ParserConveyorEvent(const char *text, ConveyorStatusInfo *status);
// The same for a document already parsed.
bool ParserConveyorEvent(const Json::Value &root, ConveyorStatusInfo *status);
