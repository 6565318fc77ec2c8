// General configuration blocks (QEL types 3, 14, 23), the default display
// settings, the three switches and the display lookups.
#include "HostInputs.h"
#include "LogCapture.h"
#include "RecordingDrawer.h"
#include "qelDataUnit.h"

#include <Tessaline.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <vector>

namespace {

const int kPort = 631;

// GoogleTest builds a new fixture object for each test, so a test starts from a freshly opened
// port and may change the stored defaults without putting them back. rec binds to a member of
// port, so port must stay declared before it.
class GeneralConfig : public ::testing::Test {
protected:
    RecordedPort port{kPort};
    RecordingDrawer &rec = port.rec;
    CQELDataUnit *unit() { return port.unit(); }

    // Calls the unit directly, because the exported DRAW_QELGeneralConfig gives 0 for a refused
    // block too and would hide the -1 that the tests look for.
    int send(int type, const std::vector<unsigned char> &b)
    {
        return unit()->QELGeneralConfig(type, b.data(), static_cast<int>(b.size()));
    }
};

TEST_F(GeneralConfig, OpenSetsTheDefaultDisplaySettings)
{
    // Read as COLORREF values, 0xFF0000 is blue and 0x00FF00 is green. Later tests use these
    // colours, width 3 and font size 16 to tell an untouched field from one taken from an entry.
    const RuleDisplayConfig &r = unit()->m_defaultRuleDisplay;
    EXPECT_EQ(r.placeOnLine, 1);
    EXPECT_EQ(r.lineColour, 0xFF0000u);
    EXPECT_EQ(r.lineWidth, 3);
    EXPECT_EQ(r.lineStyle, 0);
    EXPECT_EQ(r.name.colour, 0xFF0000u);
    EXPECT_EQ(r.name.fontSize, 16);
    EXPECT_EQ(r.stat.colour, 0xFF0000u);
    EXPECT_EQ(r.stat.fontSize, 16);
    EXPECT_EQ(r.hide, 0);
    EXPECT_EQ(r.pen, nullptr) << "made by the first lookup";

    const ObjectDisplayConfig &o = unit()->m_defaultObjectDisplay;
    EXPECT_EQ(o.flagWord, 0x18u);
    EXPECT_EQ(o.specialShape, 1u);
    EXPECT_EQ(o.text.colour, 0x00FF00u);
    EXPECT_EQ(o.text.fontSize, 16);
    EXPECT_EQ(o.lineColour, 0x00FF00u);
    EXPECT_EQ(o.lineWidth, 3);
    EXPECT_EQ(o.pen, nullptr);
    EXPECT_TRUE(o.label.empty());
}

TEST_F(GeneralConfig, RefusedBlocksChangeNothing)
{
    auto one = ruleEntry(0);
    // Sub-type 0 addresses the default settings, so a block applied in spite of its refusal would
    // show as hide 1 in m_defaultRuleDisplay.
    one.hide = 1;
    auto b = block({one});
    // The block is one rule entry of 260 bytes, so 259 falls one byte short. An object entry has
    // 136 bytes, so the block does not pass as type 14 either.
    struct Case {
        const char *name;
        int type;
        const void *data;
        int size;
        const char *log;
    } cases[] = {
        {"null data", 3, nullptr, 260, "QELGeneralConfig invalid param\n"},
        {"zero size", 3, b.data(), 0, "QELGeneralConfig invalid param\n"},
        {"negative size", 3, b.data(), -5, "QELGeneralConfig invalid param\n"},
        {"unknown type", 15, b.data(), 260, "QELGeneralConfig: unkown nQELType\n"},
        {"short block", 3, b.data(), 259, "QELGeneralConfig:nCfgSize fits nQELType Error\n"},
        {"object entries as rules", 14, b.data(), 260, "QELGeneralConfig:nCfgSize fits nQELType Error\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture cap;
        EXPECT_EQ(DRAW_QELGeneralConfig(kPort, c.type, c.data, c.size), 0) << "the export always gives 0";
        EXPECT_EQ(unit()->QELGeneralConfig(c.type, c.data, c.size), -1);
        EXPECT_TRUE(cap.contains(c.log));
        EXPECT_EQ(unit()->m_defaultRuleDisplay.hide, 0);
    }
}

TEST_F(GeneralConfig, EntriesBeforeABadSizeFieldStayApplied)
{
    auto first = ruleEntry(2);
    first.key = 7;
    auto second = ruleEntry(2);
    second.key = 8;
    // Only this field is wrong. The parser works entry by entry and does not take back what it has
    // stored, so -1 does not mean that nothing changed: key 7 is in the map, key 8 is not.
    second.size = 259;
    LogCapture cap;
    EXPECT_EQ(send(3, block({first, second})), -1);
    EXPECT_TRUE(cap.contains("QELGeneralConfig:nCfgSize fits nQELType Error\n"));
    EXPECT_EQ(unit()->m_ruleDisplayByKey.count(7), 1u);
    EXPECT_EQ(unit()->m_ruleDisplayByKey.count(8), 0u);
}

// A block that ends in part of an entry keeps its whole entries; the partial
// one, whose head may look valid, is refused without being read.
TEST_F(GeneralConfig, WholeEntriesBeforeAPartialOneStayApplied)
{
    auto rule = [](int32_t key) {
        auto e = ruleEntry(2);
        e.key = key;
        return block({e});
    };
    auto object = [](uint32_t subType, uint16_t key) {
        auto e = objectEntry(subType);
        e.key16 = key;
        return block({e});
    };
    const struct {
        const char *name;
        int type;
        std::vector<std::vector<unsigned char>> whole;
        std::vector<unsigned char> next; // the entry the tail is cut from
        size_t tail;
        // Exactly one of the two map pointers is set in a case; stored() uses that to decide where
        // an entry keeps its key and which map to ask.
        const std::map<int32_t, RuleDisplayConfig> *rules;
        const std::map<int32_t, ObjectDisplayConfig> *objects;
    } cases[] = {
        {"rules, 68 bytes more", 3, {rule(1)}, rule(2), 68, &unit()->m_ruleDisplayByKey, nullptr},
        {"rules, 3 bytes more", 3, {rule(3), rule(4)}, rule(5), 3, &unit()->m_ruleDisplayByKey, nullptr},
        {"objects, 100 bytes more", 14, {object(1, 11)}, object(1, 12), 100, nullptr, &unit()->m_objectDisplayByKey},
        {"smart motion, 100 bytes more", 23, {object(2, 21)}, object(2, 22), 100, nullptr,
         &unit()->m_smartMotionDisplay},
    };
    // The cases share one unit, so the cut entries need keys of their own: one stored by an
    // earlier case would fail the last check. The first case sends 260 + 68 = 328 bytes, of which
    // 260 are applied.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> b;
        for (const auto &e : c.whole)
            b.insert(b.end(), e.begin(), e.end());
        b.insert(b.end(), c.next.begin(), c.next.begin() + static_cast<std::ptrdiff_t>(c.tail));
        LogCapture cap;
        EXPECT_EQ(DRAW_QELGeneralConfig(kPort, c.type, b.data(), static_cast<int>(b.size())), 0);
        EXPECT_TRUE(cap.contains("QELGeneralConfig:nCfgSize fits nQELType Error\n"));
        EXPECT_EQ(send(c.type, b), -1);
        auto stored = [&](const std::vector<unsigned char> &e) {
            // The keys are copied out of the byte vector rather than read through an entry
            // pointer, since a position in it carries no promise of the entry type's alignment.
            int32_t key;
            if (c.rules) {
                std::memcpy(&key, e.data() + offsetof(RuleDisplayCfgEntry, key), sizeof key);
                return c.rules->count(key) == 1;
            }
            uint16_t key16;
            std::memcpy(&key16, e.data() + offsetof(ObjectDisplayCfgEntry, key16), sizeof key16);
            return c.objects->count(key16) == 1;
        };
        for (const auto &e : c.whole)
            EXPECT_TRUE(stored(e));
        EXPECT_FALSE(stored(c.next));
    }
}

TEST_F(GeneralConfig, NewRuleNameEntryStartsFromTheDefault)
{
    auto e = ruleEntry(1);
    std::strcpy(e.ruleName, "gate");
    // Of the line fields only the colour has its mask bit set, so the default's width of 3
    // remains. fillAlpha and placeOnLine need no bit, which is why placeOnLine ends as 0 and not
    // as the default's 1.
    e.lineMask = kLineMaskColour;
    e.lineColour = 0x123456;
    e.lineWidth = 99; // not taken: bit 1 is clear
    e.fillAlpha = 80;
    ASSERT_EQ(send(3, block({e})), 0);
    ASSERT_EQ(unit()->m_ruleDisplayByName.count("gate"), 1u);
    const RuleDisplayConfig &c = unit()->m_ruleDisplayByName["gate"];
    EXPECT_EQ(c.lineColour, 0x123456u);
    EXPECT_EQ(c.fillAlpha, 80);
    EXPECT_EQ(c.lineWidth, 3);
    EXPECT_EQ(c.lineStyle, 0);
    EXPECT_EQ(c.name.colour, 0xFF0000u);
    EXPECT_EQ(c.name.fontSize, 16);
    EXPECT_EQ(c.placeOnLine, 0) << "taken from the entry";
}

TEST_F(GeneralConfig, RuleNameOfAFullFieldIsReadWithinIt)
{
    auto e = ruleEntry(1);
    // The 128 bytes hold no terminating zero. With hide set to 1 right behind them, a read that
    // ran on to the next zero byte would give a key of at least 129 characters.
    std::memset(e.ruleName, 'n', sizeof e.ruleName);
    e.hide = 1; // the byte after the name
    ASSERT_EQ(send(3, block({e})), 0);
    EXPECT_EQ(unit()->m_ruleDisplayByName.count(std::string(128, 'n')), 1u);
}

TEST_F(GeneralConfig, TextSelectorPicksTheTexts)
{
    struct Case {
        uint32_t selector;
        bool name, stat;
    } cases[] = {{1, true, false}, {2, false, true}, {3, true, true}, {0, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.selector);
        // The cases edit the same default entry. Without this reset the name colour set by
        // selector 1 would still be there when selector 2 expects 0xFF0000.
        unit()->setDefaultGeneralConfig(3);
        auto e = ruleEntry(0);
        e.textSelector = c.selector;
        e.textHide = 1;
        // With all three mask bits set, the selector alone decides what changes. Its bit 0 picks
        // the name text and bit 1 the stat text, so 3 writes both and 0 neither; textHide follows
        // the same choice.
        e.textMask = kTextMaskColour | kTextMaskFontSize | kTextMaskPosition;
        e.textColour = 0x0A0B0C;
        e.fontSize = 30;
        e.posMode = 2;
        e.posX = 11;
        e.posY = 12;
        ASSERT_EQ(send(3, block({e})), 0);
        const RuleDisplayConfig &r = unit()->m_defaultRuleDisplay;
        EXPECT_EQ(r.hideName, c.name ? 1 : 0);
        EXPECT_EQ(r.name.colour, c.name ? 0x0A0B0Cu : 0xFF0000u);
        EXPECT_EQ(r.name.fontSize, c.name ? 30 : 16);
        EXPECT_EQ(r.name.posX, c.name ? 11 : 0);
        EXPECT_EQ(r.hideStat, c.stat ? 1 : 0);
        EXPECT_EQ(r.stat.colour, c.stat ? 0x0A0B0Cu : 0xFF0000u);
        EXPECT_EQ(r.stat.posY, c.stat ? 12 : 0);
        EXPECT_EQ(r.stat.posMode, c.stat ? 2u : 0u);
    }
}

TEST_F(GeneralConfig, DeleteEntries)
{
    auto absent = ruleEntry(1);
    std::strcpy(absent.ruleName, "none");
    absent.del = 1;
    ASSERT_EQ(send(3, block({absent})), 0);
    EXPECT_EQ(unit()->m_ruleDisplayByName.count("none"), 0u);

    auto add = ruleEntry(2);
    add.key = 5;
    ASSERT_EQ(send(3, block({add})), 0);
    // A stored entry has no pen until a lookup asks for it, so this lookup gives the delete
    // something to release. No entry is named "x", so type 5 is matched, and looked keeps a copy
    // of the handle for the check after the delete.
    RuleDisplayConfig looked;
    unit()->getRuleNameConfig("x", 5, looked);
    ASSERT_NE(rec.pen(looked.pen), nullptr);
    auto del = add;
    del.del = 1;
    ASSERT_EQ(send(3, block({del})), 0);
    EXPECT_EQ(unit()->m_ruleDisplayByKey.count(5), 0u);
    EXPECT_TRUE(rec.pen(looked.pen)->deleted);

    // For sub-type 0 a delete restores the opening values instead of removing anything: the width
    // goes 3, 8, 3.
    auto reset = ruleEntry(0);
    auto changed = ruleEntry(0);
    changed.lineMask = kLineMaskWidth;
    changed.lineWidth = 8;
    ASSERT_EQ(send(3, block({changed})), 0);
    EXPECT_EQ(unit()->m_defaultRuleDisplay.lineWidth, 8);
    reset.del = 1;
    ASSERT_EQ(send(3, block({reset})), 0);
    EXPECT_EQ(unit()->m_defaultRuleDisplay.lineWidth, 3);
    EXPECT_EQ(unit()->m_defaultRuleDisplay.placeOnLine, 1);
}

TEST_F(GeneralConfig, ObjectEntriesBySubType)
{
    // Goes in before the keyed entries because a new entry starts as a copy of the default at that
    // moment; the 4 and 6 set here are expected back in them.
    auto base = objectEntry(0);
    base.lineMask = kLineMaskValue4 | kLineMaskValue5;
    base.specialShape = 4;
    base.value5 = 6;
    base.flag2 = 1;
    ASSERT_EQ(send(14, block({base})), 0);
    EXPECT_EQ(unit()->m_defaultObjectDisplay.specialShape, 4u);
    EXPECT_EQ(unit()->m_defaultObjectDisplay.flag2, 1);

    const char *label = "car";
    auto byKey = objectEntry(1);
    byKey.key16 = 300;
    // Lets flagWord through. byTrack does not set it and so keeps the default's 0x18.
    byKey.hasFlags = 1;
    byKey.flagWord = 0x77;
    byKey.values[2] = 9;
    byKey.switchOn = 5;
    byKey.label = label;
    auto byTrack = objectEntry(2);
    byTrack.classId = 3;
    byTrack.objectId = -12;
    auto byByte = objectEntry(3);
    byByte.byteKey = 200;
    // A sub-type without a table is skipped, and the block as a whole still gives 0.
    auto unknown = objectEntry(9);
    ASSERT_EQ(send(14, block({byKey, byTrack, byByte, unknown})), 0);

    ASSERT_EQ(unit()->m_objectDisplayByKey.count(300), 1u);
    const ObjectDisplayConfig &k = unit()->m_objectDisplayByKey[300];
    EXPECT_EQ(k.flagWord, 0x77u);
    EXPECT_EQ(k.values[2], 9u);
    EXPECT_EQ(k.switchOn, 1);
    EXPECT_EQ(k.label, "car");
    EXPECT_EQ(k.specialShape, 4u) << "copied from the default";

    // The key is text, the class id and the signed object id joined by a dot.
    ASSERT_EQ(unit()->m_objectDisplayByTrackKey.count("3.-12"), 1u);
    const ObjectDisplayConfig &t = unit()->m_objectDisplayByTrackKey["3.-12"];
    EXPECT_EQ(t.flagWord, 0x18u) << "the default's flag word";
    EXPECT_EQ(t.value5, 6);
    EXPECT_EQ(t.flag2, 0) << "taken from its own entry";
    EXPECT_TRUE(t.label.empty());
    EXPECT_EQ(unit()->m_objectDisplayByByte.count(200), 1u);

    // A later entry without a label keeps the stored one.
    auto again = byKey;
    again.label = nullptr;
    again.switchOn = 0;
    ASSERT_EQ(send(14, block({again})), 0);
    EXPECT_EQ(unit()->m_objectDisplayByKey[300].label, "car");
    EXPECT_EQ(unit()->m_objectDisplayByKey[300].switchOn, 0);
}

TEST_F(GeneralConfig, SmartMotionEntriesTakeOnlySubTypeTwo)
{
    // Sub-type 2 selects by key16 in a type 23 block, while in a type 14 block it selects by class
    // and object id. The empty track table below shows that the two are not mixed up.
    auto keyed = objectEntry(2);
    keyed.key16 = 17;
    keyed.lineMask = kLineMaskColour;
    keyed.lineColour = 0x0F0F0F;
    auto ignored = objectEntry(0);
    ignored.hide = 1;
    ASSERT_EQ(send(23, block({keyed, ignored})), 0);
    ASSERT_EQ(unit()->m_smartMotionDisplay.count(17), 1u);
    EXPECT_EQ(unit()->m_smartMotionDisplay[17].lineColour, 0x0F0F0Fu);
    EXPECT_EQ(unit()->m_defaultObjectDisplay.hide, 0);
    EXPECT_TRUE(unit()->m_objectDisplayByTrackKey.empty());
}

TEST_F(GeneralConfig, BlockNeedNotBeAligned)
{
    auto e = ruleEntry(2);
    e.key = 42;
    auto b = block({e});
    // One leading byte puts the entry at an odd address, because the vector's own storage starts
    // at an aligned one. The length passed is that of the entry alone.
    std::vector<unsigned char> shifted(1);
    shifted.insert(shifted.end(), b.begin(), b.end());
    ASSERT_EQ(unit()->QELGeneralConfig(3, shifted.data() + 1, 260), 0);
    EXPECT_EQ(unit()->m_ruleDisplayByKey.count(42), 1u);
}

TEST_F(GeneralConfig, IotBoxBlocksAreAcceptedUntouched)
{
    unsigned char release[64] = {1};
    EXPECT_EQ(unit()->QELGeneralConfig(40, release, 1), 0);
    EXPECT_EQ(unit()->QELGeneralConfig(41, release, 3), 0);
}

TEST_F(GeneralConfig, Switches)
{
    EXPECT_EQ(DRAW_SetTrackEX2Sharp(kPort, false), 1);
    EXPECT_EQ(unit()->m_defaultObjectDisplay.specialShape, 0u);
    EXPECT_EQ(DRAW_SetTrackEX2Sharp(kPort, true), 1);
    EXPECT_EQ(unit()->m_defaultObjectDisplay.specialShape, 1u);
    EXPECT_EQ(DRAW_SetTrackEX2Sharp(999, true), 0) << "closed port";

    // The flag word goes from 0x18, binary 11000, to 0x0D, binary 01101. Bit 3 comes through from
    // the old value, so the result depends on what opening had set.
    const int config[4] = {1, 0, 1, 7};
    DRAW_SetTrackEx2Config(kPort, config);
    EXPECT_EQ(std::vector<int>(unit()->m_ex2Config, unit()->m_ex2Config + 4), std::vector<int>({1, 0, 1, 7}));
    EXPECT_EQ(unit()->m_defaultObjectDisplay.flagWord, 0x0Du) << "bits 0 and 2 set, bit 4 cleared, bit 3 kept";
    DRAW_SetTrackEx2Config(kPort, nullptr);
    EXPECT_EQ(unit()->m_ex2Config[3], 7);

    DRAW_SetRuleNameConfig(kPort, false);
    EXPECT_EQ(unit()->m_nRuleNameSwitch, 0);
}

TEST_F(GeneralConfig, RuleLookupPrefersNameThenTypeThenDefault)
{
    auto byName = ruleEntry(1);
    std::strcpy(byName.ruleName, "door");
    byName.lineMask = kLineMaskColour;
    byName.lineColour = 0x000001;
    auto byType = ruleEntry(2);
    byType.key = 19;
    byType.lineMask = kLineMaskColour;
    byType.lineColour = 0x000002;
    ASSERT_EQ(send(3, block({byName, byType})), 0);
    // The 17 pens were there before the two entries came in, so the number changes when opening
    // makes more or fewer.
    EXPECT_EQ(rec.count("createPen"), 17u) << "stored entries get their pen at first use";

    char name[128] = "door";
    // The first case matches both entries and the name wins; the second has no entry for its name
    // and falls to type 19; the third matches neither and gets the default.
    struct Case {
        const char *name;
        uint32_t type;
        COLORREF colour;
    } cases[] = {{"door", 19, 0x000001}, {"hall", 19, 0x000002}, {"hall", 20, 0xFF0000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(name, 0, sizeof name);
        std::strcpy(name, c.name);
        RuleDisplayConfig out;
        unit()->getRuleNameConfig(name, c.type, out);
        EXPECT_EQ(out.lineColour, c.colour);
        ASSERT_NE(rec.pen(out.pen), nullptr);
        EXPECT_EQ(rec.pen(out.pen)->colour, c.colour);
    }
    RuleDisplayConfig first, second;
    unit()->getRuleNameConfig("door", 0, first);
    unit()->getRuleNameConfig("door", 0, second);
    EXPECT_EQ(first.pen, second.pen) << "the pen is cached in the entry";

    // A change drops the pen; the next lookup makes a new one.
    auto change = byName;
    change.lineColour = 0x000003;
    ASSERT_EQ(send(3, block({change})), 0);
    // A looked-up configuration carries a bare pen handle and not a share in the pen. After the
    // entry changes, first.pen names a deleted pen, so a caller has to look up again instead of
    // keeping an old copy.
    EXPECT_TRUE(rec.pen(first.pen)->deleted);
    RuleDisplayConfig third;
    unit()->getRuleNameConfig("door", 0, third);
    EXPECT_NE(third.pen, first.pen);
    EXPECT_EQ(rec.pen(third.pen)->colour, 0x000003u);
}

TEST_F(GeneralConfig, ObjectLookupOrder)
{
    auto byTrack = objectEntry(2);
    byTrack.classId = 1;
    byTrack.objectId = 77;
    byTrack.lineMask = kLineMaskColour;
    byTrack.lineColour = 0x10;
    auto byKey = objectEntry(1);
    byKey.key16 = 5;
    byKey.lineMask = kLineMaskColour;
    byKey.lineColour = 0x20;
    auto byByte = objectEntry(3);
    byByte.byteKey = 9;
    byByte.lineMask = kLineMaskColour;
    byByte.lineColour = 0x30;
    const char *label = "bus";
    byByte.label = label;
    ASSERT_EQ(send(14, block({byTrack, byKey, byByte})), 0);

    // One more key stops matching with each case: class and object id, then type, then level. With
    // {1, 78, 6, 9} no entry has track 1.78 or key 6, so byte key 9 gives 0x30.
    struct Case {
        uint8_t cls;
        int32_t id;
        uint8_t type, level;
        COLORREF colour;
    } cases[] = {
        {1, 77, 5, 9, 0x10}, {1, 78, 5, 9, 0x20}, {1, 78, 6, 9, 0x30}, {1, 78, 6, 8, 0x00FF00},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.colour);
        ObjectDisplayConfig out;
        unit()->getTrackEx2DisplayConfig(c.cls, c.id, c.type, c.level, out);
        EXPECT_EQ(out.lineColour, c.colour);
        ASSERT_NE(rec.pen(out.pen), nullptr);
        EXPECT_EQ(rec.pen(out.pen)->colour, c.colour);
    }
    ObjectDisplayConfig out;
    unit()->getTrackEx2DisplayConfig(0, 0, 0, 9, out);
    EXPECT_EQ(out.label, "bus") << "the copy carries the text";
}

TEST(GeneralConfigNoDrawer, LookupsWithoutADrawerMakeNoPen)
{
    // The second argument opens the port without a drawer. Lookups still give the colours and
    // blocks are still stored; the pen stays null.
    RecordedPort port(632, false);
    RuleDisplayConfig r;
    port.unit()->getRuleNameConfig("a", 1, r);
    EXPECT_EQ(r.pen, nullptr);
    EXPECT_EQ(r.lineColour, 0xFF0000u);
    auto e = ruleEntry(2);
    e.key = 1;
    auto b = block({e});
    EXPECT_EQ(port.unit()->QELGeneralConfig(3, b.data(), 260), 0);
    EXPECT_EQ(port.unit()->m_ruleDisplayByKey.count(1), 1u);
}

TEST(GeneralConfigClose, ClosingReleasesTheDisplayPens)
{
    RecordedPort port(633);
    auto r = ruleEntry(1);
    std::strcpy(r.ruleName, "a");
    auto o = objectEntry(2);
    auto s = objectEntry(2);
    auto b3 = block({r});
    auto b14 = block({o});
    auto b23 = block({s});
    port.unit()->QELGeneralConfig(3, b3.data(), 260);
    port.unit()->QELGeneralConfig(14, b14.data(), 136);
    port.unit()->QELGeneralConfig(23, b23.data(), 136);
    RuleDisplayConfig rc;
    ObjectDisplayConfig oc;
    // Pens are made by the lookups, so each kind is looked up twice: "a" and the zeros find stored
    // entries, "b" and the nines fall back to the two defaults.
    port.unit()->getRuleNameConfig("a", 0, rc);
    port.unit()->getRuleNameConfig("b", 0, rc);
    port.unit()->getTrackEx2DisplayConfig(0, 0, 0, 0, oc);
    port.unit()->getTrackEx2DisplayConfig(9, 9, 9, 9, oc);
    // The smart-motion table is not reached by those lookups, so its pen is put in by hand. The
    // entry then owns it, and closing must release it like the others.
    port.unit()->m_smartMotionDisplay[0].pen = port.unit()->m_pDrawer->createPen(0, 1, 1);
    port.close();
    EXPECT_EQ(port.rec.livePens(), 0u);
    EXPECT_EQ(port.rec.misuseCount(), 0);
}

} // namespace
