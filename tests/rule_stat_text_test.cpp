// The statistics text of a rule: counts, people numbers, entries and exits,
// car numbers and region proportions, conveyor states and boat counts; the
// host's translation callback and its encodings; where the rule layer puts
// the text.
#include "RecordingDrawer.h"

#include "Common/Encoding.h"
#include "Tessaline.h"
#include "Translate/Translate.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Builds single rules by hand, feeds the unit's statistics lists and members directly, and
// compares what drawRuleStatText returns with the expected text. The fixture keeps one rule at a
// time: make() replaces it, stat() and direct writes supply the numbers, and text() runs the call
// under the rule lock. The returned flag and the text are checked as a pair, because a rule may be
// shown with an empty text or give a text without being shown. Expected labels mostly come from
// translate(), so they follow the loaded table. The last test goes through the public input and
// draw calls instead and searches the recorded drawString calls.
void *const kHandle = reinterpret_cast<void *>(0x5678);

struct CallbackLog {
    std::string reply;   // copied into the buffer (up to 128 bytes, no terminator added)
    std::string lastKey;
    int32_t n = 0;
    int32_t size = 0;
    // Has to start true, because the callback ANDs each byte's check into it; one byte that is not
    // 0 on entry turns it false for good.
    bool zeroed = true;
};

int recordingCallback(const char *key, int32_t n, char *text, int32_t *textSize, void *user)
{
    auto *log = static_cast<CallbackLog *>(user);
    log->lastKey = key;
    log->n = n;
    log->size = *textSize;
    // The buffer is checked before the reply is copied in, since the copy would overwrite the
    // bytes being checked.
    for (int i = 0; i < 128; ++i)
        log->zeroed = log->zeroed && text[i] == 0;
    // A short reply such as "Count" fills 5 bytes and ends at the zeros already in the buffer. A
    // reply of 128 bytes leaves no terminator at all, so the reader has to stop at the buffer
    // size.
    std::memcpy(text, log->reply.data(), log->reply.size() < 128 ? log->reply.size() : 128);
    return 0;
}

struct RuleStatText : ::testing::Test {
    RecordedPort port{9420};
    CQELDataUnit *u = nullptr;
    // Owned by the fixture and not added to the unit's store; null until make() runs.
    std::unique_ptr<QelRuleInfo, void (*)(QelRuleInfo *)> rule{nullptr, freeRuleInfo};

    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
        // With this window size rule coordinates and pixels agree, which lets the last test
        // compare drawn points with the numbers in its JSON.
        port.rec.setWindowSize(8191, 8191);
    }
    // The encoding type is a global that LabelsThroughTheHostCallback changes; without the reset
    // its last value would reach the tests that follow.
    void TearDown() override { s_stringEncodeType = 0; }

    // A rule of the type with region id 0 = id, with the statistics block
    // the store gives it (values -1).
    QelRuleInfo &make(uint32_t type, int32_t id = 3, bool statBlock = true)
    {
        // The previous rule is freed here, so a reference or block pointer taken from an earlier
        // make() must not be used afterwards.
        rule.reset(newRuleInfo());
        rule->nRuleType = type;
        rule->ids[0] = id;
        std::strcpy(rule->sRuleName[0], "R");
        if (statBlock) {
            auto *block = static_cast<QelRuleStatBlock *>(newRuleExt(sizeof(QelRuleStatBlock)));
            // A rule whose slots all hold -1 and that has no matching statistics is shown with an
            // empty text, which is the starting point of the count tests.
            for (int32_t &v : block->values)
                v = -1;
            rule->pExtData = block;
            rule->nExtDataSize = sizeof(QelRuleStatBlock);
        }
        return *rule;
    }
    // drawRuleStatText's result and text.
    std::pair<bool, std::string> text(uint32_t frame = 1)
    {
        std::string t;
        // The tests call drawRuleStatText directly and not through a draw, so the rule lock is
        // taken here.
        AX_Guard hold(u->m_ruleLock);
        bool shown = u->drawRuleStatText(rule.get(), t, frame);
        return {shown, t};
    }
    void stat(uint16_t type, uint16_t id, uint16_t index, uint32_t value)
    {
        // The node goes straight into the unit's list without any filtering, so tests can add
        // indexes and ids that must be ignored. It stays there when make() replaces the rule.
        CQELDataUnit::RuleStatNode node;
        node.ruleType = type;
        node.ruleId = id;
        node.statIndex = index;
        node.value = value;
        u->m_ruleStatList.push_back(node);
    }
    using Shown = std::pair<bool, std::string>;
};

TEST_F(RuleStatText, NothingForNullRulesAndTypesWithoutStatistics)
{
    std::string t;
    EXPECT_FALSE(u->drawRuleStatText(nullptr, t, 1));
    make(3);
    EXPECT_EQ(text(), Shown(false, ""));
    make(16, 3, false);
    EXPECT_EQ(text(), Shown(false, "")) << "a statistics type without its block";
}

TEST_F(RuleStatText, NumberStatShowsTheValuesThatArrived)
{
    make(16);
    EXPECT_EQ(text(), Shown(true, "")) << "no statistics yet";
    // Index 1 gives the Enter piece and index 3 the InsideNumber piece, each closed by two spaces.
    // The two foreign nodes below use the free index 2, so a wrong match on id or type would show
    // as an extra piece.
    stat(16, 3, 1, 5);
    stat(16, 3, 3, 2);
    stat(16, 3, 9, 99);  // index out of 1..8
    stat(16, 4, 2, 77);  // another rule id
    stat(291, 3, 2, 66); // another type
    EXPECT_EQ(text(), Shown(true, translate("com.Enter") + ":5  " + translate("qel.InsideNumber") + ":2  "));
}

TEST_F(RuleStatText, CountTypes)
{
    struct Case {
        uint32_t type;
        const char *key;
    } cases[] = {{291, "com.PeopleNum"}, {526, "com.PeopleNum"}, {817, "qel.Count"}};
    for (const Case &c : cases) {
        u->m_ruleStatList.clear();
        make(c.type);
        EXPECT_EQ(text(), Shown(true, "")) << c.type;
        stat(uint16_t(c.type), 3, 7, 12); // 291 and 526 take any index as the count
        const std::string expected = c.type == 817 ? "" : translate(c.key) + ":12";
        EXPECT_EQ(text(), Shown(true, expected)) << c.type;
        // Slot 2 of the block is the source for 817 only: its text goes from empty to 4, while 291
        // and 526 keep the 12 from the list.
        static_cast<QelRuleStatBlock *>(rule->pExtData)->values[2] = 4;
        EXPECT_EQ(text().second, translate(c.key) + ":" + (c.type == 817 ? "4" : "12")) << c.type;
    }
}

TEST_F(RuleStatText, LabelsThroughTheHostCallback)
{
    CallbackLog log;
    // The callback keeps the address of the log, so the loop below resets the log by assignment
    // and does not create a new one per case.
    DRAW_SetTranslateCallback(port.port(), recordingCallback, &log);
    make(817);
    static_cast<QelRuleStatBlock *>(rule->pExtData)->values[2] = 6;

    struct Case {
        std::string reply;
        int encoding;
        std::string label;
    } cases[] = {
        {"Count", 0, "Count"},
        {"\xCA\xFD\xC1\xBF", 0, "数量"},         // ANSI (GBK) text converted
        {"数量", 1, "数量"},                     // taken as UTF-8
        {std::string(128, 'x'), 1, std::string(128, 'x')}, // a full buffer ends at its 128th byte
    };
    for (const Case &c : cases) {
        log = CallbackLog();
        log.reply = c.reply;
        s_stringEncodeType = c.encoding;
        EXPECT_EQ(text(), Shown(true, c.label + ":6"));
        // The callback is handed the untranslated key; the reply replaces just the label, and the
        // colon and number are added after it.
        EXPECT_EQ(log.lastKey, "qel.Count");
        EXPECT_EQ(log.n, 32);
        EXPECT_EQ(log.size, 128);
        EXPECT_TRUE(log.zeroed);
    }
}

TEST_F(RuleStatText, RegionProportion)
{
    make(819, 7, false);
    EXPECT_EQ(text(), Shown(false, ""));
    for (uint8_t id : {uint8_t(6), uint8_t(7), uint8_t(7)}) {
        auto entry = std::make_unique<QelRegionProportionEntry>();
        std::memset(entry.get(), 0, sizeof *entry);
        entry->nRuleId = id;
        // The list size before the push is added to 40, so the entries for ids 6, 7 and 7 carry
        // 40, 41 and 42. The expected 41 therefore proves that the first match wins over the later
        // one.
        entry->nProportion = uint16_t(40 + u->m_flowStatList.size());
        u->m_flowStatList.push_back(std::move(entry));
    }
    EXPECT_EQ(text(), Shown(true, translate("qel.RegionProportion") + ":41%")) << "the first entry of the id";
}

TEST_F(RuleStatText, CarNumbersOfTheCurrentFrameBehindTheGate)
{
    auto counts = [this](int32_t frame, uint8_t id, uint16_t n) {
        QelVehicleCountEntry e;
        std::memset(&e, 0, sizeof e);
        e.nSize = 16;
        e.nRuleId = id;
        e.nVehicleNum = n;
        u->m_flowStatEntryMap[frame].push_back(e);
    };
    make(644, 2, false);
    EXPECT_EQ(text(10), Shown(false, ""));
    // Drawing frame 10 drops the entry of frame 8 and takes frame 12, the nearest one not older.
    // Within it the 11 belongs to rule id 1 and is passed over for the 120 of id 2; the 150 of
    // frame 15 has to wait.
    counts(8, 2, 80);
    counts(12, 1, 11);
    counts(12, 2, 120);
    counts(15, 2, 150);
    const std::string carNum = translate("com.CarNum") + ":120" + translate("qel.Uint");
    EXPECT_EQ(text(10), Shown(true, carNum)) << "a later frame shows";
    EXPECT_EQ(u->m_flowStatEntryMap.count(8), 0u) << "earlier frames are dropped";

    const uint8_t zero[4] = {};
    // A stored 0 under this key hides the car numbers and a stored 1 brings them back; before any
    // value is stored they are shown.
    u->setKeyValue(0x102001, zero, 4);
    if (u->getKeyValue(0x102001).first) { // the key/value store keeps it
        EXPECT_EQ(text(10), Shown(false, ""));
        const uint8_t one[4] = {1, 0, 0, 0};
        u->setKeyValue(0x102001, one, 4);
        EXPECT_EQ(text(10), Shown(true, carNum));
    }
    make(645, 9, false);
    EXPECT_EQ(text(10), Shown(false, "")) << "no entry for the rule id";
    // Frame 16 lies behind the last entry, 15, so the map is emptied even though rule id 9 never
    // had a count in it.
    EXPECT_EQ(text(16), Shown(false, "")) << "every entry is older";
    EXPECT_TRUE(u->m_flowStatEntryMap.empty());
}

TEST_F(RuleStatText, ConveyorStates)
{
    const std::string flow = translate("qel.FlowStatus") + ":";
    const std::string runoff = translate("qel.RunoffRate") + ":0.25 ";
    const std::string direction = translate("qel.RunoffDirection") + ":";
    // The shown flag follows the flag bits, not the text: 0x8 is shown with nothing to say, while
    // status 1 without a bit yields a text that is not shown. Bits 0x1, 0x2 and 0x4 add the
    // loading, runoff and clog pieces. Status 3 and directions 7 and -1 add no piece.
    struct Case {
        uint32_t flags;
        int32_t status, dir;
        bool shown;
        std::string expected;
    } cases[] = {
        {0, -1, 0, false, ""},
        {0x8, -1, 0, true, ""},
        {0x0, 1, 0, false, flow + translate("qel.Powdery") + " "},
        {0x1, 3, 0, true, translate("qel.LoadingRate") + ":0.50 "},
        {0x2, -1, 1, true, runoff + direction + translate("qel.Front") + " "},
        {0x2, -1, 7, true, runoff},
        {0x2, -1, -1, true, runoff},
        {0x4, 2, 0, true, flow + translate("qel.Block") + " " + translate("qel.ClogRate") + ":1.00 "},
    };
    // All three rates are set for every case, so a piece printed without its bit would be noticed.
    // The values are exact in binary, which keeps rounding out of the two decimals.
    u->m_loadingRate = 0.5f;
    u->m_runoffRate = 0.25f;
    u->m_clogRate = 1.0f;
    for (const Case &c : cases) {
        u->m_conveyorFlags = c.flags;
        u->m_conveyorFlowStatus = c.status;
        u->m_runoffDirection = c.dir;
        make(818, 1, false);
        EXPECT_EQ(text(), Shown(c.shown, c.expected)) << c.flags << " " << c.status << " " << c.dir;
    }
    u->m_conveyorFlags = 0x1;
    make(795, 1, false);
    EXPECT_EQ(text(), Shown(false, "")) << "a belt rule without its sub-type";
    // Type 795 gives the conveyor text once its sub-type says so; the flag bit alone was not
    // enough above.
    rule->nSubType = 798;
    EXPECT_TRUE(text().first);
}

TEST_F(RuleStatText, ConveyorPiecesAreCutToWholeCharacters)
{
    // A label of ten three-byte characters: the 30-byte piece ends inside
    // the tenth, which is dropped whole.
    const std::string before = translate("qel.LoadingRate");
    ASSERT_EQ(setTranslateJson("{\"qel.LoadingRate\": \"装装装装装装装装装装\"}"), 1);
    u->m_conveyorFlags = 0x1;
    make(818, 1, false);
    const std::string shown = text().second;
    // The translation table outlives this test, so the old label is put back before the check. It
    // is pasted into the JSON unescaped, which works as long as it has no quotes or backslashes.
    setTranslateJson(("{\"qel.LoadingRate\": \"" + before + "\"}").c_str());
    // Nine characters make 27 bytes; the colon, the rate and the closing space are lost together
    // with the tenth.
    EXPECT_EQ(shown, "装装装装装装装装装");
}

TEST_F(RuleStatText, BoatCountsOfCrossingRules)
{
    make(2, 0, false);
    EXPECT_EQ(text(), Shown(false, ""));
    CQELDataUnit::AisShipInfo ship;
    // Ships are matched by rule name, not id: "R" is the name make() gives, and renaming the rule
    // below loses the count again.
    std::strcpy(ship.sRuleName, "R");
    ship.nCrossCount = 3;
    u->m_aisShipList.push_back(ship);
    EXPECT_EQ(text(), Shown(true, translate("qel.Count") + ":3"));
    std::strcpy(rule->sRuleName[0], "Other");
    EXPECT_EQ(text(), Shown(false, ""));
}

TEST_F(RuleStatText, DrawnOnRuleRegionZeroClosed)
{
    const std::string doc = "{\"VideoAnalyseRule\": [{\"Name\": \"People\", \"Enable\": true, \"Type\": \"ManNumDetection\","
                            " \"Id\": 5, \"Config\": {\"DetectRegion\": [[100, 100], [500, 100], [500, 400]]}}]}";
    ASSERT_EQ(DRAW_InputJsonData(port.port(), doc.data(), int(doc.size()), 0), 0);
    // The ManNumDetection rule of the JSON is stored as type 526, so the node needs that type and
    // id 5 to reach it.
    stat(526, 5, 1, 17);
    // Calls recorded up to here are dropped, so the search below sees just this draw.
    port.rec.clear();
    ASSERT_EQ(DRAW_DrawByRenderHandle(port.port(), kHandle, 1), 0);
    const std::string expected = translate("com.PeopleNum") + ":17";
    bool found = false;
    for (const auto &c : port.rec.calls("drawString")) {
        if (c.text != expected)
            continue;
        found = true;
        // The region is given with three points and drawn with four, the first one repeated at the
        // end.
        EXPECT_EQ(c.points, (std::vector<std::pair<int, int>>{{100, 100}, {500, 100}, {500, 400}, {100, 100}}));
    }
    // Without this check the loop would pass silently when the text is not drawn at all.
    EXPECT_TRUE(found);
}

} // namespace
