// The rule layer through a recording drawer: geometry per rule type, the
// rule scaling and region mapping, pens and colours of the normal and alarm
// looks, the blink sequence and its ageing, names and parking texts, and the
// point record handed to the host.
#include "LogCapture.h"
#include "RecordingDrawer.h"

#include "IDrawer/IDrawer.h"
#include "Tessaline.h"
#include "Translate/Translate.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace {

// An opaque value that is not null. Nothing in this file reads through it.
void *const kHandle = reinterpret_cast<void *>(0x5678);

using Pts = std::vector<QelPoint>;

// Builds an enabled rule with its line and regions filled in. The caller must keep the points
// within the rule's fixed arrays, as they are copied without a check. Once a rule has been added,
// the tests find it again by name through stored().
QelRuleInfo *makeRule(uint32_t type, const char *name, const Pts &line = {}, const std::vector<Pts> &regions = {})
{
    QelRuleInfo *r = newRuleInfo();
    r->bEnable = 1;
    r->nRuleType = type;
    // -1 stands for no direction. The values 0, 1 and 2 used below make the drawing add a
    // direction mark.
    r->nDirection = -1;
    std::strncpy(r->sRuleName[0], name, QEL_RULE_NAME_LEN - 1);
    r->nDetectLinePointNum = static_cast<int32_t>(line.size());
    std::copy(line.begin(), line.end(), r->detectLine);
    for (size_t i = 0; i < regions.size(); ++i) {
        r->ruleRegions[i].nPointNum = static_cast<int32_t>(regions[i].size());
        std::copy(regions[i].begin(), regions[i].end(), r->ruleRegions[i].points);
    }
    r->nRuleRegionNum = static_cast<int32_t>(regions.size());
    return r;
}

std::string pt(const std::pair<int, int> &p) { return std::to_string(p.first) + "," + std::to_string(p.second); }

// A drawing call in a line of text: its points, then the arguments that
// matter for rule geometry.
std::string describe(const RecordingDrawer::Call &c)
{
    // The positions in ints differ between the calls: drawLineDirection has its mode first, while
    // drawRegionDirection has it second. A change to what the recorder stores has to be followed
    // here.
    std::ostringstream s;
    s << c.op;
    for (const auto &p : c.points)
        s << " " << pt(p);
    if (c.op == "drawArrow")
        s << " size" << c.ints[0];
    if (c.op == "drawLineDirection")
        s << " mode" << c.ints[0] << " len" << c.ints[1];
    if (c.op == "drawRegionDirection")
        s << " mode" << c.ints[1] << " len" << c.ints[2];
    if (c.op == "fillPolygon")
        s << " rgb" << c.ints[2] << "," << c.ints[3] << "," << c.ints[4] << " alpha" << c.ints[5];
    return s.str();
}

// Picks the calls that put a shape on the target. Pen selections and texts are left out, so the
// expected lists hold shapes alone.
bool isGeometry(const std::string &op)
{
    return op == "drawPolyline" || op == "drawLine" || op == "drawArrow" || op == "drawLineDirection" ||
           op == "drawRegionDirection" || op == "fillPolygon";
}

// Draws through a recorder instead of a real target. With a window of 8191 the scaling gives (c *
// 8191 + 4095) / 8191, which is c again for any c from 0 up, so the tests can expect the same
// coordinates that they put in.
struct RuleDraw : ::testing::Test {
    RecordedPort port{9201};
    CQELDataUnit *u = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
        // At 8191 x 8191 the rule scaling keeps every coordinate as it is.
        port.rec.setWindowSize(8191, 8191);
    }
    void add(QelRuleInfo *r) { u->addRule(r); }
    // Returns the first rule with this name, or nullptr, so names must differ within a test.
    QelRuleInfo *stored(const char *name)
    {
        for (QelRuleInfo *r : u->m_ruleList)
            if (std::strcmp(r->sRuleName[0], name) == 0)
                return r;
        return nullptr;
    }
    // Clears the recording first, so the helpers below see the latest drawing alone. The frame
    // number matters: it drives the ageing of alarms and the holding back of rules.
    int draw(uint32_t frame)
    {
        port.rec.clear();
        return DRAW_DrawByRenderHandle(port.port(), kHandle, static_cast<int>(frame));
    }
    std::vector<std::string> geometry() const
    {
        std::vector<std::string> out;
        for (const auto &c : port.rec.calls())
            if (isGeometry(c.op))
                out.push_back(describe(c));
        return out;
    }
    // The pen selected when the first line of the drawing was drawn.
    const void *penOfFirstLine() const
    {
        // Stays null when a shape is drawn before any pen has been selected.
        const void *pen = nullptr;
        for (const auto &c : port.rec.calls()) {
            if (c.op == "selectPen")
                pen = c.handles[0];
            if (isGeometry(c.op))
                return pen;
        }
        return nullptr;
    }
    std::vector<RecordingDrawer::Call> texts() const { return port.rec.calls("drawString"); }
    // Slots used below: 2 for the alarm look, 3 for a rule's own lines and texts, 30 for detect
    // regions and 31 for exclude regions.
    const void *slotPen(int type) const { return u->m_elementSlots[type].pen; }
};

const Pts kBox = {{100, 100}, {500, 100}, {500, 400}, {100, 400}};
// Five points for four corners: a closed outline repeats its first point at the end.
const std::string kBoxClosed = "drawPolyline 100,100 500,100 500,400 100,400 100,100";

// Each case stores one rule and compares the full list of shapes in drawing order, so an extra,
// missing or moved shape fails as well as a wrong point.
TEST_F(RuleDraw, GeometryByRuleType)
{
    struct Case {
        const char *what;
        std::function<QelRuleInfo *()> make;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"line with a direction gets one mark on its first segment",
         [] {
             // The line has two segments and the mark is expected on the first, 100,200 to
             // 600,200. The fence case below expects one on each.
             auto r = makeRule(2, "a", {{100, 200}, {600, 200}, {600, 300}});
             r->nDirection = 0;
             return r;
         },
         {"drawPolyline 100,200 600,200 600,300", "drawLineDirection 100,200 600,200 mode0 len30"}},
        {"region with a direction gets the region mark",
         [] {
             auto r = makeRule(3, "a", {}, {kBox});
             r->nDirection = 2;
             return r;
         },
         {kBoxClosed, "drawRegionDirection 100,100 500,100 500,400 100,400 mode2 len20"}},
        {"no direction: the direction line as an arrow",
         [] {
             // makeRule leaves nDirection at -1, so the two points of directionLine are drawn, as
             // a line and an arrow over it.
             auto r = makeRule(276, "a", {}, {kBox});
             r->directionLine[0] = {150, 250};
             r->directionLine[1] = {450, 250};
             return r;
         },
         {kBoxClosed, "drawLine 150,250 450,250", "drawArrow 150,250 450,250 size10"}},
        {"fence: a mark per segment, regions open",
         [] {
             auto r = makeRule(287, "a", {{100, 400}, {300, 100}, {500, 400}}, {{{100, 450}, {500, 450}}});
             r->nDirection = 1;
             return r;
         },
         {"drawPolyline 100,400 300,100 500,400", "drawLineDirection 100,400 300,100 mode1 len30",
          "drawLineDirection 300,100 500,400 mode1 len30", "drawPolyline 100,450 500,450"}},
        {"airplane: line with arrow, regions as point pairs (odd point left out)",
         [] {
             // Region points are taken two at a time. The fifth, 450,450, has no partner and gives
             // no line.
             return makeRule(601, "a", {{100, 400}, {500, 100}},
                             {{{100, 100}, {200, 100}, {300, 400}, {400, 400}, {450, 450}}});
         },
         {"drawLine 100,400 500,100", "drawArrow 100,400 500,100 size10", "drawLine 100,100 200,100",
          "drawLine 300,400 400,400"}},
        {"finance: line and regions closed",
         [] { return makeRule(769, "a", {{100, 100}, {500, 100}, {300, 400}}, {kBox}); },
         {"drawPolyline 100,100 500,100 300,400 100,100", kBoxClosed}},
        {"crowd map: default geometry", [] { return makeRule(556, "a", {}, {kBox}); }, {kBoxClosed}},
        {"elevator: its two alert lines, then the default geometry",
         [] {
             auto r = makeRule(573, "a", {}, {kBox});
             // The alert lines are not part of the rule record itself. They sit in a separate
             // block attached through pExtData, whose size must be set with it.
             auto *block = static_cast<QelRuleStatBlock *>(newRuleExt(sizeof(QelRuleStatBlock)));
             block->alertLineLeft.nPointNum = 2;
             block->alertLineLeft.points[0] = {150, 120};
             block->alertLineLeft.points[1] = {150, 380};
             block->alertLineRight.nPointNum = 2;
             block->alertLineRight.points[0] = {450, 120};
             block->alertLineRight.points[1] = {450, 380};
             r->pExtData = block;
             r->nExtDataSize = sizeof(QelRuleStatBlock);
             return r;
         },
         {"drawPolyline 150,120 150,380", "drawPolyline 450,120 450,380", kBoxClosed}},
        {"audio out of alarm: nothing", [] { return makeRule(294, "a", {}, {kBox}); }, {}},
        {"face recognition: never drawn", [] { return makeRule(279, "a", {}, {kBox}); }, {}},
    };
    for (const Case &c : cases) {
        // Removes the rule of the case before, which would otherwise be drawn too.
        u->clearRule(true);
        add(c.make());
        ASSERT_EQ(draw(1), 0);
        EXPECT_EQ(geometry(), c.expected) << c.what;
    }
}

TEST_F(RuleDraw, PointsScaleToTheTargetAndMapIntoTheDisplayRegion)
{
    port.rec.setWindowSize(1920, 1080);
    // (c x extent + 4095) / 8191, truncated toward zero.
    add(makeRule(2, "scaled", {{0, 0}, {8191, 8191}, {4096, 2048}, {1, 1}, {-100, 8191}}));
    // Worked for a width of 1920: 4096 gives (7864320 + 4095) / 8191 = 960, and -100 gives
    // (-192000 + 4095) / 8191 = -22.9, cut to -22. The 4095 is almost half the divisor and rounds
    // to nearest for positive values, yet 1 still gives 0 because 6015 is below 8191.
    ASSERT_EQ(draw(1), 0);
    EXPECT_EQ(geometry(), (std::vector<std::string>{"drawPolyline 0,0 1920,1080 960,270 0,0 -22,1080"}));

    // The region is applied after the scaling, to pixels: 8191 first becomes 1920 and then 100 +
    // 1920 * 960 / 1920 = 1060.
    const RECT region = {100, 50, 1060, 590};
    DRAW_SetQELDisplayRegion(port.port(), &region, true);
    ASSERT_EQ(draw(2), 0);
    auto lines = port.rec.calls("drawPolyline");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(pt(lines[0].points[0]), "100,50");
    EXPECT_EQ(pt(lines[0].points[1]), "1060,590");
}

// Two ways to have no usable points: all of them at 0,0, or fewer than two. Each has a message of
// its own followed by a common one, hence the counts of 1, 1 and 2. The second drawing shows that
// the rules are tried again and not dropped.
TEST_F(RuleDraw, RuleWithoutUsablePointsIsSkippedAtEveryDrawing)
{
    add(makeRule(2, "zero", {{0, 0}, {0, 0}}));
    add(makeRule(3, "one point", {{10, 10}}));
    for (uint32_t frame : {1u, 2u}) {
        LogCapture cap;
        ASSERT_EQ(draw(frame), 0);
        EXPECT_TRUE(geometry().empty());
        EXPECT_EQ(cap.count("convertRulePoint failed, rule point is invalid!\n"), 1u);
        EXPECT_EQ(cap.count("convertRulePoint failed, num is invalid!\n"), 1u);
        EXPECT_EQ(cap.count("convertRulePoint failed!\n"), 2u);
    }
    EXPECT_EQ(u->m_ruleList.size(), 2u); // still stored
}

TEST_F(RuleDraw, AlarmBlinksTwoDrawingsOnOneOff)
{
    add(makeRule(3, "blink", {}, {kBox}));
    // The alarm look is shown while the counter is not a multiple of 3. Starting at 7, the
    // drawings at 6, 3 and 0 have the normal look and the others the alarm look.
    stored("blink")->nAlarmCount = 7;
    // Counter at each drawing: 7 6 5 4 3 2 1 0.
    const bool alarmLook[] = {true, false, true, true, false, true, true, false};
    for (uint32_t i = 0; i < 8; ++i) {
        // A new frame number each time, so the counter goes down by one at every drawing.
        ASSERT_EQ(draw(i + 1), 0);
        EXPECT_EQ(penOfFirstLine() == slotPen(2), alarmLook[i]) << "drawing " << i;
        auto names = texts();
        ASSERT_EQ(names.size(), 1u);
        // The name has to blink together with the lines: the alarm text colour in the alarm look,
        // the colour of slot 3 otherwise.
        EXPECT_EQ(names[0].colours[0], alarmLook[i] ? u->m_alarmTextColour : u->m_elementSlots[3].colour);
    }
    EXPECT_EQ(stored("blink")->nAlarmCount, 0);
}

// Drawing the same frame again, as a repaint does, must not shorten the alarm: two drawings of
// frame 5 take 10 to 9. Frame 0 does not count as a repeat, so two drawings of it take 8 to 6.
TEST_F(RuleDraw, CounterAgesOncePerFrameButAtEveryDrawingOfFrameZero)
{
    add(makeRule(3, "age", {}, {kBox}));
    QelRuleInfo *r = stored("age");
    r->nAlarmCount = 10;
    draw(5);
    draw(5);
    EXPECT_EQ(r->nAlarmCount, 9);
    draw(6);
    EXPECT_EQ(r->nAlarmCount, 8);
    draw(0);
    draw(0);
    EXPECT_EQ(r->nAlarmCount, 6);
    EXPECT_EQ(r->nLastDrawFrame, 0u);

    // Without the alarm display the counter is left alone.
    DRAW_SetShowType(port.port(), 5);
    draw(7);
    EXPECT_EQ(r->nAlarmCount, 6);
    EXPECT_NE(penOfFirstLine(), slotPen(2));
}

TEST_F(RuleDraw, OnlyRulesInTheirAlarmLookWhenAllRulesAreHidden)
{
    add(makeRule(2, "quiet", {{100, 100}, {200, 100}}));
    add(makeRule(2, "loud", {{100, 300}, {200, 300}}));
    stored("loud")->nAlarmCount = 5;
    // With show type 6 a rule is drawn while it has its alarm look, so "quiet" does not appear and
    // "loud" blinks in and out.
    DRAW_SetShowType(port.port(), 6);
    draw(1); // counter 5: alarm look
    EXPECT_EQ(geometry(), (std::vector<std::string>{"drawPolyline 100,300 200,300"}));
    draw(2); // 4: alarm look
    EXPECT_EQ(geometry().size(), 1u);
    draw(3); // 3: the off drawing, so nothing at all
    EXPECT_TRUE(geometry().empty());
    // Down from 5 after three drawings: the counter also goes down in the drawing where the rule
    // is not shown. Otherwise it would stop at 3 and the rule would not come back.
    EXPECT_EQ(stored("loud")->nAlarmCount, 2);
}

// "first" was added first but is drawn last, so its lines cover the others. The rules without an
// alarm keep the order in which they were added.
TEST_F(RuleDraw, RulesInAlarmAreDrawnOnTop)
{
    add(makeRule(2, "first", {{1, 1}, {2, 1}}));
    add(makeRule(2, "second", {{1, 2}, {2, 2}}));
    add(makeRule(2, "third", {{1, 3}, {2, 3}}));
    stored("first")->nAlarmCount = 4;
    draw(1);
    EXPECT_EQ(geometry(), (std::vector<std::string>{"drawPolyline 1,2 2,2", "drawPolyline 1,3 2,3",
                                                     "drawPolyline 1,1 2,1"}));
}

TEST_F(RuleDraw, RuleColourWinsOverTheAlarmPenButNotOverTheAlarmText)
{
    // Type 2 is listed twice to show that the later entry counts. The entry for type 3 must not
    // affect the rule, which is of type 2.
    const RuleColor colours[] = {{2, RGB(0, 200, 0)}, {3, RGB(1, 2, 3)}, {2, RGB(9, 9, 9)}};
    ASSERT_EQ(DRAW_SetRuleColor(port.port(), colours, 3), 1);
    add(makeRule(2, "coloured", {{100, 100}, {200, 100}}));
    // A counter of 2 gives the alarm look, so the slot's alarm pen would be used if the rule had
    // no colour of its own.
    stored("coloured")->nAlarmCount = 2;
    draw(1);
    const auto *pen = port.rec.pen(penOfFirstLine());
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->colour, RGB(9, 9, 9)); // the last entry of the type
    auto names = texts();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].colours[0], u->m_alarmTextColour);
}

// Frame 99 is before the rule's stamp of 100, so the rule waits. Frame 0 passes whatever the
// stamp, and frame 100 has reached it.
TEST_F(RuleDraw, FrameStampHoldsARuleBackUntilItsFrame)
{
    add(makeRule(2, "later", {{100, 100}, {200, 100}}));
    stored("later")->nFrameSeq = 100;
    LogCapture cap;
    draw(99);
    EXPECT_TRUE(geometry().empty());
    EXPECT_TRUE(cap.contains("not need to drawrule\n"));
    // A rule held back is not marked as drawn.
    EXPECT_EQ(stored("later")->nLastDrawFrame, 0u);
    draw(0);
    EXPECT_EQ(geometry().size(), 1u);
    draw(100);
    EXPECT_EQ(geometry().size(), 1u);
    EXPECT_EQ(stored("later")->nLastDrawFrame, 100u);
}

// In the alarm look the filled area takes the place of the outline. Its four points are not closed
// by a fifth, and its alpha comes from the default rule display. Without the alarm the same rule
// has the usual closed outline.
TEST_F(RuleDraw, FireFillsItsFirstFourPointsOnlyInTheAlarmLook)
{
    add(makeRule(581, "fire", {}, {kBox}));
    stored("fire")->nAlarmCount = 2;
    u->m_defaultRuleDisplay.fillAlpha = 90;
    draw(1);
    EXPECT_EQ(geometry(), (std::vector<std::string>{
                              "fillPolygon 100,100 500,100 500,400 100,400 rgb255,0,0 alpha90"}));
    stored("fire")->nAlarmCount = 0;
    draw(2);
    EXPECT_EQ(geometry(), (std::vector<std::string>{kBoxClosed}));
}

TEST_F(RuleDraw, DetectAndExcludeRegionsTakeTheirSlotPens)
{
    QelRuleInfo *r = makeRule(7, "regions", {}, {kBox});
    r->nDetectRegionNum = 1;
    r->detectRegions[0].nPointNum = 3;
    r->detectRegions[0].points[0] = {10, 10};
    r->detectRegions[0].points[1] = {20, 10};
    r->detectRegions[0].points[2] = {20, 20};
    r->nExcludeRegionNum = 1;
    // The same points as the detect region, so the pens are what tells the two apart.
    r->excludeRegions[0] = r->detectRegions[0];
    add(r);
    draw(1);
    // Notes the pen in use at each polyline. A selection holds until the next one, so it is
    // carried along through the recorded calls. The order expected is the rule's own box, the
    // detect region, then the exclude region.
    std::vector<const void *> pens;
    const void *selected = nullptr;
    for (const auto &c : port.rec.calls()) {
        if (c.op == "selectPen")
            selected = c.handles[0];
        if (c.op == "drawPolyline")
            pens.push_back(selected);
    }
    ASSERT_EQ(pens.size(), 3u);
    EXPECT_EQ(pens[1], slotPen(30));
    EXPECT_EQ(pens[2], slotPen(31));

    // Without slot 3 the rule's own lines and texts go; the sub-regions stay.
    DRAW_SetEnable(port.port(), 3, 0);
    draw(2);
    EXPECT_EQ(port.rec.count("drawPolyline"), 2u);
    EXPECT_TRUE(texts().empty());
}

TEST_F(RuleDraw, NamesStandWhereTheirTypeWantsThem)
{
    struct Case {
        const char *what;
        std::function<QelRuleInfo *()> make;
        std::string text;
        std::vector<std::string> points; // empty: no text at all
    };
    // The first rule has both a line and a region, and the line wins. The finance rule has both
    // too, but its name follows the region. A name around a region usually gets the closed outline
    // of five points, while the finance name gets the four corners.
    const Case cases[] = {
        {"on the detect line", [] { return makeRule(2, "line", {{10, 20}, {30, 20}}, {kBox}); }, "line",
         {"10,20", "30,20"}},
        {"without a line: around rule region 0", [] { return makeRule(3, "box", {}, {kBox}); }, "box",
         {"100,100", "500,100", "500,400", "100,400", "100,100"}},
        {"airplane: along the first two points of region 0",
         [] { return makeRule(601, "plane", {}, {kBox}); }, "plane", {"100,100", "500,100"}},
        {"finance: along region 0, not closed",
         [] { return makeRule(770, "cash", {{1, 1}, {5, 5}}, {kBox}); }, "cash",
         {"100,100", "500,100", "500,400", "100,400"}},
        {"crowd map: no name", [] { return makeRule(556, "crowd", {}, {kBox}); }, "", {}},
    };
    for (const Case &c : cases) {
        // Leaves one rule per case, so the single text found belongs to it.
        u->clearRule(true);
        add(c.make());
        draw(1);
        auto names = texts();
        if (c.points.empty()) {
            EXPECT_TRUE(names.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(names.size(), 1u) << c.what;
        EXPECT_EQ(names[0].text, c.text) << c.what;
        std::vector<std::string> got;
        for (const auto &p : names[0].points)
            got.push_back(pt(p));
        EXPECT_EQ(got, c.points) << c.what;
        EXPECT_EQ(names[0].colours[0], u->m_elementSlots[3].colour) << c.what;
        EXPECT_EQ(names[0].ints[1], 16) << c.what; // font size
        EXPECT_EQ(names[0].ints[2], 0) << c.what;  // flags
    }
}

// The second text is joined directly to the first. The blank in "Guard lying" is the first
// character of " lying", not something the drawing adds.
TEST_F(RuleDraw, PostureRulesShowTheirSecondTextInAlarm)
{
    QelRuleInfo *r = makeRule(823, "Guard", {}, {kBox});
    std::strcpy(r->sRuleName[1], " lying");
    add(r);
    draw(1);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0].text, "Guard");
    stored("Guard")->nAlarmCount = 5;
    draw(2);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0].text, "Guard lying");
}

TEST_F(RuleDraw, ParkingSpacesShowTheirStateAndTheLotItsTotals)
{
    // One rule covers two parking spaces. Name, region and id belong together by index: region 0
    // is "P1" with id 11 and region 1 is "P2" with id 12.
    QelRuleInfo *r = makeRule(299, "P1", {}, {kBox, {{600, 100}, {700, 100}, {700, 400}}});
    std::strcpy(r->sRuleName[1], "P2");
    r->ids[0] = 11;
    r->ids[1] = 12;
    add(r);
    draw(1);
    auto names = texts();
    ASSERT_EQ(names.size(), 2u); // no state yet, totals unknown
    EXPECT_EQ(names[0].text, "P1");
    EXPECT_EQ(names[0].ints[0], 4); // along the region's own points
    EXPECT_EQ(names[0].ints[2], 4); // flags

    {
        // The parking states and totals are changed under the rule lock. The inner block ends
        // before the next drawing, so the lock is not held during it.
        AX_Guard hold(u->m_ruleLock);
        u->m_ruleStateMap[11] = 1;
        u->m_ruleStateMap[12] = 7;
        u->m_parkingTotal = 20;
        u->m_parkingSpare = 3;
    }
    draw(2);
    names = texts();
    // Two spaces and one more text for the whole lot, which appears now that the totals are known.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].text, "P1 " + translate("qel.Occupy"));
    EXPECT_EQ(names[1].text, "P2 "); // an unknown state adds the blank only
    EXPECT_EQ(names[2].text, translate("qel.TotalParkingSpace") + ":20 " + translate("qel.SpareParkingSpace") + ":3");
    EXPECT_EQ(names[2].colours[0], 0xFF0000u);
    EXPECT_EQ(names[2].ints[1], 16);
    std::vector<std::string> at = {pt(names[2].points[0]), pt(names[2].points[1])};
    EXPECT_EQ(at, (std::vector<std::string>{"0,1023", "1023,1023"}));
}

// Plays the host. The user pointer given at registration leads the static function back to this
// object, and fail makes the next call throw.
struct PointRecordSink {
    std::vector<DrawExtraPointRecord> records;
    std::vector<int> kinds;
    bool fail = false;
    static int cb(int32_t kind, const void *data, int32_t size, void *user)
    {
        auto *self = static_cast<PointRecordSink *>(user);
        if (self->fail)
            throw std::runtime_error("host callback failed");
        EXPECT_EQ(size, 32);
        self->kinds.push_back(kind);
        DrawExtraPointRecord rec;
        // Copied out during the call, so the test does not depend on the pointer staying valid
        // afterwards.
        std::memcpy(&rec, data, sizeof rec);
        self->records.push_back(rec);
        return 0;
    }
};

TEST_F(RuleDraw, ParkingStatusRuleHandsTheHostItsScaledPoint)
{
    port.rec.setWindowSize(1920, 1080);
    PointRecordSink sink;
    DRAW_SetDrawExtraCallback(port.port(), &PointRecordSink::cb, &sink);
    // The record is found by the rule's name. "other" is drawn in the same pass but has no record,
    // so a single call to the host is expected.
    add(makeRule(803, "gate", {}, {kBox}));
    add(makeRule(2, "other", {{10, 10}, {20, 20}}));
    DrawExtraPointRecord stored = {};
    stored.tag = 7;
    stored.x = 4096;
    stored.y = 2048;
    stored.colour = RGB(1, 2, 3);
    {
        // The map of stored points has a lock of its own, separate from the rule lock.
        AX_Guard hold(u->m_ruleNameConfigLock);
        u->m_ruleNamePointMap["gate"] = stored;
    }
    ASSERT_EQ(draw(1), 0);
    ASSERT_EQ(sink.records.size(), 1u);
    EXPECT_EQ(sink.kinds[0], 0);
    EXPECT_EQ(sink.records[0].tag, 7u);
    // The point is scaled as rule points are: 4096 becomes 960 across 1920 and 2048 becomes 270
    // across 1080.
    EXPECT_EQ(sink.records[0].x, 960);
    EXPECT_EQ(sink.records[0].y, 270);
    EXPECT_EQ(sink.records[0].colour, RGB(1, 2, 3));
    EXPECT_EQ(u->m_ruleNamePointMap["gate"].x, 4096); // the stored record keeps its picture space

    // Without slot 3 nothing is sent.
    DRAW_SetEnable(port.port(), 3, 0);
    draw(2);
    EXPECT_EQ(sink.records.size(), 1u);
    // Slot 3 has to be on again, or the callback below would not be reached and could not throw.
    DRAW_SetEnable(port.port(), 3, 1);

    // A host callback that throws ends the pass; the call still returns 0.
    sink.fail = true;
    LogCapture cap;
    EXPECT_EQ(draw(3), 0);
    EXPECT_TRUE(cap.contains("CQELDataUnit::draw throw exception: host callback failed\n"));
    // The exception leaves the pass before its end, so the drawer is not restored and the last
    // drawn frame stays at 2, not 3.
    EXPECT_EQ(port.rec.count("restoreDrawer"), 0u);
    EXPECT_EQ(u->m_nLastDrawFrame, 2u);
    // sink ends with this test while the port belongs to the fixture and lives longer, so the
    // callback is removed first.
    DRAW_SetDrawExtraCallback(port.port(), nullptr, nullptr);
}

} // namespace
