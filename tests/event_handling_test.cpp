// "Event" documents applied to a port: rule alarm counters and statistics
// values, parking states, AIS ships, track and object marks, person
// information and alarm rectangles; then a rule in alarm drawn through the
// recording drawer.
#include "LogCapture.h"
#include "RecordingDrawer.h"

#include "Tessaline.h"
#include "Translate/Translate.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

namespace {

void *const kHandle = reinterpret_cast<void *>(0x5678);

// Takes the finished events as one string; a caller with several of them joins them with commas
// itself.
std::string events(const std::string &list) { return "{\"Event\": [" + list + "]}"; }

// The data is the inside of the object without its braces. Nothing is escaped, so the arguments
// must already be valid inside a JSON document.
std::string event(const std::string &code, const std::string &data, const std::string &action = "Start")
{
    return "{\"Code\": \"" + code + "\", \"Action\": \"" + action + "\", \"Data\": {" + data + "}}";
}

struct EventHandling : ::testing::Test {
    RecordedPort port{9310};
    CQELDataUnit *u = nullptr;

    // Runs before each test body, and a failed assertion here skips that body, so the tests can
    // use u without checking it.
    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
        port.rec.setWindowSize(8191, 8191);
        // The life count of slot 2 is what a rule's alarm counter starts from. The 30 expected in
        // many tests below comes from here.
        DRAW_SetLifeCount(port.port(), 2, 30);
    }
    int input(const std::string &text)
    {
        // The length is passed explicitly and leaves out the terminator.
        return DRAW_InputJsonData(port.port(), text.data(), int(text.size()), 0);
    }
    // A rule of the given type with a line, stored through a rule document
    // that also holds the rules added before (a rule document replaces them).
    void addRule(const std::string &name, const std::string &type, const std::string &config = "")
    {
        // The config text is placed right after DetectLine, so it has to begin with its own comma.
        rules += std::string(rules.empty() ? "" : ",") + "{\"Name\": \"" + name + "\", \"Enable\": true, \"Type\": \"" +
                 type + "\", \"Config\": {\"DetectLine\": [[100, 200], [900, 200]]" + config + "}}";
        ASSERT_EQ(input("{\"VideoAnalyseRule\": [" + rules + "]}"), 0);
    }
    // Gives the first rule with that name, or null. A rule document replaces the list, so the
    // tests look a rule up again instead of holding the pointer across documents.
    QelRuleInfo *rule(const char *name)
    {
        for (QelRuleInfo *r : u->m_ruleList)
            if (std::strcmp(r->sRuleName[0], name) == 0)
                return r;
        return nullptr;
    }
    std::string rules;
};

TEST_F(EventHandling, AlarmCounterFromLifeActionOrCommandZero)
{
    addRule("Gate", "CrossLineDetection");
    struct Case {
        // For "Stop" the counter takes the command-zero value 77 whatever the life count is.
        // Otherwise a life count of 30 is used as it is, and with -1 the action decides: "Start"
        // gives 1 and "Pulse" gives 0.
        int life;
        const char *action;
        int32_t expected;
    } cases[] = {{30, "Start", 30}, {-1, "Start", 1}, {-1, "Pulse", 0}, {30, "Stop", 77}, {-1, "Stop", 77}};
    u->m_cmd0Value = 77;
    for (const Case &c : cases) {
        DRAW_SetLifeCount(port.port(), 2, c.life);
        // -5 is none of the expected results, so a counter that the event failed to write is
        // noticed.
        rule("Gate")->nAlarmCount = -5;
        ASSERT_EQ(input(events(event("CrossLineDetection", "\"Name\": \"Gate\"", c.action))), 0);
        EXPECT_EQ(rule("Gate")->nAlarmCount, c.expected) << c.life << " " << c.action;
    }
}

TEST_F(EventHandling, RulesByNameBlinkOffAndStatisticsValues)
{
    addRule("Gate", "CrossLineDetection");
    addRule("Quiet", "CrossLineDetection", ", \"BlinkDetectLineEnable\": false");
    addRule("Dense", "DensityDetection");
    addRule("Objects", "ObjectNumDetection");
    addRule("Posture", "CrowdPostureDetection");
    // Checked first, because the later 0 for this rule means something only if the blink setting
    // was really read from the document.
    ASSERT_EQ(rule("Quiet")->bBlinkOff, 1);
    ASSERT_EQ(input(events(event("CrossLineDetection", "\"Name\": \"Quiet\"") + "," +
                           event("DensityDetection", "\"Name\": \"Dense\", \"Unit\": 2, \"Value\": 61") + "," +
                           event("ObjectNumDetection", "\"Name\": \"Objects\", \"Count\": 14") + "," +
                           event("CrowdPostureDetection", "\"Name\": \"Posture\", \"GroupName\": \"north\""))),
              0);
    EXPECT_EQ(rule("Gate")->nAlarmCount, 0) << "not named";
    EXPECT_EQ(rule("Quiet")->nAlarmCount, 0) << "blink off keeps its counter";
    EXPECT_EQ(rule("Dense")->nAlarmCount, 30);
    // For these rule types the extra data is a statistics block. The density rule fills its unit
    // and value, while the object count arrives in values[2].
    const auto *dense = static_cast<const QelRuleStatBlock *>(rule("Dense")->pExtData);
    ASSERT_NE(dense, nullptr);
    EXPECT_EQ(dense->nUnit, 2u);
    EXPECT_EQ(dense->nValue, 61u);
    const auto *objects = static_cast<const QelRuleStatBlock *>(rule("Objects")->pExtData);
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(objects->values[2], 14);
    // The group name goes into the second name field with a leading space and brackets, ready to
    // follow the rule name.
    EXPECT_STREQ(rule("Posture")->sRuleName[1], " (north)");
}

// The first event of a list decides how the whole list is treated. With parking first, the
// crossing behind it leaves its rule at 0. With the crossing first, the rule gets 30 and the
// parking numbers stay at 12 instead of becoming 1.
TEST_F(EventHandling, ParkingEventsFirstSkipTheRulePass)
{
    addRule("Gate", "CrossLineDetection");
    ASSERT_EQ(input(events(event("ParkingDetection", "\"EventType\": \"ParkingNum\", \"RemainingParkingSpace\": 12,"
                                                     " \"TotalNum\": 40") +
                           "," + event("CrossLineDetection", "\"Name\": \"Gate\""))),
              0);
    EXPECT_EQ(u->m_parkingTotal, 40);
    EXPECT_EQ(u->m_parkingSpare, 12);
    EXPECT_EQ(rule("Gate")->nAlarmCount, 0) << "the whole list skips the rule pass";

    ASSERT_EQ(input(events(event("ParkingDetection", "\"EventType\": \"ParkingLot\", \"ParkingStatus\": ["
                                                     "{\"ID\": 3, \"ParkedNumber\": 1}, {\"ID\": 4, \"ParkedNumber\": 2}]"))),
              0);
    // The map leads from the ID of a parking status to its parked number, one entry for each
    // element of the array.
    EXPECT_EQ(u->m_ruleStateMap, (std::map<int32_t, int32_t>{{3, 1}, {4, 2}}));

    // A parking event after the first one does not count.
    ASSERT_EQ(input(events(event("CrossLineDetection", "\"Name\": \"Gate\"") + "," +
                           event("ParkingDetection", "\"EventType\": \"ParkingNum\", \"RemainingParkingSpace\": 1"))),
              0);
    EXPECT_EQ(u->m_parkingSpare, 12);
    EXPECT_EQ(rule("Gate")->nAlarmCount, 30);
}

TEST_F(EventHandling, ParkingStatesAreDrawnWithTheRule)
{
    // The rule's Id of 3 is what joins it to the parking status with ID 3 sent next.
    const std::string doc = "{\"VideoAnalyseRule\": [{\"Name\": \"Lot\", \"Enable\": true, \"Type\": \"ParkingDetection\","
                            " \"Id\": 3, \"Config\": {\"DetectRegion\": [[100, 100], [500, 100], [500, 400]]}}]}";
    ASSERT_EQ(input(doc), 0);
    ASSERT_EQ(input(events(event("ParkingDetection", "\"EventType\": \"ParkingLot\", \"ParkingStatus\": "
                                                     "[{\"ID\": 3, \"ParkedNumber\": 1}]"))),
              0);
    ASSERT_EQ(input(events(event("ParkingDetection", "\"EventType\": \"ParkingNum\", \"RemainingParkingSpace\": 12,"
                                                     " \"TotalNum\": 40"))),
              0);
    port.rec.clear();
    ASSERT_EQ(DRAW_DrawByRenderHandle(port.port(), kHandle, 1), 0);
    // The expected order is the rule's name with its state, then the totals. The state came from
    // the first event document and the totals from the second, so the second must not have cleared
    // the first.
    std::vector<std::string> texts;
    for (const auto &c : port.rec.calls("drawString"))
        texts.push_back(c.text);
    // Built with translate, so the check follows whatever texts the translation table gives.
    const std::string totals = translate("qel.TotalParkingSpace") + ":40 " + translate("qel.SpareParkingSpace") + ":12";
    EXPECT_EQ(texts, (std::vector<std::string>{"Lot " + translate("qel.Occupy"), totals}));
}

TEST_F(EventHandling, AisShipsAndBoatCrossings)
{
    addRule("River", "CrossLineDetection");
    // One boat event fills two list entries: the ship first, then the crossing under the rule's
    // name. The ship is stored under the object id 412, while its text shows 412000 from the AIS
    // data. The crossing count of 3 comes from OpenData, and the crossing has no display text.
    const std::string first = event("CrossLineDetection", "\"Name\": \"River\", \"Class\": \"BoatDetection\","
                                                          " \"OpenData\": {\"Number\": 3}, \"BoatObjects\": [{\"ObjectID\": 412,"
                                                          " \"AISFuseObject\": {\"Status\": 2, \"Speed\": 6, \"ID\": 412000},"
                                                          " \"Boat\": {\"BoatCode\": \"Jade\", \"BoatType\": 7, \"Direction\": 2}}]");
    ASSERT_EQ(input(events(first)), 0);
    EXPECT_EQ(rule("River")->nAlarmCount, 30);
    ASSERT_EQ(u->m_aisShipList.size(), 2u);
    // This reference and the one to the crossing are read again after the second document, so the
    // test also relies on the entries being updated in place.
    const CQELDataUnit::AisShipInfo &ship = u->m_aisShipList.front();
    EXPECT_EQ(ship.nMMSI, 412u);
    EXPECT_EQ(ship.displayText, "AIS状态 : 正常\nMMSI : 412000\n船名 : Jade\n船只类型 : 货船\n航行方向 : 正向\n"
                                "速度 : 6 米/秒\n载货类型 : 未知");
    const CQELDataUnit::AisShipInfo &crossing = u->m_aisShipList.back();
    EXPECT_STREQ(crossing.sRuleName, "River");
    EXPECT_EQ(crossing.nCrossCount, 3u);
    EXPECT_EQ(crossing.displayText, "");

    // Seen again: fields of 0 keep what the ship had; a "Real" crossing
    // updates the count but leaves the rules alone.
    rule("River")->nAlarmCount = 0;
    // Speed 0 leaves the stored 6 alone, while status 1 replaces 2. The count of 4 is given
    // directly in the data this time and not in OpenData.
    ASSERT_EQ(input(events(event("CrossLineDetection", "\"Name\": \"River\", \"Class\": \"BoatDetection\","
                                                       " \"EventType\": \"Real\", \"Count\": 4, \"BoatObjects\": [{\"ObjectID\": 412,"
                                                       " \"AISFuseObject\": {\"Speed\": 0, \"Status\": 1}, \"Boat\": {\"BoatType\": 99}}]"))),
              0);
    ASSERT_EQ(u->m_aisShipList.size(), 2u);
    EXPECT_EQ(ship.nSpeed, 6);
    EXPECT_EQ(ship.nStatus, 1);
    EXPECT_NE(ship.displayText.find("船只类型 : 未知"), std::string::npos) << "a type outside the table";
    EXPECT_EQ(crossing.nCrossCount, 4u);
    EXPECT_EQ(rule("River")->nAlarmCount, 0);

    DRAW_Clean(port.port());
    u->clearAisShips();
    EXPECT_TRUE(u->m_aisShipList.empty());
}

TEST_F(EventHandling, TrackMarksPendingMarksAndDisabledRules)
{
    addRule("Fence", "CrossLineDetection");
    // Two events: the pending marks of the first are gone after the second.
    ASSERT_EQ(input(events(event("CrossLineDetection", "\"Name\": \"Fence\", \"Class\": \"Normal\","
                                                       " \"Objects\": [{\"ObjectID\": 5}, {\"ObjectID\": 0}]") + "," +
                           event("CrossLineDetection", "\"Name\": \"Fence\", \"Class\": \"Normal\", \"Objects\": [{\"ObjectID\": 6}]"))),
              0);
    EXPECT_EQ(u->m_trackAlarmMap, (std::map<std::string, int32_t>{{"7.6", 30}}));
    EXPECT_EQ(u->m_velmAlarmMap.at(5), 30);
    EXPECT_EQ(u->m_velmAlarmMap.at(0), 30);

    // A fight event makes a track of its object, which takes the count at once.
    ASSERT_EQ(input(events(event("FightDetection", "\"Name\": \"Fence\", \"Objects\": [{\"ObjectID\": 9,"
                                                   " \"BoundingBox\": [800, 800, 1600, 2400]}]"))),
              0);
    ASSERT_EQ(u->m_trackMap.count("0.9"), 1u);
    EXPECT_EQ(u->m_trackMap.at("0.9")->m_nAlarmCount, 30u);
    // Empty for two reasons: the new event discards the older pending marks, and its own object
    // has a track that takes the count directly.
    EXPECT_TRUE(u->m_trackAlarmMap.empty());

    // A disabled rule still counts itself, not its tracks; unseen tracks
    // still get a pending mark.
    DRAW_SetRuleTrackAlarm(port.port(), "Fence", false);
    // Reset so that a count written in spite of the disabled rule would be seen.
    u->m_trackMap.at("0.9")->m_nAlarmCount = 0;
    LogCapture cap;
    // Object 9 has a track and must stay at 0, because its rule is disabled. Object 12 has none,
    // so it is left as a pending mark under 0.12.
    ASSERT_EQ(input(events(event("FightDetection", "\"Name\": \"Fence\", \"Objects\": [{\"ObjectID\": 9}]") + "," +
                           event("CrossLineDetection", "\"Name\": \"Fence\", \"Objects\": [{\"ObjectID\": 12}]"))),
              0);
    EXPECT_TRUE(cap.contains("Find disable rule Fence\n"));
    EXPECT_EQ(rule("Fence")->nAlarmCount, 30);
    EXPECT_EQ(u->m_trackMap.at("0.9")->m_nAlarmCount, 0u);
    EXPECT_EQ(u->m_trackAlarmMap, (std::map<std::string, int32_t>{{"0.12", 30}}));
}

TEST_F(EventHandling, PersonInformationKeepsTheLatest1024)
{
    // 9 events of 128 objects: ids 1..1152, each with candidates.
    std::string list;
    // 9 x 128 = 1152 objects against a limit of 1024 drops the 128 oldest. Ids 1 to 128 go, so
    // 0.128 is missing and 0.129 is now at the front.
    for (int e = 0; e < 9; ++e) {
        std::string objects;
        for (int k = 0; k < 128; ++k)
            objects += std::string(k ? "," : "") + "{\"ObjectID\": " + std::to_string(e * 128 + k + 1) +
                       ", \"Candidates\": [{\"Person\": {\"Name\": \"p" + std::to_string(e * 128 + k + 1) + "\"}}]}";
        list += std::string(e ? "," : "") + event("FaceRecognition", "\"Objects\": [" + objects + "]");
    }
    ASSERT_EQ(input(events(list)), 0);
    const auto &cache = u->m_personInfoCache;
    EXPECT_EQ(cache.objects.size(), 1024u);
    EXPECT_EQ(cache.order.size(), 1024u);
    EXPECT_EQ(cache.objects.count("0.128"), 0u);
    EXPECT_EQ(cache.objects.at("0.129").personName, "p129");
    EXPECT_EQ(cache.order.front(), "0.129");
    EXPECT_EQ(u->m_trackEx2AlarmMap.at("0.1152"), 0);

    // Storing a cached key again moves it to the back.
    ASSERT_EQ(input(events(event("FaceRecognition", "\"Object\": {\"ObjectID\": 129, \"Candidates\": []}"))), 0);
    EXPECT_EQ(cache.order.back(), "0.129");
    EXPECT_EQ(cache.objects.at("0.129").nCandidatesStatus, 2u);
    EXPECT_EQ(cache.objects.size(), 1024u);
}

TEST_F(EventHandling, BoxColourReachesTheTrackWithoutItsTopByte)
{
    // The track has to exist first, since the colour of the next event is applied to it.
    ASSERT_EQ(input(events(event("FightDetection", "\"Objects\": [{\"ObjectID\": 4}]"))), 0);
    ASSERT_EQ(u->m_trackMap.count("0.4"), 1u);
    // Written out by hand because event() has no place for "Mode". The colour array runs from the
    // lowest byte up, so [1, 2, 3] becomes 0x030201.
    ASSERT_EQ(input(events("{\"Code\": \"FaceRecognition\", \"Mode\": 1, \"Data\": {\"FaceBoxColor\": {\"Color\": [1, 2, 3]},"
                           " \"Object\": {\"ObjectID\": 4}}}")),
              0);
    EXPECT_EQ(u->m_trackMap.at("0.4")->m_colour, 0x030201u);
    EXPECT_TRUE(u->m_trackMap.at("0.4")->m_bCustomColour);

    // A colour with a top byte (the parser never makes one, other sources may).
    QelEventInfo e;
    // The count and the vector are separate fields and must agree when an event is filled by hand.
    e.nObjectNum = 1;
    e.objects.resize(1);
    e.objects[0].nObjectID = 4;
    e.objects[0].nBoxColor = 0x7F0A0B0C;
    u->applyEventAlarms(e);
    // The top byte 0x7F is masked off and the lower three bytes are kept.
    EXPECT_EQ(u->m_trackMap.at("0.4")->m_colour, 0x0A0B0Cu);
}

TEST_F(EventHandling, AlarmRectanglesOfSmokeEventsBlinkWithTheSlotTwoPen)
{
    DRAW_SetLifeCount(port.port(), 2, 29); // 29 is not a multiple of 3: the first drawing shows them
    // The second box starts at 4096 of 8192, the middle of the picture, so on 800x600 it runs from
    // (400, 300) to (800, 600).
    ASSERT_EQ(input(events(event("SmokeDetection", "\"Objects\": [{\"ObjectID\": 1, \"BoundingBox\": [0, 0, 4096, 4096]},"
                                                   " {\"ObjectID\": 2, \"BoundingBox\": [4096, 4096, 8192, 8192]}]"))),
              0);
    EXPECT_EQ(u->m_showAlarm.count, 2);
    EXPECT_EQ(u->m_showAlarm.blink, 29);
    port.rec.setWindowSize(800, 600);
    port.rec.clear();
    ASSERT_EQ(DRAW_DrawByRenderHandle(port.port(), kHandle, 1), 0);
    int rects = 0;
    // A rectangle is drawn as a closed line of five points, so points 0 and 2 are opposite
    // corners. The first box begins at the origin and cannot match, which is why one hit is
    // expected.
    for (const auto &c : port.rec.calls("drawPolyline"))
        if (c.points.size() == 5 && c.points[0] == std::make_pair(400, 300) && c.points[2] == std::make_pair(800, 600))
            ++rects;
    EXPECT_EQ(rects, 1);
}

TEST_F(EventHandling, RuleInAlarmIsDrawnWithTheAlarmLook)
{
    addRule("Gate", "CrossLineDetection");
    // Set after the rule is added and before the event arrives, as the event copies the life count
    // into the rule's counter.
    DRAW_SetLifeCount(port.port(), 2, 3);
    ASSERT_EQ(input(events(event("CrossLineDetection", "\"Name\": \"Gate\""))), 0);
    const void *alarmPen = u->m_elementSlots[2].pen;
    // Counter 3, 2, 1: the alarm look is on at 2 and 1 only (3 is a multiple of 3).
    const bool alarmLook[] = {false, true, true, false};
    for (int i = 0; i < 4; ++i) {
        port.rec.clear();
        ASSERT_EQ(DRAW_DrawByRenderHandle(port.port(), kHandle, i + 1), 0);
        // The line is drawn with the last pen selected before it. The search stops at the first
        // polyline, since a later selectPen would hide the pen in question.
        const void *pen = nullptr;
        for (const auto &c : port.rec.calls()) {
            if (c.op == "selectPen")
                pen = c.handles[0];
            if (c.op == "drawPolyline")
                break;
        }
        EXPECT_EQ(pen == alarmPen, alarmLook[i]) << "drawing " << i;
        const auto names = port.rec.calls("drawString");
        ASSERT_FALSE(names.empty());
        // The rule's name is the last text of the frame, and it changes colour in step with the
        // line.
        EXPECT_EQ(names.back().colours[0] == u->m_alarmTextColour, alarmLook[i]) << "drawing " << i;
    }
    // The fourth drawing started at 0, so this also shows that the counter does not run below
    // zero.
    EXPECT_EQ(rule("Gate")->nAlarmCount, 0);
    EXPECT_EQ(port.rec.misuseCount(), 0);
}

// Events arrive while the port draws: the parking states, AIS ships, rule
// counters and alarm rectangles are written under the locks the layers read
// them with.
TEST(EventHandlingThreads, EventsWhileFramesDraw)
{
    RecordedPort port(9311);
    ASSERT_TRUE(port.opened());
    port.rec.setWindowSize(640, 360);
    const int p = port.port();
    DRAW_SetLifeCount(p, 2, 5);
    const std::string rules =
        "{\"VideoAnalyseRule\": [{\"Name\": \"Lot\", \"Enable\": true, \"Type\": \"ParkingDetection\", \"Id\": 3,"
        " \"Config\": {\"DetectRegion\": [[100, 100], [500, 100], [500, 400]]}},"
        " {\"Name\": \"River\", \"Enable\": true, \"Type\": \"CrossLineDetection\","
        " \"Config\": {\"DetectLine\": [[100, 200], [900, 200]]}}]}";
    // Stored before the threads start, so both the parking states and the crossings have a rule to
    // act on from the first round.
    ASSERT_EQ(DRAW_InputJsonData(p, rules.data(), int(rules.size()), 0), 0);
    std::thread drawer([&] {
        for (int frame = 1; frame <= 150; ++frame)
            DRAW_DrawByRenderHandle(p, kHandle, frame);
    });
    std::thread input([&] {
        for (int round = 0; round < 150; ++round) {
            const std::string n = std::to_string(round);
            // Odd rounds send a parking state, with numbers rotating through 0, 1 and 2. Even
            // rounds send a crossing with a new ship id and a smoke rectangle. They need separate
            // documents, because a parking event at the front would keep the rule pass from
            // running for the rest of the list.
            const std::string doc =
                round % 2 ? events(event("ParkingDetection", "\"EventType\": \"ParkingLot\", \"ParkingStatus\": [{\"ID\": 3,"
                                                             " \"ParkedNumber\": " + std::to_string(round % 3) + "}]"))
                          : events(event("CrossLineDetection", "\"Name\": \"River\", \"Class\": \"BoatDetection\", \"Count\": " + n +
                                                               ", \"BoatObjects\": [{\"ObjectID\": " + n + "}]") +
                                   "," + event("SmokeDetection", "\"Objects\": [{\"ObjectID\": 1, \"BoundingBox\": [0, 0, 99, 99]}]"));
            DRAW_InputJsonData(p, doc.data(), int(doc.size()), 0);
        }
    });
    // Both threads use locals of this test by reference, so they must end before it returns and
    // before the record is read.
    drawer.join();
    input.join();
    EXPECT_EQ(port.rec.misuseCount(), 0);
}

} // namespace
