// Binary rule input of both wire forms: what a record becomes, and how
// truncated, oversized, zero-count and lying-count arrays are refused, with
// the clear that runs before any check.
#include "Common/Encoding.h"
#include "LogCapture.h"
#include "Tessaline.h"
#include "WebRuleBuffer.h"
#include "qelData.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Reads the names in list order, so comparing the result checks the order of the rules as well as
// which are there. strnlen stops at QEL_RULE_NAME_LEN, so a name without a terminator is not read
// past its field.
std::vector<std::string> names(const std::list<QelRuleInfo *> &list)
{
    std::vector<std::string> out;
    for (const QelRuleInfo *r : list)
        out.emplace_back(r->sRuleName[0], strnlen(r->sRuleName[0], QEL_RULE_NAME_LEN));
    return out;
}

// Takes the count from the points given and writes only that many entries; the rest of the table
// keeps what the record already held.
void setRegion(QelRegion &region, std::initializer_list<QelPoint> points)
{
    region.nPointNum = static_cast<int32_t>(points.size());
    int i = 0;
    for (const QelPoint &p : points)
        region.points[i++] = p;
}

// Each test runs against one opened port and looks straight into the unit behind it, so what an
// input call stored can be compared field by field.
class RuleInput : public ::testing::Test {
protected:
    static const int kPort = 710;
    void SetUp() override
    {
        ASSERT_EQ(DRAW_Open(kPort), 1);
        // The unit fetched here is kept for the whole test and handed back with release() in
        // TearDown, before the port is closed.
        unit = CQELData::instance()->getUnit(kPort);
        ASSERT_NE(unit, nullptr);
        // With 1, names are taken as UTF-8 unchanged; with 0 they are converted from ANSI. The
        // ASCII names used by most tests would not show the difference.
        s_stringEncodeType = 1;
    }
    void TearDown() override
    {
        // The setting is global and not part of the unit, so it would carry over into later tests
        // if it were left at 1.
        s_stringEncodeType = 0;
        unit->release();
        DRAW_Close(kPort);
    }
    // Hands over a copy made for exactly buffer.len() bytes, so the length passed and the memory
    // behind it agree. The result is 0 for an array that was taken and 1 for one that was refused.
    int input(const WebRuleBuffer &buffer, bool compact)
    {
        auto exact = buffer.copy(static_cast<size_t>(buffer.len()));
        return compact ? DRAW_InputRuleDataEx(kPort, 0, exact.get(), buffer.len())
                       : DRAW_InputRuleData(kPort, 0, exact.get(), buffer.len());
    }
    // The index must be below the size of the list, since nothing here checks it. The pointer is
    // the unit's own rule: the next input call may clear it, so use it before that call or fetch
    // it again.
    const QelRuleInfo *rule(size_t i) const
    {
        auto it = unit->m_ruleList.begin();
        std::advance(it, i);
        return *it;
    }
    CQELDataUnit *unit = nullptr;
};

TEST_F(RuleInput, FullRecordBecomesARule)
{
    // Nearly every field gets a value of its own, so a field copied from the wrong place shows up
    // as a wrong number.
    QelWebRule r = makeWebRule(2, "Line A", 41);
    r.nDirection = 1;
    r.bBlinkOff = 1;
    r.nDetectLinePointNum = 2;
    r.detectLine[0] = {10, 20};
    r.detectLine[1] = {30, 40};
    r.nRuleRegionNum = 2;
    setRegion(r.ruleRegions[0], {{1, 2}, {3, 4}, {5, 6}});
    setRegion(r.ruleRegions[1], {{7, 8}});
    r.nDetectRegionNum = 1;
    setRegion(r.detectRegions[0], {{9, 9}, {8, 8}});
    r.nExcludeRegionNum = 1;
    setRegion(r.excludeRegions[0], {{100, 100}});
    r.directionLine[0] = {11, 12};
    r.directionLine[1] = {13, 14};
    // The second record carries id 5 although its type ignores ids; the check for ids[0] == 0
    // below relies on that.
    WebRuleBuffer buffer(std::vector<QelWebRule>{r, makeWebRule(19, "Whole", 5)});

    LogCapture cap;
    auto exact = buffer.copy(buffer.len());
    // Called directly and not through input(), because this entry point also takes a frame number:
    // the 42 must come back as nFrameSeq.
    ASSERT_EQ(DRAW_InputQELData(kPort, 11, exact.get(), buffer.len(), 42), 0);
    ASSERT_EQ(unit->m_ruleList.size(), 2u);
    const QelRuleInfo *a = rule(0);
    EXPECT_STREQ(a->sRuleName[0], "Line A");
    EXPECT_EQ(a->nRuleType, 2u);
    EXPECT_EQ(a->bEnable, 1u);
    EXPECT_EQ(a->nDirection, 1);
    EXPECT_EQ(a->bBlinkOff, 1);
    EXPECT_EQ(a->ids[0], 41);
    EXPECT_EQ(a->nFrameSeq, 42u);
    EXPECT_EQ(a->nLifeCount, 255);
    EXPECT_EQ(a->nDetectLinePointNum, 2);
    EXPECT_EQ(a->detectLine[1].y, 40);
    EXPECT_EQ(a->nRuleRegionNum, 2);
    EXPECT_EQ(a->ruleRegions[0].nPointNum, 3);
    EXPECT_EQ(a->ruleRegions[0].points[2].x, 5);
    EXPECT_EQ(a->ruleRegions[1].points[0].y, 8);
    EXPECT_EQ(a->nDetectRegionNum, 1);
    EXPECT_EQ(a->detectRegions[0].points[1].x, 8);
    EXPECT_EQ(a->nExcludeRegionNum, 1);
    EXPECT_EQ(a->excludeRegions[0].points[0].x, 100);
    EXPECT_EQ(a->directionLine[1].y, 14);
    EXPECT_TRUE(cap.contains("parserWebRule nRuleType:2, sRuleName:Line A, bEnable:1, nDetectLinePointNum:2, "
                             "nRuleRegionNum:2, nDetectRegionNum:1, nExcludeRegionNum:1\n"));

    // Type 19 takes the full frame and nothing else of the record.
    const QelRuleInfo *whole = rule(1);
    // One region of four points stands for the full frame, with coordinates reaching 8191.
    EXPECT_EQ(whole->nRuleRegionNum, 1);
    EXPECT_EQ(whole->ruleRegions[0].nPointNum, 4);
    EXPECT_EQ(whole->ruleRegions[0].points[2].x, 8191);
    EXPECT_EQ(whole->ruleRegions[0].points[1].y, 8191);
    EXPECT_EQ(whole->nDetectRegionNum, 0);
    EXPECT_EQ(whole->nExcludeRegionNum, 0);
    EXPECT_EQ(whole->ids[0], 0);
    EXPECT_NE(whole->pExtData, nullptr) << "type 19 shows counts";
}

TEST_F(RuleInput, CompactRecordBecomesARule)
{
    // A compact record holds a single rule region and a single detect region with no count of
    // regions, so the count follows from the points: three points in detectRegion give
    // nDetectRegionNum 1, none in ruleRegion give nRuleRegionNum 0.
    QelWebRuleEx r = makeWebRuleEx(3, "Zone", 9);
    setRegion(r.detectRegion, {{1, 1}, {2, 2}, {3, 3}});
    // Only the second of the two exclude regions gets points. Both still count and the filled one
    // stays at index 1, so empty exclude regions are not squeezed out.
    r.nExcludeRegionNum = 2;
    setRegion(r.excludeRegions[1], {{4, 4}});
    QelWebRuleEx withRegion = makeWebRuleEx(3, "Area");
    setRegion(withRegion.ruleRegion, {{5, 6}, {7, 8}});
    WebRuleBuffer buffer(std::vector<QelWebRuleEx>{r, withRegion});

    LogCapture cap;
    ASSERT_EQ(input(buffer, true), 0);
    ASSERT_EQ(unit->m_ruleList.size(), 2u);
    const QelRuleInfo *zone = rule(0);
    EXPECT_EQ(zone->nRuleRegionNum, 0) << "a rule region without points is none";
    EXPECT_EQ(zone->nDetectRegionNum, 1);
    EXPECT_EQ(zone->detectRegions[0].nPointNum, 3);
    EXPECT_EQ(zone->nExcludeRegionNum, 2);
    EXPECT_EQ(zone->excludeRegions[1].points[0].y, 4);
    EXPECT_EQ(zone->ids[0], 9);
    EXPECT_EQ(zone->nFrameSeq, 0u) << "DRAW_InputRuleDataEx passes frame 0";
    EXPECT_EQ(rule(1)->nRuleRegionNum, 1);
    EXPECT_EQ(rule(1)->ruleRegions[0].points[1].x, 7);
    EXPECT_TRUE(cap.contains("parserWebRuleEx nRuleType:3, sRuleName:Area, bEnable:1, nDetectLinePointNum:0, "
                             "nDetectRegionPointNum:2\n"));
}

TEST_F(RuleInput, CountsBeyondTheTablesAreCutToThem)
{
    // A count out of range does not refuse the record. It is brought into the range of its table:
    // 99 line points become 32, 500 rule regions 100, 40 region points 32, 11 exclude regions 10,
    // and -4 detect regions 0.
    QelWebRule r = makeWebRule(2, "big");
    r.nDetectLinePointNum = 99;
    r.nRuleRegionNum = 500;
    r.ruleRegions[0].nPointNum = 40;
    r.nDetectRegionNum = -4;
    r.nExcludeRegionNum = 11;
    QelWebRuleEx e = makeWebRuleEx(2, "bigEx");
    e.ruleRegion.nPointNum = 33;
    // A negative point count means no region at all, whereas the 33 above is cut to 32 and still
    // makes one.
    e.detectRegion.nPointNum = -1;
    e.nExcludeRegionNum = 1000;
    ASSERT_EQ(input(WebRuleBuffer(std::vector<QelWebRule>{r}), false), 0);
    const QelRuleInfo *a = rule(0);
    EXPECT_EQ(a->nDetectLinePointNum, 32);
    EXPECT_EQ(a->nRuleRegionNum, 100);
    EXPECT_EQ(a->ruleRegions[0].nPointNum, 32);
    EXPECT_EQ(a->nDetectRegionNum, 0);
    EXPECT_EQ(a->nExcludeRegionNum, 10);
    ASSERT_EQ(input(WebRuleBuffer(std::vector<QelWebRuleEx>{e}), true), 0);
    // The second input cleared the rule behind a, so the compact rule is now first and a must not
    // be used from here on.
    const QelRuleInfo *b = rule(0);
    EXPECT_EQ(b->ruleRegions[0].nPointNum, 32);
    EXPECT_EQ(b->nRuleRegionNum, 1);
    EXPECT_EQ(b->nDetectRegionNum, 0);
    EXPECT_EQ(b->nExcludeRegionNum, 10);
}

TEST_F(RuleInput, NamesAreCutTo126BytesAndConvertedFromAnsi)
{
    QelWebRule full = makeWebRule(2, std::string(128, 'w')); // fills its field, no terminator
    WebRuleBuffer buffer(std::vector<QelWebRule>{full});
    ASSERT_EQ(input(buffer, false), 0);
    // Building the string from the bare pointer also proves that a terminator follows the 126th
    // byte, although the record had none.
    EXPECT_EQ(std::string(rule(0)->sRuleName[0]), std::string(126, 'w'));

    // The same two characters are sent twice: as four ANSI bytes with the setting at 0, then as
    // UTF-8 with it at 1. Both must be stored as the same UTF-8 name.
    s_stringEncodeType = 0;
    ASSERT_EQ(input(WebRuleBuffer(std::vector<QelWebRule>{makeWebRule(2, "\xCB\xCE\xCC\xE5")}), false), 0);
    EXPECT_EQ(names(unit->m_ruleList), std::vector<std::string>{"宋体"}) << "the earlier rule was cleared";
    s_stringEncodeType = 1;
    ASSERT_EQ(input(WebRuleBuffer(std::vector<QelWebRule>{makeWebRule(2, "宋体")}), false), 0);
    EXPECT_EQ(names(unit->m_ruleList), std::vector<std::string>{"宋体"}) << "UTF-8 taken as given";
}

TEST_F(RuleInput, NamePointOfType803)
{
    // The record has no colour for the name point; it is taken from element slot 1 of the unit, so
    // this must be set before the input.
    unit->m_elementSlots[1].colour = RGB(1, 2, 3);
    // Of the three records only P2 leaves a point: P1 has a negative x, and P3 has a usable point
    // but is not of type 803.
    QelWebRule none = makeWebRule(803, "P1");
    none.namePoint = {-1, 5};
    QelWebRule some = makeWebRule(803, "P2");
    some.namePoint = {100, 200};
    QelWebRule other = makeWebRule(2, "P3");
    other.namePoint = {7, 7};
    ASSERT_EQ(input(WebRuleBuffer(std::vector<QelWebRule>{none, some, other}), false), 0);
    ASSERT_EQ(unit->m_ruleNamePointMap.size(), 1u);
    const DrawExtraPointRecord &p = unit->m_ruleNamePointMap.at("P2");
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 200);
    EXPECT_EQ(p.colour, RGB(1, 2, 3));

    // A duplicate that the store drops still moves the point.
    for (QelRuleInfo *r : unit->m_ruleList)
        r->nAlarmCount = 1; // survive the partial clear
    // All three rules are still stored at this point, so P2 really meets its own name. Had they
    // been cleared, the record would be stored anew and the list would hold one rule instead of
    // three.
    some.namePoint = {300, 400};
    ASSERT_EQ(input(WebRuleBuffer(std::vector<QelWebRule>{some}), false), 0);
    EXPECT_EQ(unit->m_ruleList.size(), 3u);
    EXPECT_EQ(unit->m_ruleNamePointMap.at("P2").x, 300);
}

TEST_F(RuleInput, At1001RulesTheRestIsRefused)
{
    // The names r0 to r1001 all differ, so the one missing rule is due to the limit and not to a
    // dropped duplicate. The call still returns 0.
    std::vector<QelWebRuleEx> records;
    for (int i = 0; i < 1002; ++i)
        records.push_back(makeWebRuleEx(2, "r" + std::to_string(i)));
    ASSERT_EQ(input(WebRuleBuffer(records), true), 0);
    EXPECT_EQ(unit->m_ruleList.size(), 1001u);
}

// The stored rules before each bad array: a lane rule, a rule in alarm and
// an ordinary one. A partial clear leaves the first two.
const std::vector<std::string> kAll = {"lanes", "alarmed", "plain"};
// Order matters here, as the names are compared as a sequence.
const std::vector<std::string> kKept = {"lanes", "alarmed"};

// One way to spoil an array, with the result and the stored names it must lead to. As len 0 stands
// for the whole buffer, an input of length zero cannot be written as a case.
struct BadArray {
    const char *what;
    bool compact;
    std::function<void(WebRuleBuffer &)> spoil; // applied to a buffer of two good records
    size_t len;                                  // handed length; 0: the whole buffer
    int expected;
    const char *log;                             // a line that must be logged, or null
    // Names in list order. Good records ahead of the bad one stay stored even though the call
    // returns 1.
    std::vector<std::string> after;
};

// The expected lists show the order of work: the count is read, the clear runs, the address is
// checked, then the records are taken one by one until one fails. Moving a check across the clear
// changes which old rules survive.
TEST_F(RuleInput, BadArraysAreRefusedAfterTheClear)
{
    // The offset just behind the second record, which is the length of two whole records with
    // their header; one less cuts the last byte of the second.
    const size_t full2 = WebRuleBuffer::recordAt<QelWebRule>(2);
    const size_t compact2 = WebRuleBuffer::recordAt<QelWebRuleEx>(2);
    // The offset of the second record, whose size field comes first, so put32 there changes that
    // size alone. The first record's size is at 16, right behind the header.
    auto size1 = [](bool compact) {
        return compact ? WebRuleBuffer::recordAt<QelWebRuleEx>(1) : WebRuleBuffer::recordAt<QelWebRule>(1);
    };
    auto none = [](WebRuleBuffer &) {};
    const std::vector<std::string> keptAndBoth = {"lanes", "alarmed", "new0", "new1"};
    const std::vector<std::string> keptAndFirst = {"lanes", "alarmed", "new0"};
    // The header has its count in bytes 4 to 7 and its address in bytes 8 to 15. Length 6 ends
    // inside the count, so nothing is cleared; length 12 ends inside the address, when the partial
    // clear has already run. Count 0 clears everything, even when the missing address then gives
    // 1, while any other count, -3 included, clears partly. A count of 3 over two records stores
    // both before failing, and a size of 34917 passes the floor of 34916 but is still refused.
    const std::vector<BadArray> cases = {
        {"good array", false, none, 0, 0, "parserWebRule pArray:", keptAndBoth},
        {"header without its count", false, none, 6, 1, nullptr, kAll},
        {"header without its address", false, none, 12, 1, "clearRule not all\n", kKept},
        {"count 0", false, [](WebRuleBuffer &b) { b.setCount(0); }, 0, 0, "clearRule all\n", {}},
        {"count 0, no address", false, [](WebRuleBuffer &b) { b.setCount(0); b.setFirst(nullptr); }, 0, 1,
         "clearRule all\n", {}},
        {"no address", false, [](WebRuleBuffer &b) { b.setFirst(nullptr); }, 0, 1, "clearRule not all\n", kKept},
        {"negative count", false, [](WebRuleBuffer &b) { b.setCount(-3); }, 0, 0, "nRuleCnt:-3\n", kKept},
        {"count beyond the buffer", false, [](WebRuleBuffer &b) { b.setCount(3); }, 0, 1, nullptr, keptAndBoth},
        {"huge count", false, [](WebRuleBuffer &b) { b.setCount(0x7FFFFFFF); }, 0, 1, nullptr, keptAndBoth},
        {"second record cut", false, none, full2 - 1, 1, nullptr, keptAndFirst},
        {"first record cut", false, none, 16 + 20000, 1, nullptr, kKept},
        {"second size 100", false, [&](WebRuleBuffer &b) { b.put32(size1(false), 100); }, 0, 1, nullptr,
         keptAndFirst},
        {"size at the floor", false, [](WebRuleBuffer &b) { b.put32(16, 34916); }, 0, 1, nullptr, kKept},
        {"size short of the fields read", false, [](WebRuleBuffer &b) { b.put32(16, 34917); }, 0, 1, nullptr, kKept},
        {"size 2^31", false, [](WebRuleBuffer &b) { b.put32(16, 0x80000000u); }, 0, 1, nullptr, kKept},
        {"size beyond the buffer", false, [&](WebRuleBuffer &b) { b.put32(size1(false), 40000); }, 0, 1, nullptr,
         keptAndFirst},
        {"address at the last byte", false, [&](WebRuleBuffer &b) { b.setFirstAt(full2 - 1); }, 0, 1, nullptr,
         kKept},
        {"oversized buffer", false, [](WebRuleBuffer &b) {
             // Bytes behind the last record do no harm to the result: both records are stored and
             // the call returns 0.
             b.bytes().resize(b.bytes().size() + 999);
             // Growing the buffer may move its bytes, so the address in the header has to be set
             // again.
             b.setFirstAt(16);
         }, 0, 0,
         nullptr, keptAndBoth},
        {"compact: good array", true, none, 0, 0, "parserWebRuleEx pArray:", keptAndBoth},
        {"compact: count 0", true, [](WebRuleBuffer &b) { b.setCount(0); }, 0, 0, "clearRule all\n", {}},
        {"compact: count beyond the buffer", true, [](WebRuleBuffer &b) { b.setCount(5); }, 0, 1, nullptr,
         keptAndBoth},
        {"compact: second record cut", true, none, compact2 - 1, 1, nullptr, keptAndFirst},
        {"compact: size at the floor", true, [](WebRuleBuffer &b) { b.put32(16, 4228); }, 0, 1, nullptr, kKept},
        {"compact: size short of the fields read", true, [](WebRuleBuffer &b) { b.put32(16, 4256); }, 0, 1,
         nullptr, kKept},
    };
    for (const BadArray &c : cases) {
        SCOPED_TRACE(c.what);
        // The full clear also removes the lane rule and the one in alarm, which would otherwise
        // remain from the case before.
        unit->clearRule(true);
        for (const std::string &name : kAll) {
            QelRuleInfo *r = newRuleInfo();
            std::strcpy(r->sRuleName[0], name.c_str());
            r->bEnable = 1;
            // The lane type here and the alarm count below are what carry two of the three rules
            // through a partial clear; "plain" has neither.
            r->nRuleType = name == "lanes" ? QEL_RULE_TYPE_LANE_SET : 2;
            r->nAlarmCount = name == "alarmed" ? 5 : 0;
            unit->addRule(r);
        }
        WebRuleBuffer buffer = c.compact
                                   ? WebRuleBuffer(std::vector<QelWebRuleEx>{makeWebRuleEx(2, "new0"),
                                                                             makeWebRuleEx(2, "new1")})
                                   : WebRuleBuffer(std::vector<QelWebRule>{makeWebRule(2, "new0"),
                                                                           makeWebRule(2, "new1")});
        c.spoil(buffer);
        // Taken after spoil has run, because a case may change the size of the buffer.
        const size_t len = c.len ? c.len : static_cast<size_t>(buffer.len());
        auto exact = buffer.copy(len);
        // Capturing starts only now, so a line logged by the full clear of the setup cannot pass
        // for one from the call under test.
        LogCapture cap;
        const int result = c.compact ? DRAW_InputRuleDataEx(kPort, 0, exact.get(), static_cast<int>(len))
                                     : DRAW_InputRuleData(kPort, 0, exact.get(), static_cast<int>(len));
        EXPECT_EQ(result, c.expected);
        if (c.log) {
            EXPECT_TRUE(cap.contains(c.log)) << cap.text();
        }
        EXPECT_EQ(names(unit->m_ruleList), c.after);
    }
}

// Records in the host's own memory, apart from the header: the count and
// the size fields are all there is, as hosts build them.
TEST_F(RuleInput, RecordsApartFromTheHeader)
{
    // These must outlive both calls, as the header holds only their address.
    std::vector<QelWebRule> records = {makeWebRule(2, "a"), makeWebRule(2, "b")};
    QelWebRuleArray header = {0, 2, records.data()};
    // The length covers the header alone, yet both records are taken: records outside the handed
    // buffer are not measured against it.
    ASSERT_EQ(DRAW_InputRuleData(kPort, 0, &header, sizeof header), 0);
    EXPECT_EQ(names(unit->m_ruleList), (std::vector<std::string>{"a", "b"}));
    // With the records outside the buffer, the size field is what stops the second one. The first
    // is stored before that, so "a" remains although the call returns 1.
    records[1].nStructSize = 100;
    ASSERT_EQ(DRAW_InputRuleData(kPort, 0, &header, sizeof header), 1);
    EXPECT_EQ(names(unit->m_ruleList), std::vector<std::string>{"a"});
}

} // namespace
