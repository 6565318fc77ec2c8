// The rule store: who gets in, same-name handling, the 1001/100 limits,
// statistics blocks, partial and full clears, ageing and refresh stamps.
#include "LogCapture.h"
#include "WebRuleBuffer.h"
#include "Tessaline.h"
#include "qelData.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Checks the unit's two rule lists: addRule and addExtRule fill them, clearRule, DRAW_Reset,
// DRAW_Clean and DRAW_Idle empty them, and DRAW_Refresh stamps the rules. makeRule builds an
// enabled rule by default, since the store refuses disabled ones, and copies up to 128 name bytes
// without adding a terminator. The add calls take the rule over, so a test may go on using its
// pointer just when that rule was the one stored. The fixture opens a fresh port for each test;
// the thread test uses a port of its own.
QelRuleInfo *makeRule(const std::string &name, uint32_t type = 1, uint32_t enable = 1)
{
    QelRuleInfo *r = newRuleInfo();
    std::memcpy(r->sRuleName[0], name.data(), std::min<size_t>(name.size(), QEL_RULE_NAME_LEN));
    r->nRuleType = type;
    r->bEnable = enable;
    return r;
}

std::vector<std::string> names(const std::list<QelRuleInfo *> &list)
{
    std::vector<std::string> out;
    // A name of 128 bytes has no terminator inside its field, so the length is bounded by strnlen.
    for (const QelRuleInfo *r : list)
        out.emplace_back(r->sRuleName[0], strnlen(r->sRuleName[0], QEL_RULE_NAME_LEN));
    return out;
}

class RuleStore : public ::testing::Test {
protected:
    static const int kPort = 700;
    void SetUp() override
    {
        ASSERT_EQ(DRAW_Open(kPort), 1);
        // The unit from getUnit is held for the whole test and handed back with release() in
        // TearDown, before the port is closed.
        unit = CQELData::instance()->getUnit(kPort);
        ASSERT_NE(unit, nullptr);
    }
    void TearDown() override
    {
        unit->release();
        DRAW_Close(kPort); // frees what is still stored (leak-checked under ASan)
    }
    CQELDataUnit *unit = nullptr;
};

TEST_F(RuleStore, SameNameKeepsTheStoredRule)
{
    QelRuleInfo *first = makeRule("gate");
    first->nRuleRegionNum = 1;
    first->ruleRegions[0].nPointNum = 3;
    unit->addRule(first);
    // Set after the rule is stored, so the check at the end shows that a second rule of the same
    // name does not reset the count.
    first->nAlarmCount = 7;

    // Differs from the first in type and region number, so a partial overwrite would show in one
    // of the checks.
    QelRuleInfo *second = makeRule("gate", 2);
    second->nRuleRegionNum = 0;
    unit->addRule(second); // freed by the store

    ASSERT_EQ(unit->m_ruleList.size(), 1u);
    const QelRuleInfo *kept = unit->m_ruleList.front();
    EXPECT_EQ(kept, first);
    EXPECT_EQ(kept->nRuleType, 1u);
    EXPECT_EQ(kept->nRuleRegionNum, 1);
    EXPECT_EQ(kept->nAlarmCount, 7);
    EXPECT_EQ(kept->nLifeCount, 255);
}

TEST_F(RuleStore, NamesAreComparedOverAll128Bytes)
{
    const std::string full(128, 'n');
    unit->addRule(makeRule(full));
    // Differs from the first name in the 128th byte alone. A comparison that stopped at 127 bytes
    // would take both for the same rule and leave 1 in the list, not 2.
    unit->addRule(makeRule(full.substr(0, 127) + "m"));
    unit->addRule(makeRule(full));
    EXPECT_EQ(unit->m_ruleList.size(), 2u);
}

TEST_F(RuleStore, DisabledRulesAreNotStored)
{
    unit->addRule(makeRule("off", 1, 0));
    unit->addExtRule(makeRule("off", 1, 0));
    EXPECT_TRUE(unit->m_ruleList.empty());
    EXPECT_TRUE(unit->m_extRuleList.empty());
}

TEST_F(RuleStore, LimitsOf1001RulesAnd100ExtraRules)
{
    // The names run from r0 to r1001. The store takes 1001 of them and turns the newcomer away
    // without pushing out an old rule, so the last one stored is r1000; likewise x99 is the last
    // of x0 to x100.
    for (int i = 0; i < 1002; ++i)
        unit->addRule(makeRule("r" + std::to_string(i)));
    for (int i = 0; i < 101; ++i)
        unit->addExtRule(makeRule("x" + std::to_string(i)));
    ASSERT_EQ(unit->m_ruleList.size(), 1001u);
    EXPECT_EQ(names(unit->m_ruleList).back(), "r1000");
    ASSERT_EQ(unit->m_extRuleList.size(), 100u);
    EXPECT_EQ(names(unit->m_extRuleList).back(), "x99");
}

TEST_F(RuleStore, StatisticsTypesGetABlockOfNoValues)
{
    // Each type gets its own name, as rules of one name would be merged into the first.
    for (uint32_t type : {13u, 14u, 16u, 19u, 264u, 289u, 291u, 296u, 302u, 526u, 817u})
        unit->addRule(makeRule("s" + std::to_string(type), type));
    unit->addRule(makeRule("plain", 1));
    QelRuleInfo *withBlock = makeRule("own", 289);
    withBlock->pExtData = newRuleExt(sizeof(QelRuleStatBlock));
    // The key marks the block, so the end of the test can tell that its content survived and not
    // just its address.
    std::strcpy(static_cast<QelRuleStatBlock *>(withBlock->pExtData)->sTrackKey, "1.5");
    void *const ownBlock = withBlock->pExtData;
    unit->addRule(withBlock);

    for (const QelRuleInfo *r : unit->m_ruleList) {
        if (r->nRuleType == 1) {
            EXPECT_EQ(r->pExtData, nullptr);
            continue;
        }
        ASSERT_NE(r->pExtData, nullptr) << r->nRuleType;
        EXPECT_EQ(r->nExtDataSize, sizeof(QelRuleStatBlock));
        // The rule that came with its own block passes through here too: its values must read -1
        // and its size must be set, although the test did neither.
        const auto *stat = static_cast<const QelRuleStatBlock *>(r->pExtData);
        for (int32_t v : stat->values)
            EXPECT_EQ(v, -1);
    }
    const QelRuleInfo *own = unit->m_ruleList.back();
    EXPECT_EQ(own->pExtData, ownBlock) << "a rule keeps the block it came with";
    EXPECT_STREQ(static_cast<const QelRuleStatBlock *>(own->pExtData)->sTrackKey, "1.5");
}

TEST_F(RuleStore, ExtraRuleWithAKnownNameIsOverwrittenInPlace)
{
    QelRuleInfo *first = makeRule("flow", 281);
    first->pExtData = newRuleExt(64);
    unit->addExtRule(first);
    // Running state is given to the stored rule after the add. The second rule brings other
    // numbers, so the checks can tell which side each field comes from.
    first->nAlarmCount = 4;
    first->nFrameSeq = 90;
    first->nLifeCount = 12;

    QelRuleInfo *second = makeRule("flow", 282);
    second->nAlarmCount = 1;
    second->nFrameSeq = 3;
    second->nRuleRegionNum = 2;
    second->pExtData = newRuleExt(32);
    void *const newBlock = second->pExtData;
    // The stored object stays and takes over type, regions and block from the new rule. Alarm
    // count 4 and frame 90 are kept against the 1 and 3 offered, and the life count goes from 12
    // back to 255.
    unit->addExtRule(second);

    ASSERT_EQ(unit->m_extRuleList.size(), 1u);
    const QelRuleInfo *stored = unit->m_extRuleList.front();
    EXPECT_EQ(stored, first);
    EXPECT_EQ(stored->nRuleType, 282u);
    EXPECT_EQ(stored->nRuleRegionNum, 2);
    EXPECT_EQ(stored->nAlarmCount, 4);
    EXPECT_EQ(stored->nFrameSeq, 90u);
    EXPECT_EQ(stored->nLifeCount, 255);
    EXPECT_EQ(stored->pExtData, newBlock) << "the old block is freed, the new one taken";
}

TEST_F(RuleStore, PartialClearKeepsLaneRulesAndRulesInAlarm)
{
    unit->addRule(makeRule("lanes", QEL_RULE_TYPE_LANE_SET));
    unit->addRule(makeRule("alarmed"));
    unit->addRule(makeRule("quiet", 289)); // with a statistics block
    unit->addRule(makeRule(std::string(128, 'q')));
    // The count is set on the stored rule, because a count above 0 is what spares it in a partial
    // clear.
    for (QelRuleInfo *r : unit->m_ruleList)
        if (std::strcmp(r->sRuleName[0], "alarmed") == 0)
            r->nAlarmCount = 3;

    LogCapture cap;
    unit->clearRule(false);
    EXPECT_EQ(names(unit->m_ruleList), (std::vector<std::string>{"lanes", "alarmed"}));
    EXPECT_TRUE(cap.contains("clearRule start\n"));
    EXPECT_TRUE(cap.contains("clearRule not all\n"));
    EXPECT_TRUE(cap.contains("clearRule not delete alarmed\n"));
    EXPECT_TRUE(cap.contains("clearRule delete1 quiet\n"));
    EXPECT_TRUE(cap.contains("clearRule delete1 " + std::string(128, 'q') + "\n"))
        << "a full-width name is logged within its 128 bytes";
    // Of the two rules removed, "quiet" alone has a statistics block, hence one message.
    EXPECT_EQ(cap.count("clearRule ExtData\n"), 1u);

    LogCapture all;
    // A full clear also takes the lane rule and the rule in alarm that the partial one left.
    unit->clearRule(true);
    EXPECT_TRUE(unit->m_ruleList.empty());
    EXPECT_TRUE(all.contains("clearRule all\n"));
}

TEST_F(RuleStore, ResetThreeAndCleanEmptyBothLists)
{
    // The unary plus turns each lambda into a plain function pointer; two lambdas have different
    // types and could not share one initializer list otherwise.
    for (auto clear : {+[](int port) { EXPECT_EQ(DRAW_Reset(port, 3), 1); }, +[](int port) { DRAW_Clean(port); }}) {
        unit->addRule(makeRule("r"));
        unit->addExtRule(makeRule("x"));
        clear(kPort);
        EXPECT_TRUE(unit->m_ruleList.empty());
        EXPECT_TRUE(unit->m_extRuleList.empty());
    }
    unit->addRule(makeRule("r"));
    EXPECT_EQ(DRAW_Reset(kPort, 2), 1);
    EXPECT_EQ(unit->m_ruleList.size(), 1u) << "other reset types leave the rules";
}

TEST_F(RuleStore, IdleKeepsARuleFor255CallsAndRemovesItAtThe256th)
{
    unit->addRule(makeRule("aging"));
    unit->addExtRule(makeRule("extra"));
    // The life count starts at 255 and drops by one per call, so after 255 calls it is 0 and the
    // rule is still stored. The next call finds 0 and removes it.
    for (int i = 0; i < 255; ++i)
        DRAW_Idle(kPort);
    ASSERT_EQ(unit->m_ruleList.size(), 1u);
    EXPECT_EQ(unit->m_ruleList.front()->nLifeCount, 0);
    LogCapture cap;
    DRAW_Idle(kPort);
    EXPECT_TRUE(unit->m_ruleList.empty());
    EXPECT_TRUE(cap.contains("CQELDataUnit::Idle\n"));
    ASSERT_EQ(unit->m_extRuleList.size(), 1u) << "extra rules do not age";
    EXPECT_EQ(unit->m_extRuleList.front()->nLifeCount, 255);
}

TEST_F(RuleStore, RefreshStampsStoredRulesOnly)
{
    unit->addRule(makeRule("a"));
    unit->addRule(makeRule("b"));
    unit->addExtRule(makeRule("x"));
    EXPECT_EQ(DRAW_Refresh(kPort, 100), 0);
    for (const QelRuleInfo *r : unit->m_ruleList)
        EXPECT_EQ(r->nFrameSeq, 100u);
    // Extra rules keep the stamp 0 they were created with, whatever frame is refreshed.
    EXPECT_EQ(unit->m_extRuleList.front()->nFrameSeq, 0u);
    DRAW_Refresh(kPort, -1);
    EXPECT_EQ(unit->m_ruleList.front()->nFrameSeq, 0xFFFFFFFFu) << "frames are unsigned";
}

// Inputs, ageing and stamps from three host threads: every store operation
// holds the rule lock, so the store stays whole (run under ThreadSanitizer).
TEST_F(RuleStore, FullClearDropsThePendingAlarmOfAStatisticsRule)
{
    QelRuleInfo *counted = makeRule("counted", 289);
    // The test supplies the block itself, since the track key in it is what links the rule to its
    // mark in the alarm map.
    counted->pExtData = newRuleExt(sizeof(QelRuleStatBlock));
    std::strcpy(static_cast<QelRuleStatBlock *>(counted->pExtData)->sTrackKey, "3.77");
    unit->addRule(counted);
    {
        // The braces give the track lock back before clearRule runs, which itself has to change
        // this map.
        AX_Guard hold(unit->m_trackLock);
        unit->m_trackAlarmMap["3.77"] = 4;
        unit->m_trackAlarmMap["3.78"] = 2; // another object's mark stays
    }
    LogCapture cap;
    unit->clearRule(true);
    EXPECT_TRUE(cap.contains("clearRule all 2\n"));
    AX_Guard hold(unit->m_trackLock);
    EXPECT_EQ(unit->m_trackAlarmMap.count("3.77"), 0u);
    EXPECT_EQ(unit->m_trackAlarmMap.count("3.78"), 1u);
}

TEST(RuleStoreThreads, InputIdleAndRefreshAtOnce)
{
    const int port = 701;
    ASSERT_EQ(DRAW_Open(port), 1);
    // Declared ahead of the threads and joined before it goes, so the input thread can read it
    // throughout.
    WebRuleBuffer buffer(std::vector<QelWebRuleEx>{makeWebRuleEx(2, "a"), makeWebRuleEx(289, "b")});
    std::thread input([&] {
        for (int i = 0; i < 200; ++i)
            EXPECT_EQ(DRAW_InputRuleDataEx(port, 0, buffer.data(), buffer.len()), 0);
    });
    std::thread idle([&] {
        // 200 calls stay below the 256 that would age a rule out, so ageing runs here without
        // emptying the store.
        for (int i = 0; i < 200; ++i)
            DRAW_Idle(port);
    });
    std::thread refresh([&] {
        for (int i = 0; i < 200; ++i)
            DRAW_Refresh(port, i);
    });
    input.join();
    idle.join();
    refresh.join();
    CQELDataUnit *unit = CQELData::instance()->getUnit(port);
    ASSERT_NE(unit, nullptr);
    {
        AX_Guard hold(unit->m_ruleLock);
        // The same two names arrive 200 times; a third entry would mean that two inputs had
        // slipped past the name check.
        EXPECT_LE(unit->m_ruleList.size(), 2u);
    }
    unit->release();
    EXPECT_EQ(DRAW_Close(port), 0);
}

} // namespace
