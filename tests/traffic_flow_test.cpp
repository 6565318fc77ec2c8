// Traffic-flow statistics through DRAW_InputJsonData and the draw pass: the
// rule document's fields and limits, the extra rules it stores, the lane
// records and their limits, the panel's rows (texts, positions, colour) and
// its switches, and documents that are malformed in every way.
#include "RecordingDrawer.h"

#include "DataParser/JsonDataParser.h"
#include "DataParser/JsonReadHelpers.h"
#include "DataParser/TrafficFlowParser.h"
#include "FlowStatInfo.h"
#include "Tessaline.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// The fixture uses this port; the two tests that open their own port take kPort + 1 and kPort + 2,
// so none of them meets another's lanes or rules.
const int kPort = 8141;
void *const kHandle = reinterpret_cast<void *>(0x5150);

// Returns the port's own result code, 0 for a document it handled. The length is passed without
// the terminating zero, so the reader has to go by the size.
int input(const std::string &text, int frameSeq = 0)
{
    return DRAW_InputJsonData(kPort, text.data(), int(text.size()), frameSeq);
}

// Point i is [x0 + i, 100 + i]. Since x grows by one per point, the x of the last point kept tells
// how many were read: points(2, 50) is [[50,100],[51,101]]. With n = 0 the result is an empty
// array.
std::string points(int n, int x0 = 0)
{
    std::string s = "[";
    for (int i = 0; i < n; ++i)
        s += (i ? ",[" : "[") + std::to_string(x0 + i) + "," + std::to_string(100 + i) + "]";
    return s + "]";
}

// The rule array that ParserTrafficFlowStat would hand on for a document.
FlowStatRuleArray parseRules(const std::string &doc)
{
    Json::Value root;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_TRUE(parseJsonText(doc.c_str(), root)) << doc;
    FlowStatRuleArray array;
    // Fields that the document leaves out are not certain to be written by the parser, so the
    // zeroes set here are what the tests read for them.
    std::memset(&array, 0, sizeof array);
    ParserFlowStatConfig(jsonMember(root, "TrafficFlowStat"), &array);
    return array;
}

// Rules are read in document order and cut at the array's 16. The rest of the test covers the
// point limits of lines and regions, then names and the flags that tell an absent field from a
// zero one.
TEST(TrafficFlowStatParser, RuleCountsRegionsAndNames)
{
    // Rules r0 to r19, four more than fit, so the last one kept must be r15.
    std::string twenty;
    for (int i = 0; i < 20; ++i)
        twenty += std::string(i ? "," : "") + "{\"StatName\": \"r" + std::to_string(i) + "\"}";
    FlowStatRuleArray a = parseRules("{\"TrafficFlowStat\": {\"Config\": [" + twenty + "]}}");
    EXPECT_EQ(a.ruleCount, 16);
    EXPECT_EQ(a.periodGiven, 0u);
    EXPECT_STREQ(a.rules[15].statName, "r15");

    // An empty Config still reports its period: periodGiven is separate from both the value and
    // the rule count.
    a = parseRules("{\"TrafficFlowStat\": {\"Period\": 5, \"Config\": []}}");
    EXPECT_EQ(a.periodGiven, 1u);
    EXPECT_EQ(a.period, 5);
    EXPECT_EQ(a.ruleCount, 0);

    struct Case {
        const char *what;
        std::string rule;
        int32_t pointCount;
        // 1 when the points came from DetectLine, 0 for a DetectRegion; both keys fill the same
        // detectRegion.
        uint32_t lineFlag;
        int32_t lastX; // x of the last point read
    };
    // The expected last x follows from points(): points(40, 10) runs from x = 10 to 49, and the
    // 32nd point has x = 10 + 31 = 41. In the bad-point case [5, 6] is well formed but comes after
    // the 7, so it is not read either.
    const Case cases[] = {
        {"line of 3 points keeps 2", "\"DetectLine\": [[0, 4000], [8191, 4000], [100, 100]]", 2, 1, 8191},
        {"region of 40 points keeps 32", "\"DetectRegion\": " + points(40, 10), 32, 0, 41},
        {"line after region replaces it", "\"DetectRegion\": " + points(5) + ", \"DetectLine\": " + points(2, 50), 2,
         1, 51},
        {"region stops at a bad point", "\"DetectRegion\": [[1, 2], [3, 4], 7, [5, 6]]", 2, 0, 3},
        {"region that is not an array", "\"DetectRegion\": 12", 0, 0, 0},
    };
    for (const Case &c : cases) {
        a = parseRules("{\"TrafficFlowStat\": {\"Config\": [{" + c.rule + "}]}}");
        const QelRegion &r = a.rules[0].detectRegion;
        EXPECT_EQ(r.nPointNum, c.pointCount) << c.what;
        EXPECT_EQ(a.rules[0].detectLine, c.lineFlag) << c.what;
        // Without points the index would be -1, so the last point is only looked at when there is
        // one.
        if (c.pointCount > 0) {
            EXPECT_EQ(r.points[c.pointCount - 1].x, c.lastX) << c.what;
        }
    }

    const std::string longName(130, 'n');
    // Three rules: Enable given as 0, given as a text, and not given at all. Only enableGiven
    // tells the first from the third, as enable alone could be 0 in both.
    a = parseRules("{\"TrafficFlowStat\": {\"Config\": [{\"StatName\": \"" + longName +
                   "\", \"Enable\": 0, \"PresetID\": 7}, {\"Enable\": \"yes\"}, {}]}}");
    // The 130 letters fill all 128 bytes of the field and leave no zero, so the length is given
    // here; reading it as a C string would run past the field.
    EXPECT_EQ(std::string(a.rules[0].statName, 128), std::string(128, 'n')) << "cut, no terminator";
    EXPECT_EQ(a.rules[0].enableGiven, 1);
    EXPECT_EQ(a.rules[0].enable, 0);
    EXPECT_EQ(a.rules[0].presetId, 7);
    EXPECT_EQ(a.rules[1].enable, 1) << "a non-empty text reads as true";
    EXPECT_EQ(a.rules[2].enableGiven, 0);
}

// Every section text reads exactly as the scan format reads it, the texts
// cameras write and the odd ones beside them.
TEST(TrafficFlowStatParser, TimeSectionsReadAsTheScanFormat)
{
    const char *const texts[] = {
        "1 07:00:00-09:30:00", "0 00:00:00-23:59:59", "12 08:05:09-18:30:00", "007 23:59:59-00:00:01",
        "123456789 01:02:03-04:05:06", "1234567890 01:02:03-04:05:06", "1 07:00:00-09:30:00 and more",
        "1 07:00:00-09:30:0", "1 07:00:00-09:30", "1 7:00:00-09:30:00", "1  07:00:00-09:30:00",
        "1\t07:00:00-09:30:00", " 1 07:00:00-09:30:00", "+1 07:00:00-09:30:00", "-1 07:00:00-09:30:00",
        "1 07:00:00-09:3x:00", "1 07-00:00-09:30:00", "1 -7:00:00-09:30:00", "1 07:00:00 09:30:00", "x", "",
    };
    // There are 21 texts, and 7 days of 10 sections give 70 places, so each text is read at least
    // three times. Day 2, section 1 is (2 x 10 + 1) % 21 = 0, the first text again.
    const int n = int(sizeof texts / sizeof texts[0]);
    // Ten sections a day in the upper alarm; day d starts 10 d texts on, so
    // the seven days read every text.
    auto text = [&](int d, int j) { return texts[(d * QEL_FLOW_UPPER_SECTIONS + j) % n]; };
    std::string days;
    for (int d = 0; d < QEL_FLOW_ALARM_DAYS; ++d) {
        days += d ? ",[" : "[";
        for (int j = 0; j < QEL_FLOW_UPPER_SECTIONS; ++j)
            days += std::string(j ? "," : "") + "\"" + text(d, j) + "\"";
        days += "]";
    }
    const FlowStatRuleArray a = parseRules("{\"TrafficFlowStat\": {\"Config\": [{\"FlowUpperAlarm\": "
                                           "{\"EventHandler\": {\"TimeSection\": [" + days + "]}}}]}}");
    for (int d = 0; d < QEL_FLOW_ALARM_DAYS; ++d) {
        for (int j = 0; j < QEL_FLOW_UPPER_SECTIONS; ++j) {
            // Zeroed first, because a scan that stops early leaves the later fields alone: "1
            // 07:00:00-09:30" fills everything but endSecond, which must then be 0.
            FlowStatTimeSection want = {};
            // sscanf gives the expected value, and its count is ignored because partial matches
            // matter too. The blank in the format takes any run of white space, and each %02d
            // takes at most two characters: "09:3x:00" gives hour 9 and minute 3 and stops at the
            // x, while "-7" is read as hour -7.
            std::sscanf(text(d, j), "%d %02d:%02d:%02d-%02d:%02d:%02d", &want.enabled, &want.beginHour,
                        &want.beginMinute, &want.beginSecond, &want.endHour, &want.endMinute, &want.endSecond);
            // One comparison covers all seven numbers of the section, so a field that the parser
            // fills but the scan does not reach shows up as well.
            EXPECT_EQ(std::memcmp(&a.rules[0].upperAlarm.sections[d][j], &want, sizeof want), 0)
                << "\"" << text(d, j) << "\"";
        }
    }
}

TEST(TrafficFlowStatParser, FlowAlarmsAndTimeSections)
{
    // Twelve enabled sections, more than either alarm can hold. Section j begins at hour j % 10,
    // so the hour found in a slot tells which text landed there.
    std::string day12;
    for (int j = 0; j < 12; ++j)
        day12 += std::string(j ? "," : "") + "\"1 0" + std::to_string(j % 10) + ":00:00-18:30:00\"";
    // Day 0 mixes a good text, a number and a short text; day 1 is overfull; days 2 to 6 are
    // empty; and an eighth day follows.
    const std::string sections = "[[\"1 08:00:00-18:30:00\", 5, \"0 01:02\"], [" + day12 + "], [], [], [], [], [], [\"1 09:00:00-10:00:00\"]]";
    const std::string alarm = "{\"Enable\": true, \"Period\": 60, \"Limit\": 100, \"Restore\": 80, \"Delay\": 3, "
                              "\"Interval\": 10, \"ReportTimes\": 2, \"EventHandler\": {\"TimeSection\": " +
                              sections + "}}";
    // Both alarms get the same text, so any difference between them comes from their own section
    // limits, 10 for the upper and 6 for the lower.
    const FlowStatRuleArray a = parseRules("{\"TrafficFlowStat\": {\"Config\": [{\"FlowUpperAlarm\": " + alarm +
                                           ", \"FlowLowerAlarm\": " + alarm + "}]}}");
    const FlowStatAlarmInfo &up = a.rules[0].upperAlarm;
    const FlowStatAlarmInfo &low = a.rules[0].lowerAlarm;
    EXPECT_EQ(up.enable, 1);
    EXPECT_EQ((std::vector<int32_t>{up.period, up.limit, up.restore, up.delay, up.interval, up.reportTimes}),
              (std::vector<int32_t>{60, 100, 80, 3, 10, 2}));

    auto fields = [](const FlowStatTimeSection &s) {
        return std::vector<int32_t>{s.enabled, s.beginHour, s.beginMinute, s.beginSecond,
                                    s.endHour, s.endMinute, s.endSecond};
    };
    EXPECT_EQ(fields(up.sections[0][0]), (std::vector<int32_t>{1, 8, 0, 0, 18, 30, 0}));
    // The number is skipped but keeps its place: the text after it is found at index 2, not moved
    // up to 1.
    EXPECT_EQ(fields(up.sections[0][1]), (std::vector<int32_t>(7, 0))) << "a number is not read";
    EXPECT_EQ(fields(up.sections[0][2]), (std::vector<int32_t>{0, 1, 2, 0, 0, 0, 0})) << "short text";

    // Adding up enabled counts the sections read, because each text in day 1 starts with 1 and
    // unread slots stay 0.
    auto filled = [](const FlowStatAlarmInfo &alarmInfo, int day) {
        int n = 0;
        for (const FlowStatTimeSection &s : alarmInfo.sections[day])
            n += s.enabled;
        return n;
    };
    EXPECT_EQ(filled(up, 1), 10);
    EXPECT_EQ(filled(low, 1), 6);
    EXPECT_EQ(low.sections[1][5].beginHour, 5);
    // Text 6 begins at hour 6, so a 0 here shows that the lower alarm stopped after six sections
    // although the slot exists.
    EXPECT_EQ(low.sections[1][6].beginHour, 0);
    // The eighth day is not read, and there is no room for it.
    EXPECT_EQ(filled(up, 6), 0);
}

// ---- through the port ----

class TrafficFlow : public testing::Test {
protected:
    // The window height sets the row positions and the language sets the row texts, so both are
    // fixed before each test. Tests that compare English words rely on language 1.
    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        port.rec.setWindowSize(1920, 1080);
        DRAW_SetLanguageEnvi(1);
    }
    // The language call takes no port, so the setting would outlast this fixture's port and reach
    // later tests if it were not put back. gtest runs TearDown even when SetUp fails an ASSERT.
    void TearDown() override { DRAW_SetLanguageEnvi(0); }

    CQELDataUnit *unit() { return port.unit(); }

    struct Lane {
        uint32_t valid, mask;
        int32_t lane, vehicles, backOfQueue, state, direction;
        float speed;
    };
    // Copies the lane table under the panel's lock, so the checks afterwards work on a stable
    // copy. Unused entries are copied too; valid tells them apart.
    std::vector<Lane> lanes()
    {
        CFlowStatInfo *panel = unit()->m_pFlowStatInfo.load().get();
        AX_Guard hold(panel->m_lock);
        std::vector<Lane> out;
        for (const LaneFlowInfo &l : panel->m_lanes)
            out.push_back({l.valid, l.itemMask, l.lane, l.vehicles, l.backOfQueue, l.state, l.drivingDirection,
                           l.averageSpeed});
        return out;
    }
    // Counts by the valid flag, since the size of the copy is that of the whole table and not of
    // the last list.
    size_t validLanes()
    {
        size_t n = 0;
        for (const Lane &l : lanes())
            n += l.valid != 0;
        return n;
    }

    struct Ext {
        std::string name;
        uint32_t type, enable;
        int32_t regions, points;
        uint32_t frame;
    };
    // Copies the extra rules into plain values while the rule lock is held, since the list holds
    // pointers that a later document may replace. The name is cut at 128 bytes because a full name
    // has no terminator.
    std::vector<Ext> extRules()
    {
        CQELDataUnit *u = unit(); // the registry lock is not taken inside the rule lock
        AX_Guard hold(u->m_ruleLock);
        std::vector<Ext> out;
        for (const QelRuleInfo *r : u->m_extRuleList)
            out.push_back({std::string(r->sRuleName[0], strnlen(r->sRuleName[0], 128)), r->nRuleType, r->bEnable,
                           r->nDetectRegionNum, r->detectRegions[0].nPointNum, r->nFrameSeq});
        return out;
    }

    // The panel's rows of one drawing of frame.
    std::vector<RecordingDrawer::Call> panelRows(uint32_t frame)
    {
        // Drops what earlier drawings recorded, so that the calls found below belong to this
        // drawing alone.
        port.rec.clear();
        EXPECT_EQ(DRAW_DrawByRenderHandle(kPort, kHandle, int(frame)), 0);
        std::vector<RecordingDrawer::Call> rows;
        // The pass may draw other texts, so a panel row is known by its shape: two points, the
        // first at x = 0 and the second at x = 20. If the panel moves sideways, this filter has to
        // follow or every row is lost.
        for (const auto &c : port.rec.calls("drawString"))
            if (c.points.size() == 2 && c.points[0].first == 0 && c.points[1].first == 20)
                rows.push_back(c);
        return rows;
    }
    std::vector<std::string> rowTexts(uint32_t frame)
    {
        std::vector<std::string> out;
        for (const auto &c : panelRows(frame))
            out.push_back(c.text);
        return out;
    }

    // gtest builds a new fixture object for each test, so each test starts from its own
    // RecordedPort and not from the lanes of the test before.
    RecordedPort port{kPort};
};

// Takes the records already joined by commas; an empty text gives an empty list.
std::string laneDoc(const std::string &lanes) { return "{\"TrafficFlowStatInfo\": [" + lanes + "]}"; }

TEST_F(TrafficFlow, LaneFieldsAndMask)
{
    struct Case {
        const char *lane;
        // A bit is set for each key that is present, even when its value cannot be used:
        // "Vehicles": "12" sets 0x2 and stores 0. A null counts as absent, so "Lane": null leaves
        // bit 0x1 clear.
        uint32_t mask;
        int32_t laneNo, vehicles, backOfQueue, state, direction;
        float speed;
    };
    // Lane is stored one higher than sent, so 0 becomes 1 and 2147483647 wraps to INT32_MIN.
    // BackOfQueue drops its fraction towards zero and is held at INT32_MAX when too large.
    // Directions match by exact case: Approach is 1, Leave is 2, anything else 0. A record that is
    // not an object still makes a valid lane with no fields.
    const Case cases[] = {
        {"{\"Lane\": 0, \"Vehicles\": 12}", 0x3, 1, 12, 0, 0, 0, 0},
        {"{\"AverageSpeed\": \"fast\"}", 0x200, 0, 0, 0, 0, 0, 0},
        {"{\"AverageSpeed\": 45.25}", 0x200, 0, 0, 0, 0, 0, 45.25f},
        {"{\"BackOfQueue\": 37.9}", 0x4000, 0, 0, 37, 0, 0, 0},
        {"{\"BackOfQueue\": -37.9}", 0x4000, 0, 0, -37, 0, 0, 0},
        {"{\"BackOfQueue\": 1e20}", 0x4000, 0, 0, INT32_MAX, 0, 0, 0},
        {"{\"DrivingDirection\": \"Leave\"}", 0x20000000, 0, 0, 0, 0, 2, 0},
        {"{\"DrivingDirection\": \"leave\"}", 0x20000000, 0, 0, 0, 0, 0, 0},
        {"{\"DrivingDirection\": \"Approach\", \"State\": 7}", 0x60000000, 0, 0, 0, 7, 1, 0},
        {"{\"Lane\": 2147483647}", 0x1, INT32_MIN, 0, 0, 0, 0, 0},
        {"{\"Vehicles\": \"12\", \"Lane\": null}", 0x2, 0, 0, 0, 0, 0, 0},
        {"[1, 2]", 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(input(laneDoc(c.lane)), 0) << c.lane;
        // Each document replaces the list, so entry 0 is the lane of the current case and not a
        // leftover.
        const Lane l = lanes()[0];
        EXPECT_EQ(l.valid, 1u) << c.lane;
        EXPECT_EQ(l.mask, c.mask) << c.lane;
        EXPECT_EQ(l.lane, c.laneNo) << c.lane;
        EXPECT_EQ(l.vehicles, c.vehicles) << c.lane;
        EXPECT_EQ(l.backOfQueue, c.backOfQueue) << c.lane;
        EXPECT_EQ(l.state, c.state) << c.lane;
        EXPECT_EQ(l.direction, c.direction) << c.lane;
        // Exact comparison of floats works here because 45.25 has an exact binary form.
        EXPECT_EQ(l.speed, c.speed) << c.lane;
    }
    // Seventeen keys for seventeen bits: fifteen low ones make 0x7FFF, and DrivingDirection with
    // State add 0x20000000 and 0x40000000. The number given as a direction still sets its bit.
    const std::string all = "{\"Lane\": 1, \"Vehicles\": 1, \"AverageSpeed\": 1, \"TimeOccupyRatio\": 1, "
                            "\"SpaceOccupyRatio\": 1, \"SpaceHeadway\": 1, \"TimeHeadway\": 1, \"LargeVehicles\": 1, "
                            "\"MediumVehicles\": 1, \"SmallVehicles\": 1, \"PassengerCarVehicles\": 1, "
                            "\"TruckVehicles\": 1, \"MotoVehicles\": 1, \"TotalVehiclesInAllLanes\": 1, "
                            "\"BackOfQueue\": 1, \"State\": 1, \"DrivingDirection\": 1}";
    ASSERT_EQ(input(laneDoc(all)), 0);
    EXPECT_EQ(lanes()[0].mask, 0x60007FFFu);
}

TEST_F(TrafficFlow, LaneListLimitsAndClears)
{
    // Twenty lanes against a table of 16. Entry 15 comes from "Lane": 15 and so holds 16.
    std::string twenty;
    for (int i = 0; i < 20; ++i)
        twenty += std::string(i ? "," : "") + "{\"Lane\": " + std::to_string(i) + "}";
    ASSERT_EQ(input(laneDoc(twenty)), 0);
    std::vector<Lane> l = lanes();
    EXPECT_EQ(validLanes(), 16u);
    EXPECT_EQ(l[15].lane, 16);

    ASSERT_EQ(input(laneDoc("{\"Lane\": 4}, {\"Lane\": 5}")), 0);
    l = lanes();
    EXPECT_EQ(validLanes(), 2u) << "a new list replaces the old one whole";
    EXPECT_EQ(l[1].lane, 6);

    // Documents that change nothing.
    for (const char *doc : {"{\"TrafficFlowStatInfo\": {}}", "{\"TrafficFlowStatInfo\": 3}",
                            "{\"TrafficFlowStatInfo\": [", "{\"trafficflowstatinfo\": []}"}) {
        // The result is not compared here, because the list includes a document that is cut off;
        // what matters is that the two lanes survive.
        input(doc);
        EXPECT_EQ(validLanes(), 2u) << doc;
    }
    EXPECT_EQ(input("{\"TrafficFlowStatInfo\": {}}"), 0) << "not an array: handled, nothing stored";

    // Null empties the table just as an empty array does, unlike the object and the number above,
    // which leave it alone.
    EXPECT_EQ(input("{\"TrafficFlowStatInfo\": null}"), 0);
    EXPECT_EQ(validLanes(), 0u);
    // A record with no fields still counts as a lane, which gives the clearing steps below
    // something to remove.
    ASSERT_EQ(input(laneDoc("{}")), 0);
    EXPECT_EQ(validLanes(), 1u);
    EXPECT_EQ(input("{\"TrafficFlowStatInfo\": []}"), 0);
    EXPECT_EQ(validLanes(), 0u);

    ASSERT_EQ(input(laneDoc("{}")), 0);
    DRAW_Clean(kPort);
    EXPECT_EQ(validLanes(), 0u);
}

TEST_F(TrafficFlow, ResultCallbackRefusesBlocksOfTheWrongSize)
{
    // One lane is stored first, so that the drop to 0 after the refused block can be seen.
    ASSERT_EQ(input(laneDoc("{\"Lane\": 1}")), 0);
    LaneFlowInfo block[2] = {};
    block[0].valid = 1;
    // A partial record: the table is zeroed, nothing stored.
    JsonDataCB(0x10, block, sizeof block - 1, unit());
    EXPECT_EQ(validLanes(), 0u);
    // The size now holds two whole records. Only the first is marked valid, so one lane counts.
    JsonDataCB(0x10, block, sizeof block, unit());
    EXPECT_EQ(validLanes(), 1u);

    ASSERT_EQ(input("{\"TrafficFlowStat\": {\"Config\": [{\"StatName\": \"a\", \"Enable\": 1}]}}"), 0);
    ASSERT_EQ(extRules().size(), 1u);
    FlowStatRuleArray rules = {};
    rules.ruleCount = 1;
    rules.rules[0].enable = 1;
    // Called directly, the unit refuses a short block or a null one with -1.
    EXPECT_EQ(unit()->inputTrafficFlowStat(&rules, sizeof rules - 4), -1);
    EXPECT_EQ(unit()->inputTrafficFlowStat(nullptr, sizeof rules), -1);
    // Through the callback the extra rules go before the block is refused.
    JsonDataCB(0x8, &rules, sizeof rules - 4, unit());
    EXPECT_TRUE(extRules().empty());
    rules.ruleCount = 1000; // more than the array holds: its 16 at most
    std::snprintf(rules.rules[15].statName, sizeof rules.rules[15].statName, "last");
    // All 16 records are enabled and end in a non-zero byte. Fifteen of them begin with a zero
    // byte and so share the empty name, the sixteenth is "last", and that leaves 2 rules.
    for (FlowStatRuleInfo &r : rules.rules)
        r.enable = 1, r.statName[127] = 'x';
    EXPECT_EQ(unit()->inputTrafficFlowStat(&rules, sizeof rules), 0);
    EXPECT_EQ(extRules().size(), 2u) << "records with one name overwrite each other";
}

TEST_F(TrafficFlow, RuleDocumentsBecomeExtraRules)
{
    const std::string doc = "{\"TrafficFlowStat\": {\"Period\": 5, \"Config\": ["
                            "{\"StatName\": \"north\", \"Enable\": true, \"DetectRegion\": " +
                            points(4) +
                            "},"
                            "{\"StatName\": \"off\", \"Enable\": false, \"DetectLine\": " +
                            points(2) +
                            "},"
                            "{\"StatName\": \"south\", \"Enable\": 1, \"DetectLine\": " +
                            points(3) + "}]}}";
    // The frame number 77 given with the document is expected back in the stored rules.
    ASSERT_EQ(input(doc, 77), 0);
    std::vector<Ext> ext = extRules();
    ASSERT_EQ(ext.size(), 2u) << "a disabled rule is not stored";
    EXPECT_EQ(ext[0].name, "north");
    EXPECT_EQ(ext[0].type, 281u);
    EXPECT_EQ(ext[0].enable, 1u);
    EXPECT_EQ(ext[0].regions, 1);
    EXPECT_EQ(ext[0].points, 4);
    EXPECT_EQ(ext[0].frame, 77u);
    EXPECT_EQ(ext[1].name, "south");
    // The south line was sent with three points and keeps two, as a line does.
    EXPECT_EQ(ext[1].points, 2);
    {
        CQELDataUnit *u = unit();
        AX_Guard hold(u->m_ruleLock);
        EXPECT_TRUE(u->m_ruleList.empty()) << "only the extra rules";
    }

    // A new document replaces the whole set: north and south are gone although it does not mention
    // them.
    ASSERT_EQ(input("{\"TrafficFlowStat\": {\"Config\": [{\"StatName\": \"west\", \"Enable\": 1}]}}"), 0);
    ext = extRules();
    ASSERT_EQ(ext.size(), 1u);
    EXPECT_EQ(ext[0].name, "west");

    for (const char *cleared : {"{\"TrafficFlowStat\": {\"Period\": 5, \"Config\": []}}", "{\"TrafficFlowStat\": 5}",
                                "{\"TrafficFlowStat\": {\"Config\": [1, \"x\"]}}"}) {
        // Stores a rule again before each document, so that an empty list afterwards is the work
        // of that document and not of the one before.
        ASSERT_EQ(input("{\"TrafficFlowStat\": {\"Config\": [{\"StatName\": \"w\", \"Enable\": 1}]}}"), 0);
        EXPECT_EQ(input(cleared), 0) << cleared;
        EXPECT_TRUE(extRules().empty()) << cleared;
    }
}

TEST_F(TrafficFlow, PanelRowsTextsPositionsAndColour)
{
    // Three of the four records have something to show, yet four rows come out: the third has five
    // items, and a row holds four, so the fifth goes to a row of its own that begins with the
    // separator.
    ASSERT_EQ(input(laneDoc("{\"Lane\": 0, \"Vehicles\": 12, \"AverageSpeed\": 45.5, \"State\": 3},"
                            "{},"
                            "{\"Lane\": 1, \"Vehicles\": 2, \"SmallVehicles\": 3, \"MediumVehicles\": 4, "
                            "\"LargeVehicles\": 5},"
                            "{\"TotalVehiclesInAllLanes\": 30, \"DrivingDirection\": \"Approach\", \"State\": 9}")),
              0);
    const auto rows = panelRows(1);
    // Must be fatal, since the lines below index the rows and ys by position.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].text, "Lane1>Traffic Volume12>Average Speed45.50>Traffic Status:Clear");
    EXPECT_EQ(rows[1].text, "Lane2>Traffic Volume2>Small Vehicle3>Medium Vehicle4");
    EXPECT_EQ(rows[2].text, ">Large Vehicle5");
    EXPECT_EQ(rows[3].text, "Inbound>Total:Traffic Volume30>Traffic Status:") << "no word for state 9";
    // Height 1080, font 20: step 21, y = trunc((k + 1) x 21 x 2.5); the empty
    // lane takes no row.
    const int ys[] = {52, 105, 157, 210};
    // k counts rows and not lanes, so a wrapped lane pushes the later ones down. With step 21, row
    // 0 is at 52.5, cut to 52, and row 3 at 4 x 52.5 = 210.
    for (size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].points, (std::vector<std::pair<int, int>>{{0, ys[k]}, {20, ys[k]}})) << k;
        // COLORREF keeps red in the lowest byte, so this is red and not blue.
        EXPECT_EQ(rows[k].colours, (std::vector<COLORREF>{0x0000FF})) << k;
        EXPECT_EQ(rows[k].ints, (std::vector<long long>{2, 20, 0, 0, 0})) << k;
    }

    // The rows follow the window height, and the lanes stay for later frames.
    port.rec.setWindowSize(640, 480);
    const auto small = panelRows(2);
    ASSERT_EQ(small.size(), 4u);
    EXPECT_EQ(small[0].points[0].second, 22); // 20 x 480 / 1024 = 9; 9 x 2.5
    // The cut to whole pixels comes last: 4 x 9 x 2.5 = 90, where four times the rounded 22 would
    // give 88.
    EXPECT_EQ(small[3].points[0].second, 90);
}

TEST_F(TrafficFlow, LaneTextsInOrder)
{
    struct Case {
        const char *lane;
        const char *text;
        int32_t items;
    };
    // The texts come in a fixed order whatever the order in the document: State is sent before
    // Lane but shown after it. Ratios are rounded to two decimals, 0.456 to 0.46. A state without
    // a word still prints its label and counts as an item.
    const Case cases[] = {
        {"{}", "", 0},
        {"{\"TimeOccupyRatio\": 0.456, \"BackOfQueue\": 3}", "Time Occupancy0.46>Queue Length3", 2},
        {"{\"DrivingDirection\": \"Leave\"}", "Outbound>", 1},
        {"{\"State\": 1, \"Lane\": 3}", "Lane4>Traffic Status:Congested", 2},
        {"{\"State\": -1}", "Traffic Status:", 1},
    };
    for (const Case &c : cases) {
        Json::Value v;
        ASSERT_TRUE(parseJsonText(c.lane, v));
        LaneFlowInfo lane = {};
        ASSERT_TRUE(ParserLaneFlowInfo(v, &lane));
        std::string text;
        // The return value is the number of items, with the direction counted as one; an empty
        // lane gives 0, which fits its taking no row in the panel.
        EXPECT_EQ(CFlowStatInfo::buildLaneText(lane, text), c.items) << c.lane;
        EXPECT_EQ(text, c.text) << c.lane;
    }
    EXPECT_FALSE(ParserLaneFlowInfo(Json::Value(), nullptr));
}

TEST_F(TrafficFlow, FrameZeroAndEnableSwitch)
{
    ASSERT_EQ(input(laneDoc("{\"Lane\": 0}")), 0);
    EXPECT_TRUE(panelRows(0).empty()) << "frame 0 draws nothing";
    EXPECT_EQ(rowTexts(1), (std::vector<std::string>{"Lane1"}));

    // Number 13 switches the panel itself and leaves the flag of element slot 13 at 0, both when
    // turning off and when turning on.
    EXPECT_EQ(DRAW_SetEnable(kPort, 13, 0), 0);
    EXPECT_TRUE(panelRows(1).empty());
    EXPECT_EQ(unit()->m_elementSlots[13].enable, 0) << "slot 13 keeps its own flag";
    EXPECT_EQ(DRAW_SetEnable(kPort, 13, 1), 0);
    EXPECT_EQ(rowTexts(1).size(), 1u);
    EXPECT_EQ(unit()->m_elementSlots[13].enable, 0);

    // -1 reaches the panel and the slots together. Turning 13 on afterwards brings back only the
    // panel; the slot's flag waits for -1 to be turned on.
    EXPECT_EQ(DRAW_SetEnable(kPort, -1, 0), 0);
    EXPECT_TRUE(panelRows(1).empty());
    EXPECT_EQ(DRAW_SetEnable(kPort, 13, 1), 0);
    EXPECT_EQ(rowTexts(1).size(), 1u);
    EXPECT_EQ(unit()->m_elementSlots[13].enable, 0);
    EXPECT_EQ(DRAW_SetEnable(kPort, -1, 1), 0);
    EXPECT_EQ(unit()->m_elementSlots[13].enable, 1);
    EXPECT_EQ(rowTexts(1).size(), 1u);
}

TEST_F(TrafficFlow, DrawerSwitchMakesAFreshPanel)
{
    ASSERT_EQ(input(laneDoc("{\"Lane\": 0}")), 0);
    // The old panel is turned off first, so m_bEnable being 1 below shows a new panel and not the
    // old one kept.
    DRAW_SetEnable(kPort, 13, 0);
    unit()->switchToGdiDrawer();
    CFlowStatInfo *panel = unit()->m_pFlowStatInfo.load().get();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->m_pDrawer, unit()->m_pDrawer);
    EXPECT_EQ(panel->m_bEnable, 1);
    EXPECT_EQ(panel->m_nFontSize, 20);
    EXPECT_EQ(validLanes(), 0u) << "the lanes go with the old panel";
}

TEST(TrafficFlowPanel, PortWithoutDrawerStoresLanesAndDrawsNothing)
{
    // Not part of the fixture, because the port has to be opened with the second argument false,
    // which leaves the panel without a drawer.
    RecordedPort port(kPort + 1, false);
    ASSERT_TRUE(port.opened());
    const std::string doc = laneDoc("{\"Lane\": 0}");
    ASSERT_EQ(DRAW_InputJsonData(kPort + 1, doc.data(), int(doc.size()), 0), 0);
    CFlowStatInfo *panel = port.unit()->m_pFlowStatInfo.load().get();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->m_pDrawer, nullptr);
    EXPECT_EQ(panel->m_lanes[0].lane, 1);
    panel->draw(1); // no drawer: nothing, no crash
    EXPECT_EQ(port.rec.count("drawString"), 0u);
}

// A drawing sees the lanes of one document or none (between the clear and
// the store), never part of a list.
TEST(TrafficFlowThreads, DrawingWhileListsArrive)
{
    RecordedPort port(kPort + 2);
    ASSERT_TRUE(port.opened());
    port.rec.setWindowSize(640, 480);
    // Each of these lanes fits one row, so the number of drawString calls equals the number of
    // lanes seen. No complete document has two lanes, so a count of 2 would mean a list read
    // halfway.
    const std::string one = laneDoc("{\"Lane\": 0}");
    const std::string three = laneDoc("{\"Lane\": 0}, {\"Lane\": 1}, {\"Lane\": 2}");
    // The thread uses the strings above by reference, so it must be joined before they go out of
    // scope. No fatal assertion may stand between here and the join, as leaving with a running
    // thread ends the program.
    std::thread feeder([&] {
        for (int i = 0; i < 200; ++i) {
            const std::string &doc = i % 2 ? three : one;
            DRAW_InputJsonData(kPort + 2, doc.data(), int(doc.size()), i);
        }
    });
    std::vector<size_t> counts;
    // Starts at 1 because frame 0 draws nothing and would prove nothing.
    for (int frame = 1; frame <= 200; ++frame) {
        port.rec.clear();
        DRAW_DrawByRenderHandle(kPort + 2, kHandle, frame);
        counts.push_back(port.rec.count("drawString"));
    }
    feeder.join();
    for (size_t n : counts)
        EXPECT_TRUE(n == 0 || n == 1 || n == 3) << n;
}

} // namespace
