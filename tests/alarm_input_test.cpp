// The alarm inputs through DRAW_InputAlarmData and DRAW_InputAlarmDataEx:
// buffers ignored by size or count, the alarm counter from the slot-2 life,
// which rules an alarm reaches, the writes into the host's records, the
// alarm rectangles of event type 13 and their blinking, and DRAW_Reset 2.
#include "HostInputs.h"
#include "LogCapture.h"
#include "RecordingDrawer.h"

#include "Tessaline.h"
#include "TessalineRecords.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

void *const kHandle = reinterpret_cast<void *>(0x5678);

// Each test gets a fresh fixture with its own port and unit. Tests feed alarms through the public
// DRAW_ calls, then read the result from the unit's fields, the log or the recorded drawing calls.
struct AlarmInput : ::testing::Test {
    RecordedPort port{9301};
    CQELDataUnit *u = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
        // Boxes are given on a scale of 8192, so this window leaves x unchanged and halves y,
        // which makes a swapped axis visible.
        port.rec.setWindowSize(8192, 4096);
        DRAW_SetStringEncodeType(1);
    }
    // The encoding is set without a port, so it would otherwise carry over into later tests.
    void TearDown() override { DRAW_SetStringEncodeType(0); }

    QelRuleInfo *addRule(const std::string &name, uint32_t type = 3, uint8_t blinkOff = 0)
    {
        QelRuleInfo *r = newRuleInfo();
        r->bEnable = 1;
        r->nRuleType = type;
        r->bBlinkOff = blinkOff;
        // A name of 128 bytes fills the field and leaves no terminator; anything longer is cut
        // there.
        std::memcpy(r->sRuleName[0], name.data(), std::min<size_t>(name.size(), 128));
        u->addRule(r);
        // The rule is read back from the unit's list, so tests watch the entry the unit really
        // uses, whatever addRule does with the pointer passed in.
        return u->m_ruleList.back();
    }
    // Sends a code 2 buffer with its exact size. alarmEx takes the caller's buffer instead,
    // because code 5 writes into the records and tests inspect them afterwards.
    int alarm(const std::vector<Alarm> &alarms)
    {
        auto buf = alarmBuffer(alarms);
        return DRAW_InputAlarmData(port.port(), 0, buf.get(), sizeof *buf);
    }
    int alarmEx(QelAlarmInfoExArray &buf) { return DRAW_InputAlarmDataEx(port.port(), 0, &buf, sizeof buf); }
    int draw(uint32_t frame)
    {
        // Clearing first means that the recorder holds the calls of this one drawing only.
        port.rec.clear();
        return DRAW_DrawByRenderHandle(port.port(), kHandle, static_cast<int>(frame));
    }
};

TEST_F(AlarmInput, BuffersOfTheWrongSizeOrCountAreIgnoredWithResultZero)
{
    DRAW_SetLifeCount(port.port(), 2, 30);
    QelRuleInfo *rule = addRule("R");
    struct Case {
        const char *what;
        bool ex;
        // Added to the true buffer size, while count replaces the number of alarms in the header.
        // Each case breaks just one of the two, so a rejection has a single cause.
        int lenDelta;
        int32_t count;
    };
    const Case cases[] = {
        {"code 2, one byte short", false, -1, 1}, {"code 2, one byte over", false, 1, 1},
        {"code 2, count 0", false, 0, 0},         {"code 2, count -1", false, 0, -1},
        {"code 2, count 65", false, 0, 65},       {"code 5, one byte short", true, -1, 1},
        {"code 5, one byte over", true, 1, 1},    {"code 5, count 0", true, 0, 0},
        {"code 5, count -1", true, 0, -1},        {"code 5, count 65", true, 0, 65},
    };
    for (const Case &c : cases) {
        rule->nAlarmCount = 0;
        int result;
        std::vector<uint8_t> bytes;
        if (!c.ex) {
            auto buf = alarmBuffer({{"R"}});
            buf->nAlarmNum = c.count;
            bytes.assign(reinterpret_cast<uint8_t *>(buf.get()), reinterpret_cast<uint8_t *>(buf.get() + 1));
            // The vector is really shortened or extended, so the length passed on always matches
            // the memory behind it.
            bytes.resize(bytes.size() + c.lenDelta);
            result = DRAW_InputAlarmData(port.port(), 0, bytes.data(), static_cast<int>(bytes.size()));
        } else {
            auto buf = alarmExBuffer(c.count);
            // Event type 4 with an object would turn the status into 1 if the record were
            // processed, so a status still 0 shows that the buffer was dropped before any write.
            setAlarmEx(buf->alarms[0], {"R", 0, 4}, 1);
            bytes.assign(reinterpret_cast<uint8_t *>(buf.get()), reinterpret_cast<uint8_t *>(buf.get() + 1));
            bytes.resize(bytes.size() + c.lenDelta);
            result = DRAW_InputAlarmDataEx(port.port(), 0, bytes.data(), static_cast<int>(bytes.size()));
            const size_t statusAt = offsetof(QelAlarmInfoExArray, alarms) + offsetof(QelAlarmInfoEx, nStatus);
            uint32_t status;
            std::memcpy(&status, bytes.data() + statusAt, sizeof status);
            EXPECT_EQ(status, 0u) << c.what << ": nothing written back";
        }
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_EQ(rule->nAlarmCount, 0) << c.what;
    }
    // The same buffers with their proper size and count do reach the rule.
    EXPECT_EQ(alarm({{"R"}}), 0);
    EXPECT_EQ(rule->nAlarmCount, 30);
}

// A positive life becomes the counter itself; with life -1 the counter is the alarm's state, 1 to
// 3. An ending alarm takes the command-0 value instead. Code 2 ends on status 0, code 5 on status
// 2, so life 30, status 2 and command-0 value 5 give 30 through code 2 but 5 through code 5.
TEST_F(AlarmInput, TheCounterComesFromTheAlarmLifeTheStatusAndCommandZero)
{
    QelRuleInfo *rule = addRule("R");
    struct Case {
        bool ex;
        int32_t life;
        uint32_t status;
        uint32_t cmd0;
        int32_t expected;
    };
    const Case cases[] = {
        {false, 0, 1, 0, 0},  // the life after DRAW_Open: nothing blinks
        {false, 30, 1, 0, 30}, {false, -1, 1, 0, 1},  {false, -1, 2, 0, 2},
        {false, -1, 7, 0, 3},  // any other status is state 3
        {false, 30, 0, 0, 0},  // status 0 ends the alarm with the command-0 value
        {false, 30, 0, 5, 5},  {false, -1, 0, 5, 5},  {false, 30, 2, 5, 30},
        {true, 30, 1, 0, 30},  {true, -1, 1, 0, 1},   {true, -1, 9, 0, 3},
        {true, 30, 2, 5, 5},   // code 5 ends with status 2
        {true, 30, 0, 5, 30},  {true, -1, 0, 5, 0},
    };
    for (const Case &c : cases) {
        DRAW_SetLifeCount(port.port(), 2, c.life);
        u->m_cmd0Value = c.cmd0;
        // No case expects 77, so a rule the alarm failed to reach can't pass by accident, not even
        // where 0 is expected.
        rule->nAlarmCount = 77;
        if (!c.ex) {
            EXPECT_EQ(alarm({{"R", c.status}}), 0);
        } else {
            auto buf = alarmExBuffer(1);
            setAlarmEx(buf->alarms[0], {"R", c.status}, 0);
            EXPECT_EQ(alarmEx(*buf), 0);
        }
        EXPECT_EQ(rule->nAlarmCount, c.expected)
            << (c.ex ? "code 5" : "code 2") << " life " << c.life << " status " << c.status << " cmd0 " << c.cmd0;
    }
}

TEST_F(AlarmInput, AnAlarmReachesEveryRuleOfItsNameUnlessItsBlinkIsOff)
{
    DRAW_SetLifeCount(port.port(), 2, 30);
    // Checks that the comparison stops at the field's end instead of looking for a terminator.
    const std::string full(128, 'x'); // fills the field: no terminator
    QelRuleInfo *gate = addRule("Gate");
    QelRuleInfo *gate2 = addRule("Gate 2");
    QelRuleInfo *quiet = addRule("Quiet", 3, 1);
    QelRuleInfo *longName = addRule(full);
    // Shares the name of the first rule but goes into the separate extra list, so only the list it
    // is in can explain why it stays at 0.
    QelRuleInfo *extra = newRuleInfo();
    extra->bEnable = 1;
    std::strcpy(extra->sRuleName[0], "Gate");
    u->addExtRule(extra);

    LogCapture cap;
    EXPECT_EQ(alarm({{"Gate"}, {"Quiet"}, {full}}), 0);
    EXPECT_EQ(gate->nAlarmCount, 30);
    EXPECT_EQ(gate2->nAlarmCount, 0) << "names are compared whole, not as prefixes";
    EXPECT_EQ(quiet->nAlarmCount, 0) << "blink-off rules never show an alarm";
    EXPECT_EQ(longName->nAlarmCount, 30) << "a name of 128 bytes matches over its 128 bytes";
    EXPECT_EQ(u->m_extRuleList.back()->nAlarmCount, 0) << "extra rules are not alarmed";
    EXPECT_TRUE(cap.contains("addAlarm 0 0\n"));
    EXPECT_TRUE(cap.contains("addAlarmrule Gate 2 Gate\n"));

    // Code 5 compares the same way.
    longName->nAlarmCount = 0;
    auto buf = alarmExBuffer(1);
    setAlarmEx(buf->alarms[0], {full}, 0);
    EXPECT_EQ(alarmEx(*buf), 0);
    EXPECT_EQ(longName->nAlarmCount, 30);
}

// The rule name is stored as UTF-8, so the other byte sequence can match only after conversion.
// Both encodings are tried with the same rule, and the counter is cleared between steps so that
// each 30 comes from the alarm just sent.
TEST_F(AlarmInput, AnsiNamesAreConvertedWhenTheStringEncodingIsZero)
{
    DRAW_SetLifeCount(port.port(), 2, 30);
    QelRuleInfo *rule = addRule("宋体");
    const std::string gbk = "\xCB\xCE\xCC\xE5";

    EXPECT_EQ(alarm({{gbk}}), 0);
    EXPECT_EQ(rule->nAlarmCount, 0) << "UTF-8 encoding: the bytes are taken as they are";
    EXPECT_EQ(alarm({{"宋体"}}), 0);
    EXPECT_EQ(rule->nAlarmCount, 30);

    rule->nAlarmCount = 0;
    DRAW_SetStringEncodeType(0);
    EXPECT_EQ(alarm({{gbk}}), 0);
    EXPECT_EQ(rule->nAlarmCount, 30);
    rule->nAlarmCount = 0;
    auto buf = alarmExBuffer(1);
    setAlarmEx(buf->alarms[0], {gbk}, 0);
    EXPECT_EQ(alarmEx(*buf), 0);
    EXPECT_EQ(rule->nAlarmCount, 30);
}

// Three records in one buffer separate the cases: objects that override an ending status, the same
// event without objects, and an event that rewrites the object class. Each has its own rule, so
// the counters show which status was handed on.
TEST_F(AlarmInput, CodeFiveWritesStatusAndObjectClassBackIntoTheHostsRecords)
{
    DRAW_SetLifeCount(port.port(), 2, 30);
    QelRuleInfo *withObjects = addRule("Objects");
    QelRuleInfo *without = addRule("None");
    QelRuleInfo *cash = addRule("Cash");
    auto buf = alarmExBuffer(3);
    // Event type 4 with status 2 (which ends an alarm): its objects make it status 1.
    setAlarmEx(buf->alarms[0], {"Objects", 2, 4}, 2);
    setAlarmEx(buf->alarms[1], {"None", 2, 4}, 0);
    // Event type 769: tracks of class 0 are made of the objects, and the objects are marked under class 0.
    setAlarmEx(buf->alarms[2], {"Cash", 1, 769}, 2, 7);
    // A nonzero start value makes the reset to frame 0 visible.
    u->m_nFrameSeq = 9;

    LogCapture cap;
    EXPECT_EQ(alarmEx(*buf), 0);
    EXPECT_EQ(buf->alarms[0].nStatus, 1u);
    EXPECT_EQ(withObjects->nAlarmCount, 30) << "handed on with state 1";
    EXPECT_EQ(buf->alarms[1].nStatus, 2u) << "no object: the record's own status";
    EXPECT_EQ(without->nAlarmCount, 0) << "status 2 ends the alarm with the command-0 value";
    EXPECT_EQ(buf->alarms[2].nObjectClass, 0);
    EXPECT_EQ(cash->nAlarmCount, 30);
    EXPECT_TRUE(cap.contains("addAlarmEx param 1 0\n"));
    EXPECT_TRUE(cap.contains("addAlarmEx param 2 0\n"));
    EXPECT_TRUE(cap.contains("addAlarmEx param -1 0\n"));
    EXPECT_EQ(u->m_nFrameSeq, 0) << "the object tracks are made at frame 0";

    // Two records carry two objects each, yet the map ends with two entries, each holding the
    // slot-2 life.
    EXPECT_EQ(u->m_velmAlarmMap, (std::map<int32_t, int32_t>{{1, 30}, {2, 30}})) << "objects are VELM alarms too";
}

// No rule named R exists here, so the object map is shown to fill without a matching rule.
TEST_F(AlarmInput, VelmAlarmCountsOfZeroAreDropped)
{
    DRAW_SetLifeCount(port.port(), 2, 30);
    auto buf = alarmExBuffer(1);
    setAlarmEx(buf->alarms[0], {"R", 1}, 2);
    EXPECT_EQ(alarmEx(*buf), 0);
    EXPECT_EQ(u->m_velmAlarmMap, (std::map<int32_t, int32_t>{{1, 30}, {2, 30}}));
    buf->alarms[0].nStatus = 2; // ends with the command-0 value 0
    // Only the first object is sent again. Its count becomes 0 and entry 1 is erased, while entry
    // 2 keeps the 30 from the first buffer.
    buf->alarms[0].nObjectNum = 1;
    EXPECT_EQ(alarmEx(*buf), 0);
    EXPECT_EQ(u->m_velmAlarmMap, (std::map<int32_t, int32_t>{{2, 30}}));
}

// 128 objects are still accepted and 129 are not. The third record is valid, so its rule staying
// at 0 shows that processing stops at the bad record instead of skipping it. Result 1 sets this
// apart from a wrong size or count, which gives 0.
TEST_F(AlarmInput, ARecordOfMoreThan128ObjectsStopsTheBufferWithResultOne)
{
    DRAW_SetLifeCount(port.port(), 2, 30);
    QelRuleInfo *a = addRule("A");
    QelRuleInfo *b = addRule("B");
    QelRuleInfo *c = addRule("C");
    auto buf = alarmExBuffer(3);
    setAlarmEx(buf->alarms[0], {"A"}, 128);
    setAlarmEx(buf->alarms[1], {"B"}, 129);
    setAlarmEx(buf->alarms[2], {"C"}, 1);
    EXPECT_EQ(alarmEx(*buf), 1);
    EXPECT_EQ(a->nAlarmCount, 30) << "the records before stay applied";
    EXPECT_EQ(b->nAlarmCount, 0);
    EXPECT_EQ(c->nAlarmCount, 0);
}

TEST_F(AlarmInput, EventType13ObjectBoxesBlinkAsAlarmRectangles)
{
    DRAW_SetLifeCount(port.port(), 2, 4);
    auto buf = alarmExBuffer(1);
    setAlarmEx(buf->alarms[0], {"R", 1, 13}, 2);
    // The second box runs from right to left, and its corners are expected in that same order, so
    // the edges are not sorted before drawing.
    const int32_t boxes[2][4] = {{100, 200, 300, 400}, {8192, 0, 4096, 8192}};
    for (int j = 0; j < 2; ++j)
        std::memcpy(buf->alarms[0].objects[j].boundingBox, boxes[j], sizeof boxes[j]);
    LogCapture cap;
    EXPECT_EQ(alarmEx(*buf), 0);
    EXPECT_EQ(cap.count("m_showAlarm point:400,200,100,300\n"), 2u) << "once per object of the record";

    // Width 8192 keeps x, height 4096 halves y: v x extent / 8192.
    const std::vector<std::pair<int, int>> first = {{100, 100}, {300, 100}, {300, 200}, {100, 200}, {100, 100}};
    const std::vector<std::pair<int, int>> second = {{8192, 0}, {4096, 0}, {4096, 4096}, {8192, 4096}, {8192, 0}};
    // Blink counter 4, 3, 2, 1, 0, -1: on, off, on, on, off, off.
    const bool shown[] = {true, false, true, true, false, false};
    for (int pass = 0; pass < 6; ++pass) {
        // The frame number stays 1 throughout, so the blinking follows the number of drawings, not
        // the frame.
        ASSERT_EQ(draw(1), 0);
        const auto lines = port.rec.calls("drawPolyline");
        if (!shown[pass]) {
            EXPECT_TRUE(lines.empty()) << "pass " << pass;
            continue;
        }
        ASSERT_EQ(lines.size(), 2u) << "pass " << pass;
        EXPECT_EQ(lines[0].points, first);
        EXPECT_EQ(lines[1].points, second);
        // The slot-2 pen draws them; the pen before is selected back.
        const auto selects = port.rec.calls("selectPen");
        // Two selections for two rectangles: the alarm pen is chosen once for both, then the
        // former pen comes back.
        ASSERT_EQ(selects.size(), 2u);
        EXPECT_EQ(selects[0].handles[0], u->m_elementSlots[2].pen);
    }
    // The counter does not stop at zero: starting from 4, six passes leave 4 - 6 = -2.
    EXPECT_EQ(u->m_showAlarm.blink, -2) << "counted down at every pass";
    // The line is logged only when the rectangle is drawn, so it appears for counter 4 but not for
    // the hidden pass at 3. It carries the box values as sent, before scaling.
    EXPECT_EQ(cap.count("alarm_rect point:400,100,300,200,4\n"), 1u);
    EXPECT_EQ(cap.count("alarm_rect point:400,100,300,200,3\n"), 0u);
}

TEST_F(AlarmInput, AlarmRectanglesAreMappedIntoTheDisplayRegion)
{
    // A life of 1 is enough, since a counter of 1 still draws and only one drawing is made.
    DRAW_SetLifeCount(port.port(), 2, 1);
    port.rec.setWindowSize(1000, 1000);
    // The box covers the full 8192 scale, so its edges must land on the region's own: 500 + 0 x
    // 500 / 8192 = 500 and 500 + 8192 x 500 / 8192 = 1000.
    RECT region = {500, 500, 1000, 1000}; // the lower right quarter
    DRAW_SetQELDisplayRegion(port.port(), &region, 1);
    auto buf = alarmExBuffer(1);
    setAlarmEx(buf->alarms[0], {"R", 1, 13}, 1);
    const int32_t box[4] = {0, 0, 8192, 8192};
    std::memcpy(buf->alarms[0].objects[0].boundingBox, box, sizeof box);
    EXPECT_EQ(alarmEx(*buf), 0);
    ASSERT_EQ(draw(1), 0);
    const auto lines = port.rec.calls("drawPolyline");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points,
              (std::vector<std::pair<int, int>>{{500, 500}, {1000, 500}, {1000, 1000}, {500, 1000}, {500, 500}}));
}

TEST_F(AlarmInput, ParkingNamePointsTakeTheAlarmOrTheNormalColour)
{
    addRule("Gate", QEL_RULE_TYPE_PARKING_NAME);
    // Indexing creates the name point that the alarm is to recolour. The seed colour is replaced
    // by the first alarm, and the second alarm then has to change it back to the normal slot's
    // colour.
    u->m_ruleNamePointMap["Gate"].colour = 0x123456;
    auto buf = alarmExBuffer(1);
    setAlarmEx(buf->alarms[0], {"Gate"}, 0);
    buf->alarms[0].bAlarmLook = 1;
    EXPECT_EQ(alarmEx(*buf), 0);
    EXPECT_EQ(u->m_ruleNamePointMap["Gate"].colour, u->m_elementSlots[2].colour);
    buf->alarms[0].bAlarmLook = 0;
    EXPECT_EQ(alarmEx(*buf), 0);
    EXPECT_EQ(u->m_ruleNamePointMap["Gate"].colour, u->m_elementSlots[1].colour);
    EXPECT_EQ(u->m_ruleNamePointMap.size(), 1u);

    // A type-803 rule without a name point gets no point record from an alarm.
    addRule("Lot", QEL_RULE_TYPE_PARKING_NAME);
    setAlarmEx(buf->alarms[0], {"Lot"}, 0);
    EXPECT_EQ(alarmEx(*buf), 0);
    // Looked up with count because indexing the map would itself create the missing entry.
    EXPECT_EQ(u->m_ruleNamePointMap.count("Lot"), 0u);
}

TEST_F(AlarmInput, ResetTypeTwoEndsEveryRuleAlarm)
{
    DRAW_SetLifeCount(port.port(), 2, 30);
    QelRuleInfo *a = addRule("A");
    QelRuleInfo *b = addRule("B");
    QelRuleInfo *extra = newRuleInfo();
    extra->bEnable = 1;
    // Set by hand, since alarms do not reach extra rules; a nonzero value is needed to show that
    // the reset passes them by.
    extra->nAlarmCount = 5;
    u->addExtRule(extra);
    EXPECT_EQ(alarm({{"A"}, {"B"}}), 0);
    // Unlike the input calls, which return 0 when a buffer is applied, this reset reports 1.
    EXPECT_EQ(DRAW_Reset(port.port(), 2), 1);
    EXPECT_EQ(a->nAlarmCount, 0);
    EXPECT_EQ(b->nAlarmCount, 0);
    EXPECT_EQ(u->m_extRuleList.back()->nAlarmCount, 5) << "extra rules are not touched";
}

TEST_F(AlarmInput, AnAlarmedRuleBlinksForTheAlarmLife)
{
    DRAW_SetLifeCount(port.port(), 2, 30);
    QelRuleInfo *rule = addRule("R");
    rule->nRuleRegionNum = 1;
    // Gives the rule an outline to draw; without a region there would be no polyline to count.
    setFullFrameRegion(rule->ruleRegions[0]);
    EXPECT_EQ(alarm({{"R"}}), 0);
    // The rule's outline is the only line drawn: count those drawn with the slot-2 pen.
    int alarmLooks = 0;
    // Five drawings more than the life of 30, so an alarm look that went on too long would raise
    // the count.
    for (uint32_t frame = 1; frame <= 35; ++frame) {
        ASSERT_EQ(draw(frame), 0);
        // Starts empty for each drawing and follows the calls in order, so a polyline is credited
        // to the pen selected last before it within the same drawing.
        const void *pen = nullptr;
        for (const auto &c : port.rec.calls()) {
            if (c.op == "selectPen")
                pen = c.handles[0];
            if (c.op == "drawPolyline" && pen == u->m_elementSlots[2].pen)
                ++alarmLooks;
        }
    }
    // Of the counter values 30 down to 1, ten are multiples of 3 and stay dark, which leaves 20.
    EXPECT_EQ(alarmLooks, 20) << "two drawings on, one off, for 30 drawings";
    // Unlike the rectangle counter, which runs below zero, a rule's counter stops at 0 even after
    // the five extra drawings.
    EXPECT_EQ(rule->nAlarmCount, 0);
}

} // namespace
