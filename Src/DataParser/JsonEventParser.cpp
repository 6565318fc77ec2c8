// "Event" documents (see JsonEventParser.h).
#include "DataParser/JsonEventParser.h"

#include "Common/Log.h"
#include "DataParser/JsonReadHelpers.h"
#include "DataParser/NameCodeTables.h"
#include "DataParser/ObjectListParser.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

namespace {

const Json::ArrayIndex kMaxCrowdRects = 5;

// Grows (or sizes) a vector; false, logged, when memory runs out.
template <typename T>
bool resizeLogged(std::vector<T> &v, size_t n)
{
    try {
        v.resize(n);
        return true;
    } catch (const std::exception &e) {
        LOG_ERROR("Resize failed: %s\n", e.what());
    } catch (...) {
        LOG_ERROR("Resize failed: unknown exception\n");
    }
    return false;
}

const Json::Value &member(const Json::Value &v, const char *a, const char *b = nullptr)
{
    const Json::Value &first = jsonMember(v, a);
    return b ? jsonMember(first, b) : first;
}

// A fixed text field read back: up to its terminator or its width.
std::string_view fieldText(const char *field, size_t width) { return std::string_view(field, strnlen(field, width)); }

// min(size of v, max).
Json::ArrayIndex limitOf(const Json::Value &v, Json::ArrayIndex max) { return v.size() < max ? v.size() : max; }

// Objects at and past an event's count are kept as they start, so that a
// list used again needs only its counted objects put back (fillEvent).
// Every reader of objects sets their count through this before it writes
// objects below it; a later reader that counts fewer puts the rest back.
void setObjectCount(QelEventInfo &ev, Json::ArrayIndex n)
{
    for (size_t k = n; k < static_cast<size_t>(ev.nObjectNum) && k < ev.objects.size(); ++k)
        ev.objects[k] = QelEventObject();
    ev.nObjectNum = static_cast<int32_t>(n);
}

bool isJsonInteger(const Json::Value &v)
{
    const Json::ValueType type = v.type();
    return type == Json::intValue || type == Json::uintValue;
}

// A box is an array of exactly four integers left, top, right, bottom;
// anything else leaves it at 0.
void readBoundingBox(const Json::Value &v, int32_t box[4])
{
    if (!v.isArray() || v.size() != 4)
        return;
    int32_t sides[4];
    for (Json::ArrayIndex k = 0; k < 4; ++k) {
        const Json::Value &side = v[k];
        if (!isJsonInteger(side))
            return;
        sides[k] = jsonAsIntOrZero(side);
    }
    std::memcpy(box, sides, sizeof sides);
}

// An object of a box event: id, the event's class, its box, the default colour.
void readBoxObject(QelEventObject &o, const Json::Value &data, int32_t eventClass, const char *boxKey)
{
    o.nObjectID = jsonAsIntOrZero(jsonMember(data, "ObjectID"));
    o.nClass = eventClass;
    readBoundingBox(jsonMember(data, boxKey), o.box);
    o.nBoxColor = -1;
}

// The objects of a list member: each element with "ObjectID" fills its place.
void readBoxObjectList(QelEventInfo &ev, const Json::Value &list, const char *boxKey)
{
    const Json::ArrayIndex n = limitOf(list, QEL_MAX_EVENT_OBJECT_NUM);
    setObjectCount(ev, n);
    for (Json::ArrayIndex k = 0; k < n; ++k) {
        const Json::Value &element = jsonElement(list, k);
        if (jsonHas(element, "ObjectID"))
            readBoxObject(ev.objects[k], element, ev.nClass, boxKey);
    }
}

bool isTrafficVehicleCode(std::string_view code)
{
    static const char *const kCodes[] = {
        "TrafficCrossLane",      "TrafficBacking",       "TrafficParking",
        "TrafficRetrograde",     "TrafficSpeedChangeDetection", "TrafficOverSpeed",
        "TrafficUnderSpeed",     "TrafficOverYellowLine", "TrafficOverLine",
        "TrafficVehicleInRoute", "TrafficVehicleCleanlinessDetect", "TrafficBoardDetect",
    };
    for (const char *c : kCodes)
        if (code == c)
            return true;
    return false;
}

// Objects of the event kinds with a member of their own; false when no row
// applies and the general objects are to be read.
bool readKindObjects(QelEventInfo &ev, std::string_view code, const Json::Value &data)
{
    if (isTrafficVehicleCode(code) && jsonHas(data, "Vehicle")) {
        const Json::Value &vehicle = jsonMember(data, "Vehicle");
        if (jsonHas(vehicle, "ObjectID")) {
            setObjectCount(ev, 1);
            readBoxObject(ev.objects[0], vehicle, ev.nClass, "BoundingBox");
        }
        return true;
    }
    if (code == "StayAloneDetection" && jsonHas(data, "Human")) {
        setObjectCount(ev, 1);
        readBoxObject(ev.objects[0], jsonMember(data, "Human"), ev.nClass, "BoundingBox");
        return true;
    }
    if (code == "AirportVehicleDetect" && jsonHas(data, "VehicleObject")) {
        readBoxObjectList(ev, jsonMember(data, "VehicleObject"), "Rect");
        return true;
    }
    if (code == "FaceDetection" && jsonHas(data, "Faces")) {
        readBoxObjectList(ev, jsonMember(data, "Faces"), "BoundingBox");
        return true;
    }
    if (code == "PowerLineForeignDetection" && jsonHas(data, "ForeignMatterObjects")) {
        readBoxObjectList(ev, jsonMember(data, "ForeignMatterObjects"), "BoundingBox");
        return true;
    }
    if (code == "PublicSecurityAbnormal") {
        readBoxObjectList(ev, jsonMember(data, "Humans"), "BoundingBox");
        const std::string_view kind = jsonAsText(jsonMember(data, "PublicSecurityAbnormalType"));
        if (kind == "PhysicalAltercation" || kind == "MultiplePeopleRun")
            ev.bAbnormal = 1;
        return true;
    }
    return false;
}

// General objects (with face-recognition candidates) and AIS ships.
bool readGeneralObjects(QelEventInfo &ev, std::string_view code, int32_t mode, const Json::Value &data)
{
    int32_t colour = -1;
    const Json::Value &rgb = member(data, "FaceBoxColor", "Color");
    if (code == "FaceRecognition" && mode == 1 && rgb.isArray() && rgb.size() >= 3) {
        const uint32_t r = static_cast<uint8_t>(jsonAsIntOrZero(rgb[0]));
        const uint32_t g = static_cast<uint8_t>(jsonAsIntOrZero(rgb[1]));
        const uint32_t b = static_cast<uint8_t>(jsonAsIntOrZero(rgb[2]));
        colour = static_cast<int32_t>(r + g * 256 + b * 65536);
    }
    const Json::Value &object = jsonMember(data, "Object");
    const Json::Value &list = object.isNull() ? jsonMember(data, "Objects") : Json::Value::nullSingleton();
    if (!object.isNull()) {
        setObjectCount(ev, 1);
        readBoxObject(ev.objects[0], object, ev.nClass, "BoundingBox");
        ev.objects[0].nBoxColor = colour;
        ParserFaceCandidates(ev.objects[0], object);
    } else if (!list.isNull()) {
        const Json::ArrayIndex n = limitOf(list, QEL_MAX_EVENT_OBJECT_NUM);
        setObjectCount(ev, n);
        for (Json::ArrayIndex k = 0; k < n; ++k) {
            const Json::Value &element = jsonElement(list, k);
            QelEventObject &o = ev.objects[k];
            const Json::Value &id = jsonMember(element, "ObjectID");
            o.nObjectID = jsonAsIntOrZero(id.isNull() ? jsonMember(element, "ObjectId") : id);
            o.nClass = ev.nClass;
            readBoundingBox(jsonMember(element, "BoundingBox"), o.box);
            o.nBoxColor = colour;
            ParserFaceCandidates(o, element);
        }
    }

    const Json::Value &boats = jsonMember(data, "BoatObjects");
    if (!boats.isArray() || boats.empty())
        return true;
    if (!resizeLogged(ev.aisObjects, boats.size()))
        return false;
    ev.nAisNum = static_cast<int32_t>(boats.size());
    for (Json::ArrayIndex k = 0; k < boats.size(); ++k) {
        const Json::Value &boat = boats[k];
        QelAisObject &a = ev.aisObjects[k];
        if (jsonHas(boat, "ObjectID"))
            a.nMMSI = jsonAsUIntOrZero(jsonMember(boat, "ObjectID"));
        const Json::Value &fuse = jsonMember(boat, "AISFuseObject");
        if (jsonHas(fuse, "Status"))
            a.nStatus = jsonAsIntOrZero(jsonMember(fuse, "Status"));
        if (jsonHas(fuse, "Speed"))
            a.nSpeed = jsonAsIntOrZero(jsonMember(fuse, "Speed"));
        if (jsonHas(fuse, "ID"))
            copyJsonText(a.sId, sizeof a.sId - 1, std::to_string(jsonAsUIntOrZero(jsonMember(fuse, "ID"))));
        const Json::Value &info = jsonMember(boat, "Boat");
        if (jsonHas(info, "BoatCode")) {
            const Json::Value &text = jsonMember(info, "BoatCode");
            copyJsonText(a.sBoatCode, sizeof a.sBoatCode - 1, text.isString() ? jsonAsText(text) : std::string_view());
        }
        if (jsonHas(info, "BoatType"))
            a.nBoatType = jsonAsIntOrZero(jsonMember(info, "BoatType"));
        if (jsonHas(info, "Direction"))
            a.nDirection = jsonAsIntOrZero(jsonMember(info, "Direction"));
        if (jsonHas(info, "BoatCargoType"))
            a.nCargoType = jsonAsIntOrZero(jsonMember(info, "BoatCargoType"));
    }
    return true;
}

// Parking counts and spaces, counts and density values.
void readCounts(QelEventInfo &ev, std::string_view code, const Json::Value &data)
{
    const std::string_view eventType = fieldText(ev.sEventType, sizeof ev.sEventType);
    const Json::Value &spaces = jsonMember(data, "ParkingStatus");
    if (eventType == "ParkingNum" && jsonHas(data, "RemainingParkingSpace")) {
        ev.nNumber = jsonAsIntOrZero(jsonMember(data, "RemainingParkingSpace"));
        ev.nTotal = jsonAsIntOrZero(jsonMember(data, "TotalNum"));
    } else if (eventType == "ParkingLot" && spaces.isArray()) {
        const Json::ArrayIndex n = limitOf(spaces, QEL_MAX_EVENT_OBJECT_NUM);
        setObjectCount(ev, n);
        for (Json::ArrayIndex k = 0; k < n; ++k) {
            const Json::Value &space = spaces[k];
            if (!jsonHas(space, "ID"))
                continue;
            QelEventObject &o = ev.objects[k];
            o.nObjectID = jsonAsIntOrZero(jsonMember(space, "ID"));
            o.nClass = ev.nClass;
            o.nState = jsonAsIntOrZero(jsonMember(space, "ParkedNumber"));
        }
    }
    if (jsonHas(data, "Count"))
        ev.nNumber = jsonAsIntOrZero(jsonMember(data, "Count"));
    if (code == "DensityDetection") {
        if (jsonHas(data, "Unit"))
            ev.nUnit = jsonAsIntOrZero(jsonMember(data, "Unit"));
        if (jsonHas(data, "Value"))
            ev.nValue = jsonAsIntOrZero(jsonMember(data, "Value"));
    }
}

void readCrowdRects(QelEventInfo &ev, const Json::Value &list)
{
    const Json::ArrayIndex n = limitOf(list, kMaxCrowdRects);
    setObjectCount(ev, n);
    for (Json::ArrayIndex k = 0; k < n; ++k) {
        const Json::Value &rect = jsonMember(jsonElement(list, k), "Rect");
        if (!rect.isArray() || rect.size() != 2 || !rect[0].isArray() || !rect[1].isArray())
            continue;
        int32_t *box = ev.objects[k].box;
        box[0] = jsonAsIntOrZero(jsonElement(rect[0], 0));
        box[1] = jsonAsIntOrZero(jsonElement(rect[0], 1));
        box[2] = jsonAsIntOrZero(jsonElement(rect[1], 0));
        box[3] = jsonAsIntOrZero(jsonElement(rect[1], 1));
    }
}

enum class Filled { One, Expanded, Failed };

// A crowd event's regions, each an event of its own at o, o + 1, ...;
// *count is how many places they take (0 for an empty list).
Filled expandRegions(QelEventList &list, size_t o, const Json::Value &regions, bool pixelRatio, uint32_t *count)
{
    QelEventInfo &first = list.events[o];
    std::memset(first.sRuleName, 0, sizeof first.sRuleName);
    const Json::ArrayIndex n = regions.size();
    if (n > static_cast<Json::ArrayIndex>(QEL_MAX_EVENT_NUM)) {
        if (pixelRatio)
            LOG_ERROR("CrowdPixelRatioRegionList num:%d exceeds QEL_MAX_EVENT_NUM:%d\n", static_cast<int>(n),
                      QEL_MAX_EVENT_NUM);
        else
            LOG_ERROR("RegionList num:%d exceeds QEL_MAX_EVENT_NUM:%d\n", static_cast<int>(n), QEL_MAX_EVENT_NUM);
        return Filled::Failed;
    }
    // Every element after this one still has its place, so o + n fits after
    // growing by n - 1; the max only keeps that obvious.
    if (n >= 2 && !resizeLogged(list.events, std::max(list.events.size() + n - 1, o + n)))
        return Filled::Failed;
    QelEventInfo &head = list.events[o];
    for (Json::ArrayIndex k = 0; k < n; ++k) {
        QelEventInfo &ev = list.events[o + k];
        if (k > 0) {
            ev = QelEventInfo();
            std::memcpy(ev.sCode, head.sCode, sizeof ev.sCode);
            ev.nClass = head.nClass;
            ev.nAction = head.nAction;
        }
        copyJsonText(ev.sRuleName, sizeof ev.sRuleName - 1, jsonAsText(jsonMember(jsonElement(regions, k), "Name")));
    }
    *count = n;
    return Filled::Expanded;
}

// Fills event o from element e. *places: how many events it took.
Filled fillEvent(QelEventList &list, size_t o, const Json::Value &e, uint32_t *places)
{
    QelEventInfo &ev = list.events[o];
    // The slot starts afresh (a list used again, or a slot left by an empty
    // crowd expansion) but keeps its objects, put back to how they start.
    setObjectCount(ev, 0);
    std::vector<QelEventObject> objects = std::move(ev.objects);
    ev = QelEventInfo();
    ev.objects = std::move(objects);
    if (!resizeLogged(ev.objects, QEL_MAX_EVENT_OBJECT_NUM))
        return Filled::Failed;
    *places = 1;

    const std::string_view code = jsonAsText(jsonMember(e, "Code"));
    copyJsonText(ev.sCode, sizeof ev.sCode, code);
    ev.nType = static_cast<int32_t>(eventTypeCode(code));
    const int32_t mode = jsonAsIntOrZero(jsonMember(e, "Mode"));
    const Json::Value &action = jsonMember(e, "Action");
    if (!action.isNull()) {
        ev.nAction = nameCode(s_eventActionTable, jsonAsText(action));
        if (code == "PasteDetection")
            ev.nAction = 1;
    }
    const Json::Value &data = jsonMember(e, "Data");
    const Json::Value &openData = jsonMember(data, "OpenData");
    const Json::Value &name = jsonMember(data, "Name");
    const Json::Value &openName = name.isNull() ? jsonMember(openData, "Name") : name;
    if (!openName.isNull())
        copyJsonText(ev.sRuleName, sizeof ev.sRuleName, jsonAsText(openName));
    const Json::Value &number = jsonMember(openData, "Number");
    if (!number.isNull())
        ev.nNumber = jsonAsIntOrZero(number);
    const Json::Value &eventClass = jsonMember(data, "Class");
    if (!eventClass.isNull())
        ev.nClass = nameCode(s_classTypeTable, jsonAsText(eventClass));
    const Json::Value &eventType = jsonMember(data, "EventType");
    if (eventType.isString())
        copyJsonText(ev.sEventType, sizeof ev.sEventType, jsonAsText(eventType));

    const char *groupKey = code == "VehiclePostureDetection" ? "VehicleGroupName"
                           : code == "CrowdPostureDetection" ? "GroupName"
                                                             : nullptr;
    const Json::Value &groupValue = groupKey ? jsonMember(data, groupKey) : Json::Value::nullSingleton();
    if (!groupValue.isNull()) {
        std::string_view group = jsonAsText(groupValue);
        const std::string text = " (" + std::string(group.substr(0, 124)) + ")";
        copyJsonText(ev.sGroupName, sizeof ev.sGroupName, text);
    }

    readCounts(ev, code, data);

    if (code == "CrowdDetection") {
        if (jsonHas(data, "CrowdRectList"))
            readCrowdRects(ev, jsonMember(data, "CrowdRectList"));
        if (jsonHas(data, "RegionList"))
            return expandRegions(list, o, jsonMember(data, "RegionList"), false, places);
        if (jsonHas(data, "CrowdPixelRatioRegionList"))
            return expandRegions(list, o, jsonMember(data, "CrowdPixelRatioRegionList"), true, places);
    }
    if (readKindObjects(ev, code, data))
        return Filled::One;
    return readGeneralObjects(ev, code, mode, data) ? Filled::One : Filled::Failed;
}

} // namespace

void ParserFaceCandidates(QelEventObject &object, const Json::Value &value)
{
    const Json::Value &candidates = jsonMember(value, "Candidates");
    if (candidates.isNull())
        return;
    object.bCandidates = 1;
    if (!(candidates.isArray() || candidates.isObject()) || candidates.size() == 0) {
        object.nCandidatesStatus = 2;
        return;
    }
    const Json::Value &person = jsonMember(jsonElement(candidates, 0), "Person");
    object.personName = std::string(jsonAsText(jsonMember(person, "Name")));
    object.personComment = std::string(jsonAsText(jsonMember(person, "Comment")));
    object.personId = std::string(jsonAsText(jsonMember(person, "ID")));
    LOG_DEBUG("person object id:%d name:%s comment:%s ID:%s\n", object.nObjectID, object.personName.c_str(),
              object.personComment.c_str(), object.personId.c_str());
}

bool ParserEvent(const char *text, QelEventList *list)
{
    if (!text || !list)
        return false;
    Json::Value root;
    return parseJsonText(text, root) && ParserEvent(root, list);
}

bool ParserEvent(const Json::Value &root, QelEventList *list)
{
    if (!list)
        return false;
    const Json::Value &events = jsonMember(root, "Event");
    if (!events.isArray() || events.empty())
        return false;
    const Json::ArrayIndex m = limitOf(events, QEL_MAX_EVENT_NUM);
    if (!resizeLogged(list->events, m))
        return false;
    list->nEventNum = 0;
    size_t o = 0;
    for (Json::ArrayIndex i = 0; i < m; ++i) {
        const Json::Value &e = events[i];
        if (!jsonHas(e, "Code"))
            continue;
        uint32_t places = 0;
        if (fillEvent(*list, o, e, &places) == Filled::Failed)
            return false;
        o += places;
        list->nEventNum += places;
    }
    return list->nEventNum > 0;
}
