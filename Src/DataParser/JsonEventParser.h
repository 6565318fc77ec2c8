// "Event" documents: the analytics events of the moment (rule alarms,
// parking counts and spaces, density values, crowd regions, objects with
// boxes, face-recognition candidates, AIS ships) read into a QelEventList,
// which the event handling (qelDataUnitEvents.cpp) applies and then frees.
// The parser keeps no state; it runs on the caller's thread and touches only
// the list it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Json {
class Value;
}

// The most events read from one "Event" array, and the most regions one
// crowd event expands into.
constexpr int QEL_MAX_EVENT_NUM = 64;
// Objects prepared for every event the parser fills.
constexpr int QEL_MAX_EVENT_OBJECT_NUM = 128;
constexpr int QEL_EVENT_TEXT_LEN = 128;

// One object of an event. Boxes are left, top, right, bottom in 0..8191.
struct QelEventObject {
    int32_t nObjectID = 0;   // object or track id; parking lots: the space id
    int32_t nClass = 0;      // the event's class
    int32_t nState = 0;      // parking lots: 0 unknown, 1 occupied, 2 spare
    int32_t box[4] = {};
    int32_t nBoxColor = 0;   // 0x00BBGGRR, -1 for the default colour
    uint8_t bCandidates = 0; // the object's data had "Candidates"
    uint32_t nCandidatesStatus = 0; // 2: "Candidates" empty or not a list
    std::string personName; // of the first face-recognition candidate
    std::string personComment;
    std::string personId;
};

// One ship of an AIS event.
struct QelAisObject {
    uint32_t nMMSI = 0;
    int32_t nStatus = 0;
    char sId[16] = {};       // terminated, at most 15 characters
    char sBoatCode[64] = {}; // terminated, at most 63 characters
    int32_t nBoatType = 0;
    int32_t nDirection = 0;
    int32_t nSpeed = 0;
    int32_t nCargoType = 0;
    double fValue = 0;       // always 0 from this parser
};

// One event. Texts fill their fields without a terminator when they are
// 128 bytes long. Every event the parser fills has 128 objects, of which the
// first nObjectNum are meaningful; the further events of a crowd expansion
// have none.
struct QelEventInfo {
    char sCode[QEL_EVENT_TEXT_LEN] = {};
    char sRuleName[QEL_EVENT_TEXT_LEN] = {};
    int32_t nClass = 0;      // s_classTypeTable code, -1 unknown, 0 none given
    int32_t nAction = 0;     // 0 pulse, 1 start, 2 stop, 3 empty, -1 unknown
    int32_t nType = 0;       // s_eventTypeTable code, 65535 unknown
    int32_t nObjectNum = 0;  // 0..128
    std::vector<QelEventObject> objects;
    uint8_t reserved0[8] = {}; // keeps the documented size and offsets
    int32_t nNumber = 0;     // open-data number, spare parking spaces or a count
    char sEventType[QEL_EVENT_TEXT_LEN] = {};
    int32_t nTotal = 0;      // total parking spaces
    char sGroupName[QEL_EVENT_TEXT_LEN] = {}; // " (" + group + ")" of posture events
    uint8_t bAbnormal = 0;   // altercation or several people running
    int32_t nAisNum = 0;
    std::vector<QelAisObject> aisObjects;
    uint8_t reserved1[8] = {};
    int32_t nUnit = 0;       // density events
    int32_t nValue = 0;
};

static_assert(offsetof(QelEventInfo, nClass) == 256, "QelEventInfo layout");
static_assert(offsetof(QelEventInfo, objects) == 272, "QelEventInfo layout");
static_assert(offsetof(QelEventInfo, nNumber) == 304, "QelEventInfo layout");
static_assert(offsetof(QelEventInfo, sEventType) == 308, "QelEventInfo layout");
static_assert(offsetof(QelEventInfo, sGroupName) == 440, "QelEventInfo layout");
static_assert(offsetof(QelEventInfo, nAisNum) == 572, "QelEventInfo layout");
static_assert(offsetof(QelEventInfo, nUnit) == 608, "QelEventInfo layout");
static_assert(sizeof(QelEventInfo) == 616, "QelEventInfo layout");

// The events of one document: the first nEventNum entries are filled.
// Made by the caller, who may hand a list filled before to the next parse so
// that its event and object buffers are used again.
struct QelEventList {
    uint32_t nEventNum = 0;
    std::vector<QelEventInfo> events;
};

// text: zero-terminated UTF-8 JSON; list: empty or filled by an earlier call
// that returned true (what it held is replaced). True when at least one
// event was filled; false for a missing text, a text that does not parse, no
// usable "Event" array, no event filled, a crowd event of more than 64
// regions or a failed growth (logged). On false the caller discards the list.
bool ParserEvent(const char *text, QelEventList *list);
// The same for a document already parsed.
bool ParserEvent(const Json::Value &root, QelEventList *list);

// The candidate fields of object from value's "Candidates" (nothing when it
// has none).
void ParserFaceCandidates(QelEventObject &object, const Json::Value &value);
