// Element slots, pens and rule colours through the DRAW_ calls, with a
// recording drawer in the port's unit.
#include "Common/AX_Mutex.h"
#include "LogCapture.h"
#include "RecordingDrawer.h"
#include "qelDataUnit.h"

#include <Tessaline.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>
#include <vector>

namespace {

// The fixture opens this port; the other tests open 612 to 616 themselves, and 999 serves as a
// port that is closed.
const int kPort = 611;

// What a slot holds right after opening. A COLORREF keeps red in the lowest byte, so 0x0000FF is
// red and 0xFF0000 is blue.
struct SlotDefault {
    int enable;
    COLORREF colour;
};

// Slots with a pen, in the order the pens are made.
const int kPenOrder[] = {3, 1, 2, 15, 17, 18, 19, 20, 21, 32, 26, 33, 39, 30, 31, 36, 45};

// A type that is absent from the table is expected to be disabled and black, which is why the test
// looks types up with find and falls back to {0, 0}. The table is built once, on the first call.
const std::map<int, SlotDefault> &defaults()
{
    static const std::map<int, SlotDefault> table = {
        {0, {1, 0}},         {1, {1, 0x00FF00}},  {2, {1, 0x0000FF}},  {3, {1, 0xFF0000}},  {7, {0, 0}},
        {9, {0, 0}},         {13, {0, 0}},        {14, {1, 0}},        {15, {0, 0xD670DA}}, {17, {0, 0xFFCC00}},
        {18, {0, 0x00D8E1}}, {19, {0, 0x00FF24}}, {20, {0, 0x0080FF}}, {21, {0, 0xFF80FF}}, {23, {1, 0}},
        {25, {1, 0}},        {26, {0, 0xFF0080}}, {27, {1, 0}},        {28, {1, 0}},        {30, {1, 0x0057FF}},
        {31, {1, 0xFFFFFF}}, {32, {0, 0x00FF00}}, {33, {0, 0xFF0080}}, {34, {1, 0}},        {35, {1, 0}},
        {36, {1, 0x000000}}, {38, {1, 0}},        {39, {0, 0x00FF00}}, {41, {0, 0}},        {42, {1, 0}},
        {43, {1, 0}},        {44, {1, 0}},        {45, {0, 0xDE5492}},
    };
    return table;
}

class ElementSlots : public ::testing::Test {
protected:
    // The port must stay declared before rec: members are initialised in declaration order, and
    // rec is bound to a part of port.
    RecordedPort port{kPort};
    RecordingDrawer &rec = port.rec;
    CQELDataUnit *unit() { return port.unit(); }
    // Returns a reference into the unit, so a test that calls it again after a DRAW_ call sees the
    // new state and not a copy.
    const ElementSlot &slot(int type) { return unit()->m_elementSlots[type]; }
    const RecordingDrawer::FakePen *slotPen(int type) { return rec.pen(slot(type).pen); }
};

TEST_F(ElementSlots, OpenSetsTheDefaultsOfEverySlot)
{
    ASSERT_TRUE(port.opened());
    for (int type = 0; type < kElementSlotCount; ++type) {
        auto d = defaults().find(type);
        const SlotDefault want = d == defaults().end() ? SlotDefault{0, 0} : d->second;
        EXPECT_EQ(slot(type).enable, want.enable) << "type " << type;
        EXPECT_EQ(slot(type).colour, want.colour) << "type " << type;
        EXPECT_EQ(slot(type).lifeCount, 0) << "type " << type;
    }
    EXPECT_EQ(unit()->m_idTextColour, 0xFF0000u);
    EXPECT_EQ(unit()->m_alarmTextColour, 0x0000FFu);
}

TEST_F(ElementSlots, PensAreMadeInTheirOrderWithStyleZeroAndThePenWidth)
{
    auto pens = rec.pens();
    // The sizes must agree before the loop, since i is also used as an index into kPenOrder.
    ASSERT_EQ(pens.size(), std::size(kPenOrder));
    for (size_t i = 0; i < pens.size(); ++i) {
        const int type = kPenOrder[i];
        EXPECT_EQ(pens[i].colour, slot(type).colour) << "type " << type;
        EXPECT_EQ(pens[i].style, 0);
        EXPECT_EQ(pens[i].width, 3);
        // Comparing ids ties the order of creation to the slots: the first pen made must sit in
        // slot 3, the second in slot 1, and so on down the list.
        EXPECT_EQ(rec.pen(slot(type).pen)->id, pens[i].id) << "type " << type;
    }
    // The reverse check: a slot whose type is not in the list must have been left without a pen.
    for (int type = 0; type < kElementSlotCount; ++type) {
        if (std::find(std::begin(kPenOrder), std::end(kPenOrder), type) == std::end(kPenOrder)) {
            EXPECT_EQ(slot(type).pen, nullptr) << "type " << type;
        }
    }
}

// A failed round must not spoil the unit: with pens available again the same call returns 0, and
// the recorder has seen no wrong use of a pen over both rounds.
TEST_F(ElementSlots, MissingPensAreLogged)
{
    rec.setFailPens(true);
    LogCapture cap;
    EXPECT_EQ(unit()->initPens(3), -1);
    EXPECT_TRUE(cap.contains("Initial Pens Failed!\n"));
    rec.setFailPens(false);
    EXPECT_EQ(unit()->initPens(3), 0);
    EXPECT_EQ(rec.misuseCount(), 0);
}

TEST(ElementSlotsNoDrawer, PortWithoutDrawerKeepsItsSlotsAndRefusesPens)
{
    RecordedPort port(612, false);
    ASSERT_TRUE(port.opened());
    CQELDataUnit *unit = port.unit();
    LogCapture cap;
    EXPECT_EQ(unit->initPens(3), -1);
    EXPECT_TRUE(cap.contains("Initial Pens Failed!\n"));
    EXPECT_EQ(unit->m_elementSlots[3].colour, 0xFF0000u);
    // The refusal comes before the slot is written, so the colour stays at its default 0xFF0000.
    EXPECT_EQ(DRAW_SetPen(612, 3, 0, 2, 0x123456), -1);
    EXPECT_EQ(unit->m_elementSlots[3].colour, 0xFF0000u);
    // The range is checked before the drawer: type 46 gives 1 even here, where a valid type gives
    // -1.
    EXPECT_EQ(DRAW_SetPen(612, 46, 0, 2, 0x123456), 1);
    const RuleColor colours[1] = {{7, 0x111111}};
    EXPECT_EQ(DRAW_SetRuleColor(612, colours, 1), -1);
    EXPECT_EQ(unit->m_nRuleColorNum, 1) << "the count is stored before the drawer is looked at";
    EXPECT_EQ(unit->ruleColorPen(7), nullptr);
    // A life count needs no pen, so it is stored even though the port has no drawer.
    EXPECT_EQ(DRAW_SetLifeCount(612, 2, 9), 0);
    EXPECT_EQ(unit->m_elementSlots[2].lifeCount, 9);
}

// One DRAW_SetPen call and the state expected after it. Slot colour and pen colour are listed
// apart, and so are the width of the pen and the width the unit remembers. The two text colours
// show which types also recolour the texts.
struct SetPenCase {
    const char *name;
    int type, style, width;
    COLORREF colour;
    int result;
    COLORREF slotColour; // afterwards
    int penStyle, penWidth;
    COLORREF penColour;
    int unitPenWidth;
    COLORREF idText, alarmText;
};

TEST_F(ElementSlots, SetPen)
{
    // Type 3 also sets the id text colour, while types 2 and 4 set the alarm text colour. In the
    // row with style -1 the given colour 0xABCDEF and width 9 are ignored: the slot keeps
    // 0xFF0000, and the new pen is made with style -1, that colour and width 3. Types 4 and 40
    // have no pen after opening and get their first one here.
    const SetPenCase cases[] = {
        {"rule pen", 3, 0, 2, 0x123456, 0, 0x123456, 0, 2, 0x123456, 2, 0x123456, 0x0000FF},
        {"style -1 keeps colour, width 3", 3, -1, 9, 0xABCDEF, 0, 0xFF0000, -1, 3, 0xFF0000, 3, 0xFF0000, 0x0000FF},
        {"alarm slot", 2, 1, 4, 0x00AA00, 0, 0x00AA00, 1, 4, 0x00AA00, 4, 0xFF0000, 0x00AA00},
        {"type 4 sets the alarm text", 4, 0, 5, 0x0A0B0C, 0, 0x0A0B0C, 0, 5, 0x0A0B0C, 5, 0xFF0000, 0x0A0B0C},
        {"slot without pen", 40, 0, 6, 0x010203, 0, 0x010203, 0, 6, 0x010203, 6, 0xFF0000, 0x0000FF},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A port of its own for each row, so every row starts from the defaults and no colour or
        // width leaks in from the row before.
        RecordedPort p(613);
        CQELDataUnit *u = p.unit();
        // Read before the call, because the slot points to the new pen afterwards. It is null for
        // types 4 and 40, which is why the deletion check below is conditional.
        void *old = u->m_elementSlots[c.type].pen;
        EXPECT_EQ(DRAW_SetPen(613, c.type, c.style, c.width, c.colour), c.result);
        const ElementSlot &s = u->m_elementSlots[c.type];
        EXPECT_EQ(s.colour, c.slotColour);
        const auto *pen = p.rec.pen(s.pen);
        ASSERT_NE(pen, nullptr);
        EXPECT_FALSE(pen->deleted);
        EXPECT_EQ(pen->style, c.penStyle);
        EXPECT_EQ(pen->width, c.penWidth);
        EXPECT_EQ(pen->colour, c.penColour);
        if (old) {
            EXPECT_TRUE(p.rec.pen(old)->deleted);
        }
        EXPECT_EQ(u->m_nPenWidth, c.unitPenWidth);
        EXPECT_EQ(u->m_idTextColour, c.idText);
        EXPECT_EQ(u->m_alarmTextColour, c.alarmText);
        EXPECT_EQ(p.rec.misuseCount(), 0);
    }
}

// The two types lie just outside either end of the range and give 1, while a closed port gives -1.
// The createPen count still equals the number of pens made on opening, so no pen was made and
// thrown away.
TEST_F(ElementSlots, SetPenOutOfRangeTouchesNoSlot)
{
    EXPECT_EQ(DRAW_SetPen(kPort, 46, 0, 2, 1), 1);
    EXPECT_EQ(DRAW_SetPen(kPort, -1, 0, 2, 1), 1);
    EXPECT_EQ(rec.count("createPen"), std::size(kPenOrder));
    EXPECT_EQ(DRAW_SetPen(999, 3, 0, 2, 1), -1) << "closed port";
}

// Slot 3 drives the default rule display and slot 1 the default object display. Each display
// setting takes colour, width and style from the call and has a pen separate from the slot's, so
// replacing one must not delete the other.
TEST_F(ElementSlots, SetPenOnRuleAndTrackSlotsRestylesTheDefaultDisplay)
{
    ASSERT_EQ(DRAW_SetPen(kPort, 3, 2, 5, 0x112233), 0);
    const RuleDisplayConfig &r = unit()->m_defaultRuleDisplay;
    ASSERT_NE(rec.pen(r.pen), nullptr);
    EXPECT_NE(r.pen, slot(3).pen) << "the display setting owns a pen of its own";
    EXPECT_EQ(rec.pen(r.pen)->width, 5);
    EXPECT_EQ(r.lineColour, 0x112233u);
    EXPECT_EQ(r.lineWidth, 5);
    EXPECT_EQ(r.lineStyle, 2);
    EXPECT_EQ(r.stat.colour, 0x112233u);
    EXPECT_EQ(r.name.colour, 0xFF0000u) << "the name keeps its colour";

    // The handle is kept so that the recorder can be asked about it after the next call; its entry
    // for a deleted pen stays readable. Restyling must delete the display's previous pen, or one
    // would be left over with each call.
    void *first = r.pen;
    ASSERT_EQ(DRAW_SetPen(kPort, 3, 0, 1, 0x445566), 0);
    EXPECT_TRUE(rec.pen(first)->deleted);

    ASSERT_EQ(DRAW_SetPen(kPort, 1, 1, 4, 0x0000AA), 0);
    const ObjectDisplayConfig &o = unit()->m_defaultObjectDisplay;
    ASSERT_NE(rec.pen(o.pen), nullptr);
    EXPECT_EQ(o.lineColour, 0x0000AAu);
    EXPECT_EQ(o.lineWidth, 4);
    EXPECT_EQ(o.lineStyle, 1);
    EXPECT_EQ(o.text.colour, 0x0000AAu);
}

// A pen the drawer cannot make leaves the slot with its pen and settings
// (the old pen is not given up for nothing).
TEST_F(ElementSlots, SetPenThatCannotBeMadeKeepsTheSlot)
{
    void *old = slot(3).pen;
    rec.setFailPens(true);
    // Style 0 and style -1 are both tried, since -1 takes colour and width from elsewhere. Both
    // must return 1 and leave the slot, the unit's pen width of 3 and the text colour as they
    // were.
    EXPECT_EQ(DRAW_SetPen(kPort, 3, 0, 7, 0x010101), 1);
    EXPECT_EQ(DRAW_SetPen(kPort, 3, -1, 7, 0x010101), 1);
    EXPECT_EQ(slot(3).pen, old);
    EXPECT_FALSE(rec.pen(old)->deleted);
    EXPECT_EQ(slot(3).colour, 0xFF0000u);
    EXPECT_EQ(unit()->m_nPenWidth, 3);
    EXPECT_EQ(unit()->m_idTextColour, 0xFF0000u);
}

TEST_F(ElementSlots, LifeCountAndEnable)
{
    EXPECT_EQ(DRAW_SetLifeCount(kPort, 2, 25), 0);
    EXPECT_EQ(slot(2).lifeCount, 25);
    EXPECT_EQ(DRAW_SetLifeCount(kPort, 46, 25), 1);
    EXPECT_EQ(DRAW_SetLifeCount(kPort, -1, 25), 1);

    // Here -1 means all slots and succeeds, while DRAW_SetLifeCount above treats -1 as out of
    // range and returns 1.
    EXPECT_EQ(DRAW_SetEnable(kPort, -1, 0), 0);
    for (int type = 0; type < kElementSlotCount; ++type)
        EXPECT_EQ(slot(type).enable, 0) << type;
    EXPECT_EQ(DRAW_SetEnable(kPort, 13, 1), 0);
    EXPECT_EQ(slot(13).enable, 0) << "type 13 switches the flow-statistics panel, not the slot";
    // Slot 13 was cleared by the call for all slots, so the 1 read after the next call can only
    // come from that call.
    unit()->deleteFlowStatInfo();
    EXPECT_EQ(DRAW_SetEnable(kPort, 13, 1), 0);
    EXPECT_EQ(slot(13).enable, 1) << "without a flow-statistics panel slot 13 takes the flag";
    EXPECT_EQ(DRAW_SetEnable(kPort, 46, 1), 1);
    EXPECT_EQ(DRAW_SetEnable(kPort, -2, 1), 1);
    // Still 0 from the call for all slots: neither of the two refused types wrote to slot 0.
    EXPECT_EQ(slot(0).enable, 0);
    EXPECT_EQ(DRAW_SetEnable(999, 1, 1), -1);
    EXPECT_EQ(DRAW_SetLifeCount(999, 1, 1), -1);
}

TEST_F(ElementSlots, RuleColours)
{
    EXPECT_EQ(DRAW_SetRuleColor(kPort, nullptr, 1), -1);
    const RuleColor one[1] = {{5, 0x050505}};
    // A count of 0 is refused like a null array, and before the count is stored.
    EXPECT_EQ(DRAW_SetRuleColor(kPort, one, 0), -1);
    EXPECT_EQ(unit()->m_nRuleColorNum, 0) << "nothing stored";

    const RuleColor colours[3] = {{5, 0x0000FF}, {6, 0x00FF00}, {5, 0xFF0000}};
    ASSERT_EQ(DRAW_SetRuleColor(kPort, colours, 3), 1);
    EXPECT_EQ(unit()->m_nRuleColorNum, 3);
    // The record also holds the pens made on opening, so the last three entries are the ones this
    // call added, in the order of the array, with style 0 and width 3.
    auto made = rec.calls("createPen");
    ASSERT_GE(made.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const auto &c = made[made.size() - 3 + i];
        EXPECT_EQ(c.ints, (std::vector<long long>{0, 3}));
        EXPECT_EQ(c.colours[0], colours[i].color);
    }
    ASSERT_NE(rec.pen(unit()->ruleColorPen(5)), nullptr);
    EXPECT_EQ(rec.pen(unit()->ruleColorPen(5))->colour, 0xFF0000u) << "the last entry of a type wins";
    EXPECT_EQ(rec.pen(unit()->ruleColorPen(6))->colour, 0x00FF00u);
    EXPECT_EQ(unit()->ruleColorPen(7), nullptr);

    // The second call names type 6 again with the same colour. The pen is still replaced, and the
    // old one must be deleted.
    void *old = unit()->ruleColorPen(6);
    ASSERT_EQ(DRAW_SetRuleColor(kPort, colours, 2), 1);
    EXPECT_TRUE(rec.pen(old)->deleted);
    EXPECT_EQ(rec.misuseCount(), 0);
}

// The surplus is dropped without an error: the call returns 1, types 0 to 49 get pens, and type 50
// is the first one without.
TEST_F(ElementSlots, RuleColoursBeyondFiftyAreCut)
{
    std::vector<RuleColor> many(60);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = {static_cast<uint32_t>(i), static_cast<COLORREF>(i)};
    ASSERT_EQ(DRAW_SetRuleColor(kPort, many.data(), 60), 1);
    EXPECT_EQ(unit()->m_nRuleColorNum, 50);
    EXPECT_NE(unit()->ruleColorPen(49), nullptr);
    EXPECT_EQ(unit()->ruleColorPen(50), nullptr);
}

// The switch of drawers: pens go with the old drawer, the slots keep the
// host's settings and the pens come back from them.
TEST(ElementSlotsSwitch, NewDrawerGetsPensFromTheSlots)
{
    // Declared before the port so that it is destroyed after it: the unit still uses this drawer
    // when the port closes.
    RecordingDrawer second;
    RecordedPort port(614);
    CQELDataUnit *unit = port.unit();
    ASSERT_EQ(DRAW_SetPen(614, 1, 2, 6, 0x0A0A0A), 0);
    ASSERT_EQ(DRAW_SetLifeCount(614, 2, 12), 0);
    ASSERT_EQ(DRAW_SetEnable(614, 7, 1), 0);
    const RuleColor colours[1] = {{9, 0x090909}};
    ASSERT_EQ(DRAW_SetRuleColor(614, colours, 1), 1);

    second.installInto(unit);
    EXPECT_EQ(port.rec.livePens(), 0u) << "every pen of the old drawer is deleted";
    EXPECT_EQ(port.rec.misuseCount(), 0);
    EXPECT_EQ(unit->m_elementSlots[1].colour, 0x0A0A0Au);
    EXPECT_EQ(unit->m_elementSlots[2].lifeCount, 12);
    EXPECT_EQ(unit->m_elementSlots[7].enable, 1);
    const auto *pen = second.pen(unit->m_elementSlots[1].pen);
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->colour, 0x0A0A0Au);
    // The width 6 comes from the DRAW_SetPen call above, which the unit remembers. The style does
    // not survive: it was set to 2, and the pen made anew has 0.
    EXPECT_EQ(pen->width, 6) << "the unit's pen width";
    EXPECT_EQ(pen->style, 0);
    ASSERT_NE(second.pen(unit->ruleColorPen(9)), nullptr) << "rule-colour pens follow the drawer";
    EXPECT_EQ(second.pen(unit->ruleColorPen(9))->colour, 0x090909u);
}

TEST(ElementSlotsClose, ClosingDeletesEveryPen)
{
    RecordedPort port(615);
    const RuleColor colours[2] = {{1, 1}, {2, 2}};
    // Together these calls leave pens of three kinds to clean up: those of the slots, those of the
    // rule colours, and those of the default rule and object displays, which types 3 and 1 create.
    ASSERT_EQ(DRAW_SetRuleColor(615, colours, 2), 1);
    ASSERT_EQ(DRAW_SetPen(615, 3, 0, 2, 3), 0);
    ASSERT_EQ(DRAW_SetPen(615, 1, 0, 2, 3), 0);
    ASSERT_GT(port.rec.livePens(), 0u);
    // Closed by hand, so that the recorder can be read after the unit has given up its drawer.
    port.close();
    EXPECT_EQ(port.rec.livePens(), 0u);
    EXPECT_EQ(port.rec.misuseCount(), 0);
    EXPECT_EQ(port.rec.count("destroy"), 1u);
}

// A drawing thread that holds the pen lock, as the draw pass does, never
// selects a pen that a setter on another thread has deleted.
TEST(ElementSlotThreads, PensAreNotDeletedUnderADrawingThread)
{
    RecordedPort port(616);
    CQELDataUnit *unit = port.unit();
    std::atomic<bool> stop{false};
    std::thread drawing([&] {
        while (!stop) {
            // The guard lasts for one turn of the loop and covers both reading a pen and selecting
            // it. Taking the lock for the read alone would let a setter delete the pen before it
            // is selected.
            AX_Guard hold(unit->m_drawerLock);
            unit->m_pDrawer->selectPen(unit->m_elementSlots[3].pen);
            unit->m_pDrawer->selectPen(unit->ruleColorPen(4));
            // The configuration carries a pen handle as well, so it is fetched and used under the
            // same hold of the lock.
            RuleDisplayConfig config;
            unit->getRuleNameConfig("r", 4, config);
            unit->m_pDrawer->selectPen(config.pen);
        }
    });
    const RuleColor colours[1] = {{4, 0x040404}};
    for (int i = 0; i < 100; ++i) {
        // Widths go from 1 to 4 in turn. The three calls replace the pens behind the three
        // selections made by the drawing thread.
        DRAW_SetPen(616, 3, 0, 1 + i % 4, static_cast<COLORREF>(i));
        DRAW_SetRuleColor(616, colours, 1);
        unit->setDefaultGeneralConfig(3);
    }
    // Must come before the join, since the drawing loop ends on this flag alone.
    stop = true;
    drawing.join();
    EXPECT_EQ(port.rec.misuseCount(), 0);
}

} // namespace
