// "Event" documents: the fields of parsed events and objects, the limits of
// events, objects and texts, members of the wrong type, the crowd-region
// expansion, and the documents' results through DRAW_InputJsonData.
#include "DataParser/JsonEventParser.h"
#include "LogCapture.h"
#include "Tessaline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Wraps ready-made event objects in the "Event" array. The text goes in unescaped, so one string
// may hold several events joined by commas.
std::string doc(const std::string &events) { return "{\"Event\": [" + events + "]}"; }

// Reads a fixed-width text that may have no terminator: strnlen stops at the width, where a plain
// std::string constructor would run on into the next field. The width must not exceed the size of
// the array passed in.
std::string field(const char *f, size_t width = QEL_EVENT_TEXT_LEN) { return std::string(f, strnlen(f, width)); }

// Keeps the parser's result next to the list it filled.
struct Parsed {
    bool ok = false;
    QelEventList list;
    // at() throws for an index past the list, so a wrong index fails the test instead of reading
    // foreign memory. It checks the size of the vector, not nEventNum, which can be smaller.
    const QelEventInfo &ev(size_t i = 0) const { return list.events.at(i); }
};

// Starts from a new list on each call, so no test sees what an earlier document left behind. The
// reuse test calls ParserEvent itself for that reason.
Parsed parse(const std::string &text)
{
    Parsed p;
    p.ok = ParserEvent(text.c_str(), &p.list);
    return p;
}

// Joins n copies with commas and none at the ends: "{}" three times gives "{},{},{}". Zero copies
// give an empty text.
std::string repeat(const std::string &item, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i ? "," : "") + item;
    return s;
}

TEST(JsonEventDocument, RefusedDocuments)
{
    EXPECT_FALSE(ParserEvent(nullptr, nullptr));
    // From text that is no JSON to well-formed documents that yield no event: an empty array, an
    // object in place of the array, another key, elements without a code, and an array at the top.
    const char *cases[] = {
        "not json", "{\"Event\": []}", "{\"Event\": {\"Code\": \"FaceDetection\"}}", "{\"Other\": 1}",
        "{\"Event\": [{\"Data\": {}}, {\"Mode\": 1}]}", // no "Code": no event
        "[1, 2]",
    };
    for (const char *text : cases)
        EXPECT_FALSE(parse(text).ok) << text;
}

TEST(JsonEventDocument, CommonFields)
{
    // An unknown or non-text code still makes an event, with type 65535. The action is 0 when
    // missing, -1 when unknown ("stop" differs from "Stop" by case) and 3 when empty. The class is
    // 0 when missing, and -1 when unknown or not a text. "Pulse" gives 1 for PasteDetection,
    // although s_eventActionTable holds 0 for it, so the action is not always the plain table
    // code.
    struct Case {
        std::string event;
        int32_t type, action, klass;
    } cases[] = {
        {"{\"Code\": \"CrossLineDetection\", \"Action\": \"Stop\"}", 2, 2, 0},
        {"{\"Code\": \"NoSuchCode\", \"Action\": \"stop\"}", 65535, -1, 0},
        {"{\"Code\": \"PasteDetection\", \"Action\": \"Pulse\"}", 4, 1, 0},
        {"{\"Code\": \"PasteDetection\"}", 4, 0, 0},
        {"{\"Code\": \"FaceDetection\", \"Action\": \"\", \"Data\": {\"Class\": \"SDTraffic\"}}", 26, 3, 43},
        {"{\"Code\": \"FaceDetection\", \"Data\": {\"Class\": \"Nope\"}}", 26, 0, -1},
        {"{\"Code\": \"FaceDetection\", \"Data\": {\"Class\": 7}}", 26, 0, -1},
        {"{\"Code\": 12}", 65535, 0, 0},
    };
    for (const Case &c : cases) {
        Parsed p = parse(doc(c.event));
        ASSERT_TRUE(p.ok) << c.event;
        EXPECT_EQ(p.list.nEventNum, 1u);
        EXPECT_EQ(p.ev().nType, c.type) << c.event;
        EXPECT_EQ(p.ev().nAction, c.action) << c.event;
        EXPECT_EQ(p.ev().nClass, c.klass) << c.event;
        // The object list has its full size even in an event without objects. Readers must go by
        // nObjectNum, not by the size of the list.
        EXPECT_EQ(p.ev().objects.size(), size_t(QEL_MAX_EVENT_OBJECT_NUM));
    }
}

TEST(JsonEventDocument, RuleNameNumberAndTexts)
{
    Parsed p = parse(doc("{\"Code\": \"NumberStat\", \"Data\": {\"OpenData\": {\"Name\": \"Gate\", \"Number\": 7}}},"
                         "{\"Code\": \"NumberStat\", \"Data\": {\"Name\": \"Main\", \"OpenData\": {\"Name\": \"Gate\"}}},"
                         "{\"Code\": \"" + std::string(200, 'C') + "\", \"Data\": {\"EventType\": 5}}"));
    ASSERT_TRUE(p.ok);
    // Without a "Name" directly in "Data", the one in "OpenData" is used, and the number is taken
    // from there too.
    EXPECT_EQ(field(p.ev(0).sRuleName), "Gate");
    EXPECT_EQ(p.ev(0).nNumber, 7);
    // With both names present, the one directly in "Data" wins over "Gate".
    EXPECT_EQ(field(p.ev(1).sRuleName), "Main");
    // A code of 200 bytes fills its field without a terminator.
    EXPECT_EQ(field(p.ev(2).sCode), std::string(128, 'C'));
    EXPECT_EQ(field(p.ev(2).sEventType), "") << "an event type that is not a text is not read";
}

TEST(JsonEventDocument, GroupNameOfPostureEvents)
{
    Parsed p = parse(doc("{\"Code\": \"VehiclePostureDetection\", \"Data\": {\"VehicleGroupName\": \"" +
                         std::string(200, 'g') + "\"}},"
                         "{\"Code\": \"CrowdPostureDetection\", \"Data\": {\"GroupName\": \"G1\"}},"
                         "{\"Code\": \"CrowdPostureDetection\", \"Data\": {\"VehicleGroupName\": \"G1\"}}"));
    ASSERT_TRUE(p.ok);
    // The name is put in brackets after a blank. Two characters in front, 124 of the 200 letters
    // and the closing bracket make 127, so the name is cut but the bracket stays.
    EXPECT_EQ(field(p.ev(0).sGroupName), " (" + std::string(124, 'g') + ")");
    EXPECT_EQ(field(p.ev(1).sGroupName), " (G1)");
    // The crowd event takes "GroupName" and ignores "VehicleGroupName". With no name found the
    // field is empty, without a bare pair of brackets.
    EXPECT_EQ(field(p.ev(2).sGroupName), "");
}

TEST(JsonEventDocument, ParkingAndCounts)
{
    Parsed p = parse(doc(
        "{\"Code\": \"ParkingDetection\", \"Data\": {\"EventType\": \"ParkingNum\", \"RemainingParkingSpace\": 5,"
        " \"TotalNum\": 20}},"
        "{\"Code\": \"ParkingDetection\", \"Data\": {\"EventType\": \"ParkingNum\", \"RemainingParkingSpace\": 5,"
        " \"TotalNum\": 20, \"Count\": 9}},"
        "{\"Code\": \"ParkingDetection\", \"Data\": {\"EventType\": \"ParkingLot\", \"Class\": \"ParkingSpace\","
        " \"ParkingStatus\": [{\"ID\": 11, \"ParkedNumber\": 1}, {\"ID\": 12, \"ParkedNumber\": 2}, {\"ParkedNumber\": 1}]}},"
        "{\"Code\": \"ParkingDetection\", \"Data\": {\"EventType\": \"ParkingLot\", \"ParkingStatus\": [" +
        repeat("{\"ID\": 1, \"ParkedNumber\": 2}", 200) + "]}},"
        "{\"Code\": \"DensityDetection\", \"Data\": {\"Unit\": 3, \"Value\": 44}}"));
    ASSERT_TRUE(p.ok);
    // Without "Count" the number is the remaining spaces, 5.
    EXPECT_EQ(p.ev(0).nNumber, 5);
    EXPECT_EQ(p.ev(0).nTotal, 20);
    // "Count" takes precedence: 9 replaces the 5 remaining spaces of the otherwise equal event.
    EXPECT_EQ(p.ev(1).nNumber, 9);
    const QelEventInfo &lot = p.ev(2);
    // The entry without an ID is counted as well, so objects keep the positions of their
    // "ParkingStatus" entries.
    ASSERT_EQ(lot.nObjectNum, 3);
    EXPECT_EQ(lot.objects[0].nObjectID, 11);
    EXPECT_EQ(lot.objects[0].nState, 1);
    // The entries carry no class of their own; 48 is expected in an event whose "Class" is
    // "ParkingSpace".
    EXPECT_EQ(lot.objects[0].nClass, 48);
    EXPECT_EQ(lot.objects[1].nObjectID, 12);
    EXPECT_EQ(lot.objects[1].nState, 2);
    EXPECT_EQ(lot.objects[2].nObjectID, 0) << "a space without an ID stays empty";
    // 200 entries are cut to the object limit, and the event is kept.
    EXPECT_EQ(p.ev(3).nObjectNum, 128);
    EXPECT_EQ(p.ev(4).nUnit, 3);
    EXPECT_EQ(p.ev(4).nValue, 44);
}

TEST(JsonEventDocument, EventLimitAndSkippedElements)
{
    Parsed p = parse(doc(repeat("{\"Code\": \"FaceDetection\"}", 70)));
    ASSERT_TRUE(p.ok);
    // Elements past the 64th are dropped and the document still succeeds. An oversized region
    // list, in contrast, makes the whole document fail.
    EXPECT_EQ(p.list.nEventNum, 64u);

    Parsed q = parse(doc("{\"Data\": {\"Name\": \"skipped\"}}, {\"Code\": \"FaceDetection\", \"Data\": {\"Name\": \"A\"}}"));
    ASSERT_TRUE(q.ok);
    // An element without a code uses up no slot, so the second element of the array becomes event
    // 0.
    EXPECT_EQ(q.list.nEventNum, 1u);
    EXPECT_EQ(field(q.ev(0).sRuleName), "A");
}

TEST(JsonEventDocument, CrowdExpansion)
{
    // One crowd event with three regions becomes three events, and the face event after it makes
    // four. Each takes its rule name from its region; the event's own name, "whole", appears in
    // none of them.
    Parsed p = parse(doc("{\"Code\": \"CrowdDetection\", \"Action\": \"Start\", \"Data\": {\"Name\": \"whole\","
                         " \"Class\": \"CrowdDistriMap\", \"CrowdRectList\": [{\"Rect\": [[1, 2], [3, 4]]}, {\"Rect\": 5}],"
                         " \"RegionList\": [{\"Name\": \"R1\"}, {\"Name\": \"R2\"}, {\"Name\": \"" +
                         std::string(150, 'r') + "\"}]}},"
                         "{\"Code\": \"FaceDetection\", \"Data\": {\"Name\": \"after\"}}"));
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.list.nEventNum, 4u);
    EXPECT_EQ(field(p.ev(0).sRuleName), "R1");
    EXPECT_EQ(field(p.ev(1).sRuleName), "R2");
    // A region name is cut to 127 characters, one less than sCode may hold.
    EXPECT_EQ(field(p.ev(2).sRuleName), std::string(127, 'r'));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(field(p.ev(i).sCode), "CrowdDetection");
        EXPECT_EQ(p.ev(i).nAction, 1);
        EXPECT_EQ(p.ev(i).nClass, 40);
    }
    // The rectangles stay with the first event of the expansion. Both entries count, also the one
    // whose "Rect" is no array.
    EXPECT_EQ(p.ev(0).nObjectNum, 2);
    // The two points [[1, 2], [3, 4]] are laid out flat as 1, 2, 3, 4, so the last value is in
    // box[3].
    EXPECT_EQ(p.ev(0).objects[0].box[3], 4);
    EXPECT_EQ(p.ev(0).objects[1].box[0], 0);
    EXPECT_EQ(p.ev(1).nType, 0) << "the copies keep only code, class and action";
    // Unlike events read directly, the copies have no object list at all, so indexing objects
    // without checking the size would go out of bounds here.
    EXPECT_TRUE(p.ev(1).objects.empty());
    // The event after the expansion moves from array position 1 to slot 3, behind the copies.
    EXPECT_EQ(field(p.ev(3).sRuleName), "after");

    // An empty region list takes no place: the next event takes its slot.
    Parsed q = parse(doc("{\"Code\": \"CrowdDetection\", \"Data\": {\"Name\": \"gone\", \"CrowdPixelRatioRegionList\": []}},"
                         "{\"Code\": \"FaceDetection\", \"Data\": {\"Name\": \"next\"}}"));
    ASSERT_TRUE(q.ok);
    // The crowd event with no regions vanishes entirely, but the document succeeds because another
    // event remains.
    ASSERT_EQ(q.list.nEventNum, 1u);
    EXPECT_EQ(field(q.ev(0).sRuleName), "next");
    EXPECT_EQ(field(q.ev(0).sCode), "FaceDetection");

    // Stands before both refused parses, as their messages are looked up in it. Each message names
    // its own key, so the second check cannot be met by the first message.
    LogCapture cap;
    // 65 regions are one more than the limit, and the document is refused instead of being cut to
    // 64.
    EXPECT_FALSE(parse(doc("{\"Code\": \"CrowdDetection\", \"Data\": {\"RegionList\": [" +
                           repeat("{\"Name\": \"x\"}", 65) + "]}}")).ok);
    EXPECT_TRUE(cap.contains("RegionList num:65 exceeds QEL_MAX_EVENT_NUM:64\n"));
    EXPECT_FALSE(parse(doc("{\"Code\": \"CrowdDetection\", \"Data\": {\"CrowdPixelRatioRegionList\": [" +
                           repeat("{}", 65) + "]}}")).ok);
    EXPECT_TRUE(cap.contains("CrowdPixelRatioRegionList num:65 exceeds QEL_MAX_EVENT_NUM:64\n"));
}

TEST(JsonEventDocument, CrowdExpansionFillsEveryRegionOfEveryEvent)
{
    // 64 events of 64 regions each: 4096 events, all in their places.
    const std::string regions = "[" + repeat("{\"Name\": \"n\"}", 64) + "]";
    // The limit of 64 applies to the elements of "Event" and to each region list separately, not
    // to the expanded total: 64 * 64 = 4096.
    Parsed p = parse(doc(repeat("{\"Code\": \"CrowdDetection\", \"Data\": {\"RegionList\": " + regions + "}}", 64)));
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.list.nEventNum, 4096u);
    // The vector may be longer than the number of events, so only a lower bound is checked. It
    // also guards the access to event 4095, the last region of the last event.
    ASSERT_GE(p.list.events.size(), 4096u);
    EXPECT_EQ(field(p.ev(4095).sRuleName), "n");
}

TEST(JsonEventDocument, ObjectsByEventKind)
{
    // Each event kind has its own key for objects: "Vehicle", "Human", "VehicleObject", "Faces" or
    // "ForeignMatterObjects". The first two hold a single object, the others an array.
    Parsed p = parse(doc(
        "{\"Code\": \"TrafficParking\", \"Data\": {\"Vehicle\": {\"ObjectID\": 5, \"BoundingBox\": [1, 2, 3, 4]}}},"
        "{\"Code\": \"TrafficParking\", \"Data\": {\"Vehicle\": {\"BoundingBox\": [1, 2, 3, 4]}, \"Object\": {\"ObjectID\": 9}}},"
        "{\"Code\": \"StayAloneDetection\", \"Data\": {\"Human\": {\"ObjectID\": 6, \"BoundingBox\": [1, 2, 3, 4.5]}}},"
        "{\"Code\": \"AirportVehicleDetect\", \"Data\": {\"VehicleObject\": [{\"ObjectID\": 7, \"Rect\": [5, 6, 7, 8]}]}},"
        "{\"Code\": \"FaceDetection\", \"Data\": {\"Faces\": [" + repeat("{\"ObjectID\": 1, \"BoundingBox\": [9, 9, 9, 9]}", 3) +
        ", {\"ObjectID\": 4}]}},"
        "{\"Code\": \"PublicSecurityAbnormal\", \"Data\": {\"PublicSecurityAbnormalType\": \"MultiplePeopleRun\","
        " \"Object\": {\"ObjectID\": 3}}},"
        "{\"Code\": \"PowerLineForeignDetection\", \"Data\": {\"ForeignMatterObjects\": [" +
        repeat("{\"ObjectID\": 2}", 130) + "]}}"));
    ASSERT_TRUE(p.ok);
    const QelEventInfo &vehicle = p.ev(0);
    ASSERT_EQ(vehicle.nObjectNum, 1);
    EXPECT_EQ(vehicle.objects[0].nObjectID, 5);
    EXPECT_EQ(vehicle.objects[0].box[2], 3);
    // -1 marks an object for which the document gives no box colour.
    EXPECT_EQ(vehicle.objects[0].nBoxColor, -1);
    // The second event also has an "Object" with ID 9. It is not used as a fallback once the
    // vehicle is there without an ID.
    EXPECT_EQ(p.ev(1).nObjectNum, 0) << "a vehicle without ObjectID ends the event's objects";
    EXPECT_EQ(p.ev(2).nObjectNum, 1);
    // The single value 4.5 discards the whole box, not just its last element; the object itself
    // still counts.
    EXPECT_EQ(p.ev(2).objects[0].box[0], 0) << "a box with a real is not read";
    // Here the box comes from "Rect" instead of "BoundingBox".
    EXPECT_EQ(p.ev(3).objects[0].box[3], 8);
    EXPECT_EQ(p.ev(4).nObjectNum, 4);
    EXPECT_EQ(p.ev(4).objects[3].nObjectID, 4);
    // A face without a box keeps its place with a zero box, and does not take over the 9s of the
    // face before it.
    EXPECT_EQ(p.ev(4).objects[3].box[0], 0);
    EXPECT_EQ(p.ev(5).bAbnormal, 1);
    EXPECT_EQ(p.ev(5).nObjectNum, 0) << "the public-security row takes no general objects";
    // 130 objects are cut to 128 without failing the document.
    EXPECT_EQ(p.ev(6).nObjectNum, 128);
}

TEST(JsonEventDocument, GeneralObjectsAndCandidates)
{
    Parsed p = parse(doc(
        "{\"Code\": \"FaceRecognition\", \"Mode\": 1, \"Data\": {\"FaceBoxColor\": {\"Color\": [255, 0, 0]},"
        " \"Object\": {\"ObjectID\": 8, \"BoundingBox\": [1, 2, 3, 4], \"Candidates\": [{\"Person\": {\"Name\": \"Li\"}}]}}},"
        "{\"Code\": \"FaceRecognition\", \"Mode\": 0, \"Data\": {\"FaceBoxColor\": {\"Color\": [255, 0, 0]},"
        " \"Object\": {\"ObjectID\": 8, \"Candidates\": []}}},"
        "{\"Code\": \"FaceRecognition\", \"Mode\": 1, \"Data\": {\"FaceBoxColor\": {\"Color\": [1, 258, -1]},"
        " \"Objects\": [{\"ObjectId\": 21}, {\"ObjectID\": 22, \"ObjectId\": 23, \"Candidates\": 5},"
        " {\"Candidates\": [{\"Person\": {\"Name\": \"N\", \"Comment\": \"C\", \"ID\": \"I\"}}]}]}}"));
    ASSERT_TRUE(p.ok);
    const QelEventObject &a = p.ev(0).objects[0];
    // Red is in the lowest byte: [255, 0, 0] gives 0x0000FF.
    EXPECT_EQ(a.nBoxColor, 0x0000FF);
    EXPECT_EQ(a.bCandidates, 1);
    // Status 0 goes with a list that holds a candidate. The empty list and the non-list further
    // down both give 2.
    EXPECT_EQ(a.nCandidatesStatus, 0u);
    EXPECT_EQ(a.personName, "Li");
    EXPECT_EQ(a.personComment, "");
    const QelEventObject &b = p.ev(1).objects[0];
    // The same colour is given as in the first event, but with "Mode" 0 it is not applied.
    EXPECT_EQ(b.nBoxColor, -1);
    // bCandidates says that the "Candidates" key was there, even if its list is empty.
    EXPECT_EQ(b.bCandidates, 1);
    EXPECT_EQ(b.nCandidatesStatus, 2u);
    const QelEventInfo &list = p.ev(2);
    ASSERT_EQ(list.nObjectNum, 3);
    // "ObjectId" is accepted as a second spelling. When an object has both, "ObjectID" wins: 22,
    // not 23.
    EXPECT_EQ(list.objects[0].nObjectID, 21);
    EXPECT_EQ(list.objects[1].nObjectID, 22);
    EXPECT_EQ(list.objects[1].nCandidatesStatus, 2u);
    // [1, 258, -1] gives the bytes 01, 02 (258 - 256) and FF (-1 + 256), with the first channel
    // lowest: 0xFF0201.
    EXPECT_EQ(list.objects[0].nBoxColor, 0xFF0201) << "each channel modulo 256";
    // An object with neither spelling of the ID is still counted and still gets its person texts.
    EXPECT_EQ(list.objects[2].personId, "I");
    EXPECT_EQ(list.objects[0].bCandidates, 0);
}

TEST(JsonEventDocument, BoatObjects)
{
    Parsed p = parse(doc("{\"Code\": \"CrossLineDetection\", \"Data\": {\"BoatObjects\": ["
                         "{\"ObjectID\": 4000000000, \"AISFuseObject\": {\"Status\": 2, \"Speed\": 6, \"ID\": 123456789},"
                         " \"Boat\": {\"BoatCode\": \"" + std::string(80, 'b') + "\", \"BoatType\": 7, \"Direction\": 1,"
                         " \"BoatCargoType\": 3}},"
                         "{\"Boat\": {\"BoatCode\": true}}]}}"));
    ASSERT_TRUE(p.ok);
    const QelEventInfo &e = p.ev();
    // The second boat has no "AISFuseObject" and no ID, yet it is counted.
    ASSERT_EQ(e.nAisNum, 2);
    const QelAisObject &a = e.aisObjects[0];
    // The number comes from "ObjectID", not from the ID in "AISFuseObject". 4000000000 exceeds the
    // signed 32-bit maximum of 2147483647, so it must be kept unsigned.
    EXPECT_EQ(a.nMMSI, 4000000000u);
    EXPECT_EQ(a.nStatus, 2);
    EXPECT_EQ(a.nSpeed, 6);
    // The ID is a number in the document but is stored as text.
    EXPECT_STREQ(a.sId, "123456789");
    // Here 80 characters are cut to 63 and a terminator follows, so the field can be read as a
    // plain C string without field().
    EXPECT_EQ(std::string(a.sBoatCode), std::string(63, 'b'));
    EXPECT_EQ(a.nBoatType, 7);
    EXPECT_EQ(a.nDirection, 1);
    EXPECT_EQ(a.nCargoType, 3);
    EXPECT_STREQ(e.aisObjects[1].sBoatCode, "") << "a code that is not a text reads empty";
}

// What tells two objects apart, or "" when they are the same.
std::string objectDifference(const QelEventObject &a, const QelEventObject &b)
{
    if (a.nObjectID != b.nObjectID || a.nClass != b.nClass || a.nState != b.nState)
        return "id, class or state";
    if (std::memcmp(a.box, b.box, sizeof a.box) != 0 || a.nBoxColor != b.nBoxColor)
        return "box or colour";
    if (a.bCandidates != b.bCandidates || a.nCandidatesStatus != b.nCandidatesStatus)
        return "candidates";
    if (a.personName != b.personName || a.personComment != b.personComment || a.personId != b.personId)
        return "person texts";
    return "";
}

// What tells two events apart (every object of their lists included).
std::string eventDifference(const QelEventInfo &a, const QelEventInfo &b)
{
    // The whole arrays are compared, including the bytes behind the terminator. A short name
    // written over a longer one would leave a tail there that a string comparison does not see.
    if (std::memcmp(a.sCode, b.sCode, sizeof a.sCode) != 0 || std::memcmp(a.sRuleName, b.sRuleName, sizeof a.sRuleName) ||
        std::memcmp(a.sEventType, b.sEventType, sizeof a.sEventType) ||
        std::memcmp(a.sGroupName, b.sGroupName, sizeof a.sGroupName))
        return "texts";
    if (a.nClass != b.nClass || a.nAction != b.nAction || a.nType != b.nType || a.nObjectNum != b.nObjectNum ||
        a.nNumber != b.nNumber || a.nTotal != b.nTotal || a.bAbnormal != b.bAbnormal || a.nUnit != b.nUnit ||
        a.nValue != b.nValue)
        return "numbers";
    // Equal sizes keep the loop below inside both lists. A difference is also a finding, as
    // expansion copies have an empty list and other events a full one.
    if (a.objects.size() != b.objects.size())
        return "object list size";
    // Runs over the whole list instead of stopping at nObjectNum, since stale objects would lie
    // past the count.
    for (size_t k = 0; k < a.objects.size(); ++k)
        if (std::string d = objectDifference(a.objects[k], b.objects[k]); !d.empty())
            return "object " + std::to_string(k) + ": " + d;
    if (a.nAisNum != b.nAisNum || a.aisObjects.size() != b.aisObjects.size())
        return "ship count";
    for (size_t k = 0; k < a.aisObjects.size(); ++k) {
        const QelAisObject &x = a.aisObjects[k], &y = b.aisObjects[k];
        if (x.nMMSI != y.nMMSI || x.nStatus != y.nStatus || std::strcmp(x.sId, y.sId) ||
            std::strcmp(x.sBoatCode, y.sBoatCode) || x.nBoatType != y.nBoatType || x.nSpeed != y.nSpeed)
            return "ship " + std::to_string(k);
    }
    return "";
}

TEST(JsonEventDocument, AListParsedAgainHoldsOnlyTheNewDocument)
{
    // Each document parsed into the list of the one before must read as it
    // does into a new list, down to the objects past each event's count.
    const std::string manySpaces = "\"ParkingStatus\": [" + repeat("{\"ID\": 3, \"ParkedNumber\": 1}", 100) + "]";
    // The order matters, as each document meets the leftovers of the one before. The event counts
    // go 2, 2, 3, 1, 4, 1, so slots are given up and taken again, and slot 1 holds in turn 40
    // faces, one face and an expansion copy without objects.
    const std::string documents[] = {
        // 100 parking spaces, then one general object: the count falls to 1
        doc("{\"Code\": \"ParkingDetection\", \"Data\": {\"EventType\": \"ParkingLot\", " + manySpaces +
            ", \"Object\": {\"ObjectID\": 4, \"Candidates\": [{\"Person\": {\"Name\": \"" + std::string(40, 'p') +
            "\"}}]}}},"
            "{\"Code\": \"FaceDetection\", \"Data\": {\"Faces\": [" +
            repeat("{\"ObjectID\": 1, \"BoundingBox\": [1, 2, 3, 4]}", 40) + "]}}"),
        doc("{\"Code\": \"CrossLineDetection\", \"Data\": {\"Name\": \"a\"}},"
            "{\"Code\": \"FaceDetection\", \"Data\": {\"Faces\": [{\"ObjectID\": 2}]}}"),
        doc("{\"Code\": \"CrowdDetection\", \"Action\": \"Start\", \"Data\": {\"CrowdRectList\": [{\"Rect\": [[1, 2], [3, 4]]}],"
            " \"RegionList\": [{\"Name\": \"R1\"}, {\"Name\": \"R2\"}]}},"
            "{\"Code\": \"CrossLineDetection\", \"Data\": {\"BoatObjects\": [{\"ObjectID\": 7, \"Boat\": {\"BoatCode\": \"b\"}}]}}"),
        doc("{\"Code\": \"PublicSecurityAbnormal\", \"Data\": {" + manySpaces + ", \"EventType\": \"ParkingLot\"}},"
            "{\"Code\": \"CrowdDetection\", \"Data\": {\"Name\": \"gone\", \"RegionList\": []}}"),
        doc("{\"Code\": \"FaceRecognition\", \"Data\": {\"Objects\": [{\"ObjectId\": 9}]}},"
            "{\"Code\": \"FaceDetection\"}, {\"Code\": \"FaceDetection\"}, {\"Code\": \"FaceDetection\"}"),
        doc("{\"Code\": \"FaceDetection\"}"),
    };
    // Declared outside both loops so that it carries its contents from document to document.
    QelEventList reused;
    // In the second round the first document, too, meets a used list, the one left by the last
    // document.
    for (int round = 0; round < 2; ++round) {
        for (const std::string &text : documents) {
            Parsed fresh = parse(text);
            ASSERT_TRUE(fresh.ok) << text;
            ASSERT_TRUE(ParserEvent(text.c_str(), &reused)) << text;
            ASSERT_EQ(reused.nEventNum, fresh.list.nEventNum) << text;
            // Only slots below the event count are compared; what lies behind them in the list is
            // not part of the result.
            for (uint32_t i = 0; i < fresh.list.nEventNum; ++i)
                EXPECT_EQ(eventDifference(reused.events[i], fresh.ev(i)), "") << "event " << i << " of " << text;
        }
    }
}

TEST(JsonEventDocument, ThroughTheJsonInput)
{
    const int port = 8121;
    ASSERT_EQ(DRAW_Open(port), 1);
    // Success of the event parser shows as 0 and refusal as -1. An empty "VideoAnalyseRule" beside
    // a valid event does not change the result.
    struct Case {
        std::string text;
        int result;
    } cases[] = {
        {doc("{\"Code\": \"FaceDetection\"}"), 0},
        {"{\"Event\": []}", -1},
        {"{\"Event\": 5}", -1},
        {doc("{\"Code\": \"CrowdDetection\", \"Data\": {\"RegionList\": [" + repeat("{}", 65) + "]}}"), -1},
        {"{\"Event\": [{\"Code\": \"FaceDetection\"}], \"VideoAnalyseRule\": []}", 0},
    };
    // The length is passed without the terminating zero. A failed EXPECT goes on with the next
    // case, so the port is closed in the end.
    for (const Case &c : cases)
        EXPECT_EQ(DRAW_InputJsonData(port, c.text.data(), int(c.text.size()), 0), c.result) << c.text;
    DRAW_Close(port);
}

} // namespace
