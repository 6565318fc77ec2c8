// JSON documents through DRAW_InputJsonData: classification, bad documents
// of every kind, and rule documents that end up in the rule store.
#include "Tessaline.h"

#include "DataParser/JsonDataParser.h"
#include "LogCapture.h"
#include "qelData.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The fixture, input() and SmallHostStack share this port. The expected log text in
// DocumentsThatDoNotParseLogTheSameLines spells 8108 out, so the two must change together.
const int kPort = 8108;

// The length comes from the string's size, so zero bytes inside a document are passed on too. In
// these tests 0 means the document was taken and -1 that it was refused.
int input(const std::string &text, int frameSeq = 0)
{
    return DRAW_InputJsonData(kPort, text.data(), int(text.size()), frameSeq);
}

// Builds one enabled rule element. The three texts are pasted in without escaping: name and type
// must be valid inside JSON quotes, and config is the member list without its braces. An empty
// config gives an empty Config object.
std::string rule(const std::string &name, const std::string &type, const std::string &config)
{
    return "{\"Name\": \"" + name + "\", \"Enable\": true, \"Type\": \"" + type + "\", \"Config\": {" + config + "}}";
}

// Takes the elements already joined by commas, so a test can also put things between the rules
// that are no rules at all.
std::string rulesDoc(const std::string &rules) { return "{\"VideoAnalyseRule\": [" + rules + "]}"; }

// Two points are enough for a rule to be kept. RuleDocumentBecomesStoredRules checks the 400 of
// the second point, so the values count as well as the shape.
const std::string kLine = "\"DetectLine\": [[100, 200], [300, 400]]";

// Gives each test a freshly opened port. If the ASSERT in SetUp fails, gtest skips the test body
// but still runs TearDown.
class JsonPipeline : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(DRAW_Open(kPort), 1); }
    void TearDown() override { DRAW_Close(kPort); }

    // Holds copies of the checked fields, so a test can look at them after the rule lock is
    // released and the store has moved on.
    struct StoredRule {
        std::string name;
        uint32_t type;
        int32_t alarm;
    };

    // Returns a snapshot in list order, taken under the rule lock. Tests compare positions as well
    // as names, so the order matters.
    std::vector<StoredRule> stored()
    {
        // The unit is declared before the guard so that it is destroyed after it: the lock lives
        // in the unit and must be released while the reference is still held.
        UnitRef unit(kPort);
        AX_Guard hold(unit->m_ruleLock);
        std::vector<StoredRule> out;
        for (const QelRuleInfo *r : unit->m_ruleList)
            out.push_back({std::string(r->sRuleName[0], strnlen(r->sRuleName[0], 128)), r->nRuleType, r->nAlarmCount});
        return out;
    }

    // Runs f on the stored record itself with the rule lock held, so f can change the record,
    // which is how tests set an alarm count. Keep f short and off the store's other calls. A
    // failed ASSERT inside f leaves only f, not the test.
    template <typename F> void withRule(const std::string &name, F f)
    {
        UnitRef unit(kPort);
        AX_Guard hold(unit->m_ruleLock);
        // Stops at the first record of that name. The bound of 128 is needed because a name that
        // fills its field has no terminator.
        for (QelRuleInfo *r : unit->m_ruleList)
            if (std::string(r->sRuleName[0], strnlen(r->sRuleName[0], 128)) == name)
                return f(*r);
        // Without this, a missing rule would skip f and with it all the checks inside, and the
        // test would pass.
        ADD_FAILURE() << "no stored rule " << name;
    }
};

} // namespace

// A good rule is stored first and must be the one left at the end, which shows that a refused
// document neither adds rules nor clears the store.
TEST_F(JsonPipeline, BadDocumentsAreRefused)
{
    // The first text nests from the top level, the second inside the rule list, so the depth limit
    // is met both before and after a known member name.
    std::string deep(100000, '[');
    std::string deepMember = "{\"VideoAnalyseRule\": [" + std::string(5000, '[') + "]}";
    struct Case {
        const char *id;
        std::string text;
        const char *log;
    };
    // A null log means that just the result is checked. Several of these texts are valid JSON but
    // have no member with a known name, and that alone gives -1. In the "member name with zero"
    // case the escape decodes to a zero character, so the name is one character longer than
    // VideoAnalyseRule and must not match as if it ended there.
    const Case cases[] = {
        {"malformed", "{\"VideoAnalyseRule\": [", nullptr},
        {"garbage", "\x01\xff\xfe not json", nullptr},
        {"top-level array", "[{\"VideoAnalyseRule\": []}]", nullptr},
        {"top-level text", "\"VideoAnalyseRule\"", nullptr},
        {"empty object", "{}", nullptr},
        {"unknown member", "{\"Rules\": []}", nullptr},
        {"other case", "{\"videoanalyserule\": []}", nullptr},
        {"member name with zero", std::string("{\"VideoAnalyseRule\\u0000\": []}"), nullptr},
        {"deep", deep, "CQELDataUnit::inputdata throw exception: Exceeded stackLimit in readValue()."},
        {"deep member", deepMember, "CQELDataUnit::inputdata throw exception: Exceeded stackLimit in readValue()."},
    };
    ASSERT_EQ(input(rulesDoc(rule("keep", "CrossLineDetection", kLine))), 0);
    for (const Case &c : cases) {
        LogCapture cap;
        EXPECT_EQ(input(c.text), -1) << c.id;
        if (c.log) {
            EXPECT_TRUE(cap.contains(c.log)) << c.id << "\n" << cap.text();
        }
    }
    // A null buffer is refused even with a length of 10, and a valid pointer is refused with a
    // length of 0.
    EXPECT_EQ(DRAW_InputJsonData(kPort, nullptr, 10, 0), -1);
    EXPECT_EQ(DRAW_InputJsonData(kPort, "{}", 0, 0), -1);
    // Nothing of a refused document reached the store.
    ASSERT_EQ(stored().size(), 1u);
}

namespace {

// The level and message of every line logged since cap started, without the
// time stamp, tag and source position in front of them.
std::vector<std::string> loggedMessages(const LogCapture &cap)
{
    std::vector<std::string> out;
    std::istringstream lines(cap.text());
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string date, time, level, tag, where, message;
        fields >> date >> time >> level >> tag >> where;
        std::getline(fields, message);
        // The five extractions stop right after the source position, so message still starts with
        // the blank that followed it. Level and message therefore join without a separator:
        // "DEBUG" and " DRAW_SetTranslateString" give "DEBUG DRAW_SetTranslateString".
        out.push_back(level + message);
    }
    return out;
}

} // namespace

// What a host sees of a document that does not parse: the result and every
// line logged, jsoncpp's own words for a document nested too deep included.
TEST_F(JsonPipeline, DocumentsThatDoNotParseLogTheSameLines)
{
    const std::string tooDeep = "ERROR CQELDataUnit::inputdata throw exception: Exceeded stackLimit in readValue().";
    struct Case {
        const char *id;
        std::string text;
        bool json; // DRAW_InputJsonData, else DRAW_SetTranslateString
        std::vector<std::string> after; // the lines after the calls' own
    };
    // The length 15 covers the 14 characters written, the zero byte among them, and the literal's
    // terminator; parsing ends at the zero, leaving an unclosed list. With 101 open brackets the
    // input call logs the depth error, while a malformed text adds no line. The override call adds
    // no line in either case.
    const Case cases[] = {
        {"malformed", "{\"VideoAnalyseRule\": [", true, {}},
        {"cut at a zero byte", std::string("{\"Lanes\": [\0]}", 15), true, {}},
        {"garbage", "\x01\xff not json", true, {}},
        {"too deep", std::string(101, '['), true, {tooDeep}},
        {"too deep after a member", "{\"ObjectList\": [], \"x\": " + std::string(120, '[') + "}", true, {tooDeep}},
        {"override malformed", "{\"com.Enter\": ", false, {}},
        {"override too deep", std::string(101, '['), false, {}},
    };
    for (const Case &c : cases) {
        // A new capture for each case keeps the lines of earlier cases out, which the comparison
        // of the whole log below depends on.
        LogCapture cap;
        std::vector<std::string> expected;
        if (c.json) {
            EXPECT_EQ(DRAW_InputJsonData(kPort, c.text.data(), int(c.text.size()), 7), -1) << c.id;
            char line[160];
            // The line has to be built at run time because it holds the buffer's address. The cast
            // is needed since %p takes a void pointer.
            std::snprintf(line, sizeof line,
                          "DEBUG CQELDataUnit inputdata. pBuffer:%p, nBufferLen:%d, nType:0, nFrameSeq:7",
                          static_cast<const void *>(c.text.data()), int(c.text.size()));
            expected = {"DEBUG DRAW_InputJsonData nPort:8108, nFrameSeq:7", line};
        } else {
            // Unlike the input call, this one returns 0 for a text that does not parse, so the log
            // and the result both look like success.
            EXPECT_EQ(DRAW_SetTranslateString(c.text.c_str()), 0) << c.id;
            expected = {"DEBUG DRAW_SetTranslateString"};
        }
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        // Whole vectors are compared, so an extra, missing or reordered line fails the test. The
        // calls' own lines come first and the parser's error after them.
        EXPECT_EQ(loggedMessages(cap), expected) << c.id;
    }
}

TEST_F(JsonPipeline, RuleDocumentsThatParseButHoldNoRules)
{
    struct Case {
        const char *id;
        std::string text;
        const char *log;
    };
    // All three forms are treated alike: the member name is known, so the document counts as a
    // rule document, but there is no list with elements to read.
    const Case cases[] = {
        {"empty list", "{\"VideoAnalyseRule\": []}", "VideoAnalyse Rule is null!"},
        {"list of wrong type", "{\"VideoAnalyseRule\": 5}", "VideoAnalyse Rule is null!"},
        {"null list", "{\"VideoAnalyseRule\": null}", "VideoAnalyse Rule is null!"},
    };
    for (const Case &c : cases) {
        // The rule is stored anew in each round because the round before has emptied the store.
        ASSERT_EQ(input(rulesDoc(rule("alarmed", "CrossLineDetection", kLine))), 0);
        // Puts the rule in alarm by writing to the stored record.
        // NewRulesReplaceAllButRulesInAlarm shows that such a rule outlives a document that does
        // hold rules, so its loss here proves the full clear.
        withRule("alarmed", [](QelRuleInfo &r) { r.nAlarmCount = 5; });
        LogCapture cap;
        // No usable rule list: a full clear, also of rules in alarm; the input succeeds.
        EXPECT_EQ(input(c.text), 0) << c.id;
        EXPECT_TRUE(cap.contains(c.log)) << c.id;
        EXPECT_TRUE(stored().empty()) << c.id;
    }
}

TEST_F(JsonPipeline, RuleDocumentBecomesStoredRules)
{
    // The two modules pair with the first two rules by position: the empty one goes with "Gate
    // line", the one with an exclude region with "Zone". The last rule has an empty Config and
    // must still be stored.
    std::string doc = "{\"VideoAnalyseModule\": [{}, {\"ExcludeRegion\": [[[0, 0], [10, 0], [10, 10]]]}],"
                      " \"VideoAnalyseRule\": [" +
                      rule("Gate line", "CrossLineDetection", kLine + ", \"Direction\": \"LeftToRight\"") + "," +
                      rule("Zone", "CrossRegionDetection",
                           "\"DetectRegion\": [[0, 0], [8191, 0], [8191, 8191]], \"Action\": [\"Cross\"],"
                           " \"Direction\": \"Both\"") +
                      "," + rule("Counter", "NumberStat", kLine) + "," +
                      rule("Level", "NoRulerWaterLevelDetection", "\"HighLevel\": 2.5, \"LevelPoints\": [[1, 2]]") +
                      "," + rule("Abnormal", "VideoAbnormalDetection", "") + "]}";
    LogCapture cap;
    // The frame number 77 is checked again below as nFrameSeq of a stored rule.
    ASSERT_EQ(input(doc, 77), 0);
    EXPECT_TRUE(cap.contains("parserRule count 5")) << cap.text();
    std::vector<StoredRule> rules = stored();
    ASSERT_EQ(rules.size(), 5u);
    const char *names[] = {"Gate line", "Zone", "Counter", "Level", "Abnormal"};
    // Runs parallel to names: CrossLineDetection gives 2, CrossRegionDetection 3, NumberStat 16,
    // NoRulerWaterLevelDetection 821 and VideoAbnormalDetection 19.
    const uint32_t types[] = {2, 3, 16, 821, 19};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rules[i].name, names[i]);
        EXPECT_EQ(rules[i].type, types[i]);
    }
    // "LeftToRight" is stored as direction 0, and the two points of kLine arrive in their given
    // order.
    withRule("Gate line", [](QelRuleInfo &r) {
        EXPECT_EQ(r.nFrameSeq, 77u);
        EXPECT_EQ(r.nLifeCount, 255);
        EXPECT_EQ(r.nDirection, 0);
        EXPECT_EQ(r.nDetectLinePointNum, 2);
        EXPECT_EQ(r.detectLine[1].y, 400);
    });
    // "Cross" becomes action 3 and "Both" direction 2. For this rule type the direction text
    // counts only together with a Cross action, as ActionsAndDirection in the parser tests shows.
    withRule("Zone", [](QelRuleInfo &r) {
        EXPECT_EQ(r.nRuleRegionNum, 1);
        EXPECT_EQ(r.ruleRegions[0].nPointNum, 3);
        EXPECT_EQ(r.actions[0], 3);
        EXPECT_EQ(r.nDirection, 2);
        EXPECT_EQ(r.nExcludeRegionNum, 1); // from module 1
    });
    withRule("Counter", [](QelRuleInfo &r) {
        // The store gives counting rules their statistics block.
        ASSERT_NE(r.pExtData, nullptr);
        // The -1 marks a block set up by the store. A block that the parser makes for alert lines
        // starts with 0 here, as the ExtensionBlocks test checks.
        EXPECT_EQ(static_cast<QelRuleStatBlock *>(r.pExtData)->values[0], -1);
    });
    withRule("Level", [](QelRuleInfo &r) {
        ASSERT_NE(r.pExtData, nullptr);
        EXPECT_FLOAT_EQ(static_cast<QelRuleLevelBlock *>(r.pExtData)->fHighLevel, 2.5f);
    });
    // The rule named no region at all; its type alone gives it one of four points.
    withRule("Abnormal", [](QelRuleInfo &r) { EXPECT_EQ(r.ruleRegions[0].nPointNum, 4); });
}

TEST_F(JsonPipeline, NewRulesReplaceAllButRulesInAlarm)
{
    ASSERT_EQ(input(rulesDoc(rule("a", "CrossLineDetection", kLine) + "," + rule("b", "CrossLineDetection", kLine))),
              0);
    // From here on "a" counts as in alarm, while "b" keeps the count it was stored with.
    withRule("a", [](QelRuleInfo &r) { r.nAlarmCount = 4; });
    ASSERT_EQ(input(rulesDoc(rule("a", "CrossRegionDetection", kLine) + "," + rule("c", "CrossLineDetection", kLine))),
              0);
    std::vector<StoredRule> rules = stored();
    // The second document offers "a" with type 3 and a new "c". "b" is dropped, the old "a" stays
    // with type 2 and keeps out its namesake, and "c" comes after it, which makes two.
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].name, "a");
    EXPECT_EQ(rules[0].type, 2u); // the stored rule in alarm stays as it was
    EXPECT_EQ(rules[1].name, "c");
    // A document that does not parse changes nothing.
    EXPECT_EQ(input("{\"VideoAnalyseRule\": [}"), -1);
    EXPECT_EQ(stored().size(), 2u);
}

TEST_F(JsonPipeline, HostBuffersWithAndWithoutTerminator)
{
    std::string text = rulesDoc(rule("exact", "CrossLineDetection", kLine));
    // Exactly the text's bytes, no terminator after them.
    std::vector<char> exact(text.begin(), text.end());
    EXPECT_EQ(DRAW_InputJsonData(kPort, exact.data(), int(exact.size()), 0), 0);
    EXPECT_EQ(stored().size(), 1u);
    // What follows a zero byte inside the buffer is not read.
    std::string withTail = rulesDoc(rule("tail", "CrossLineDetection", kLine)) + std::string(1, '\0') + "{[garbage";
    // The length covers the zero byte and the broken text behind it, yet the call succeeds: the
    // text ends at the first zero byte or at the length, whichever comes first.
    EXPECT_EQ(DRAW_InputJsonData(kPort, withTail.data(), int(withTail.size()), 0), 0);
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0].name, "tail");
    // A length that cuts the document short leaves malformed JSON.
    EXPECT_EQ(DRAW_InputJsonData(kPort, text.data(), int(text.size()) - 2, 0), -1);
}

TEST_F(JsonPipeline, LargeDocuments)
{
    std::string manyRules;
    for (int i = 0; i < 5000; ++i)
        manyRules += (i ? "," : "") + rule("r" + std::to_string(i), "CrossLineDetection", kLine);
    // The padding is 4 MiB of text under an unknown member, placed before the rules so that it has
    // to be passed to reach them.
    std::string doc = "{\"Padding\": \"" + std::string(4 << 20, 'x') + "\", \"VideoAnalyseRule\": [" + manyRules + "]}";
    EXPECT_EQ(input(doc), 0);
    std::vector<StoredRule> rules = stored();
    // Of the 5000 rules the first 32 are kept in document order, so the last place holds r31.
    ASSERT_EQ(rules.size(), 32u);
    EXPECT_EQ(rules[31].name, "r31");

    // Many elements that fill nothing, then one rule: it takes the first place.
    std::string empty = "{\"Name\": \"e\", \"Enable\": 1, \"Type\": \"x\", \"Config\": {\"AreaID\": 3}}";
    std::string flood;
    // Odd rounds add a bare number, even rounds an object that yields no record. Each piece ends
    // with a comma, so a real rule can follow directly.
    for (int i = 0; i < 20000; ++i)
        flood += (i % 2 ? "1," : empty + ",");
    EXPECT_EQ(input(rulesDoc(flood + rule("last", "CrossLineDetection", kLine))), 0);
    rules = stored();
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].name, "last");
    // The dropped objects carried AreaID 3. A 0 here shows that nothing of them stayed in the
    // place that "last" took.
    withRule("last", [](QelRuleInfo &r) { EXPECT_EQ(r.ids[0], 0); });
}

// The store hands the records of one rule document back for the next one to
// fill: whatever documents came before, a port must store the same bytes as
// a port that gets only the last document. Each document below writes parts
// that the one after it leaves alone.
TEST(JsonPipelineRecords, RecordsFilledAgainHoldNothingOfTheDocumentsBefore)
{
    // Writes n points starting at the given offset: points(2, 4) gives [[4, 5], [5, 7]]. Different
    // offsets give different bytes, so leftovers of another document show up in the comparison.
    auto points = [](int n, int at) {
        std::string out = "[";
        for (int k = 0; k < n; ++k)
            out += (k ? ", [" : "[") + std::to_string(at + k) + ", " + std::to_string(at + 2 * k + 1) + "]";
        return out + "]";
    };
    auto space = [&](const std::string &name, bool region) {
        return "{\"Name\": \"" + name + "\", \"ID\": 9" + (region ? ", \"Region\": " + points(4, 7) : "") + "}";
    };
    const std::string longName(128, 'n'); // fills its field: no terminator
    std::vector<std::string> docs;
    // Everything large: names and regions of parking spaces (the last one
    // without a region), region lists, exclude regions, level blocks.
    std::string full;
    // 32 rules fill all the places a port has, so the later documents land on records that were
    // written before.
    for (int i = 0; i < 32; ++i) {
        // Rule 5 gets "r5" plus 128 letters, 130 in all, which is two more than the field takes.
        const std::string name = "r" + std::to_string(i) + (i == 5 ? longName : "");
        std::string config;
        // Shapes 0 and 2 need their own rule type, so they add the rule themselves and continue
        // with the next i. The others fall through to the shared line after the switch, where
        // shape 4 becomes NumberStat and the odd ones CrossRegionDetection.
        switch (i % 6) {
        case 0:
            config = "\"ParkingGroup\": [{\"ParkingArray\": [" + space("a", true) + ", " + space("b", true) + ", " +
                     space("c", false) + "]}]";
            full += (i ? "," : "") + rule(name, "ParkingStatusChangeDetection", config);
            continue;
        case 1:
            config = "\"DetectRegions\": [" + points(32, 3) + ", " + points(20, 9) + "], \"ExcludeRegion\": [" +
                     points(5, 1) + ", " + points(6, 2) + ", " + points(7, 3) + "], \"Action\": [\"Cross\"]";
            break;
        case 2:
            config = "\"HighLevel\": 3.5, \"VirtualRuler\": " + points(2, 4) + ", \"LevelPoints\": " + points(3, 8);
            full += (i ? "," : "") + rule(name, "NoRulerWaterLevelDetection", config);
            continue;
        case 3:
            config = "\"RegionInfo\": [" + std::string("{\"DetectRegion\": ") + points(30, 5) +
                     "}, {\"DetectRegion\": " + points(31, 6) + "}], \"DetectLine\": " + points(32, 1) +
                     ", \"Direction\": " + points(2, 70) + ", \"AreaID\": 17";
            break;
        case 4:
            config = "\"AlertLineLeft\": " + points(12, 3) + ", \"AlertLineRight\": " + points(9, 4) +
                     ", \"BlinkDetectLineEnable\": false, " + kLine;
            break;
        default:
            config = "\"DetectRegion\": " + points(32, 11) + ", \"Direction\": \"Both\"";
            break;
        }
        full += (i ? "," : "") + rule(name, i % 2 ? "CrossRegionDetection" : "NumberStat", config);
    }
    docs.push_back("{\"VideoAnalyseModule\": [{\"ExcludeRegion\": [" + points(4, 1) + "]}], \"VideoAnalyseRule\": [" +
                   full + "]}");
    // Region lists spread over several records, and a full-frame rule.
    docs.push_back(rulesDoc(
        rule("crowd", "CrowdDistriMap",
             "\"CrowdPixelRatioRegion\": [{\"Name\": \"z0\", \"Region\": " + points(8, 2) +
                 "}, {\"Name\": \"z1\", \"Region\": " + points(9, 3) + "}], \"PeopleStatRegions\": [{\"Name\": \"p0\"}]") +
        "," + rule("frame", "VideoAbnormalDetection", "\"HumanDetectRegion\": " + points(3, 1))));
    // Small rules in the places the large ones held; one element fills
    // nothing and is left.
    docs.push_back(rulesDoc(rule("s0", "CrossLineDetection", kLine) + ", {\"Name\": \"e\", \"Enable\": 1, \"Type\": \"x\"}, " +
                            rule("s1", "CrossRegionDetection", "\"DetectRegion\": " + points(3, 1)) + "," +
                            rule("s2", "NumberStat", kLine)));
    // The large document comes again over the small one. Passing an element of the vector to its
    // own push_back is allowed, even when the vector has to grow.
    docs.push_back(docs[0]);
    // One parking space goes where the large document's first rule had three, so names, ids or
    // regions left in the later slots would show.
    docs.push_back(rulesDoc(rule("p", "ParkingStatusChangeDetection",
                                 "\"ParkingGroup\": [{\"ParkingArray\": [" + space("only", true) + "]}]")));
    docs.push_back("{\"VideoAnalyseRule\": []}");
    docs.push_back(docs[2]);

    // Stored rules with their blocks' bytes in place of the block pointers.
    auto storedBytes = [](int port) {
        UnitRef unit(port);
        AX_Guard hold(unit->m_ruleLock);
        std::vector<std::string> out;
        for (const QelRuleInfo *r : unit->m_ruleList) {
            // Works on a copy so that the stored record keeps its block pointer. The pointer is
            // cleared because the two ports' blocks lie at different addresses even when their
            // contents agree.
            QelRuleInfo copy = *r;
            copy.pExtData = nullptr;
            std::string bytes(reinterpret_cast<const char *>(&copy), sizeof copy);
            if (r->pExtData)
                bytes.append(static_cast<const char *>(r->pExtData), r->nExtDataSize);
            out.push_back(bytes);
        }
        return out;
    };
    // The first port stays open through the whole sequence, the second is opened and closed around
    // each document. Both numbers differ from kPort.
    const int filledAgain = 8110, fresh = 8111;
    ASSERT_EQ(DRAW_Open(filledAgain), 1);
    for (size_t k = 0; k < docs.size(); ++k) {
        SCOPED_TRACE("document " + std::to_string(k));
        ASSERT_EQ(DRAW_Open(fresh), 1);
        // Both ports get the same frame number k, since it is stored in the records and would
        // otherwise make them differ.
        EXPECT_EQ(DRAW_InputJsonData(filledAgain, docs[k].data(), int(docs[k].size()), int(k)), 0);
        EXPECT_EQ(DRAW_InputJsonData(fresh, docs[k].data(), int(docs[k].size()), int(k)), 0);
        const std::vector<std::string> again = storedBytes(filledAgain), once = storedBytes(fresh);
        // Must be an ASSERT: the loop below indexes both lists by the size of the first.
        ASSERT_EQ(again.size(), once.size());
        for (size_t i = 0; i < again.size(); ++i)
            EXPECT_TRUE(again[i] == once[i]) << "rule " << i;
        DRAW_Close(fresh);
    }
    DRAW_Close(filledAgain);
}

// Both calls pass null data with length 0 and still return 0. The flag is logged in decimal, so
// 0x800 shows up as 2048.
TEST(JsonDataCB, LogsAndIgnoresUnknownFlags)
{
    LogCapture cap;
    EXPECT_EQ(JsonDataCB(0x800, nullptr, 0, nullptr), 0);
    EXPECT_EQ(JsonDataCB(0x1, nullptr, 0, nullptr), 0);
    EXPECT_TRUE(cap.contains("JsonDataCB 2048")) << cap.text();
    EXPECT_TRUE(cap.contains("JsonDataCB 1")) << cap.text();
}

TEST(JsonDataType, MembersGiveTheirBits)
{
    uint32_t bits = 0;
    EXPECT_TRUE(getJsonDataType("{\"Lanes\": 1, \"Event\": null, \"Events\": [], \"x\": 2}", &bits));
    // The three known members give one bit each, 0x222 together. A null or an empty list counts as
    // much as a number, and the unknown "x" adds nothing.
    EXPECT_EQ(bits, 0x2u | 0x20u | 0x200u);
    std::string all = "{";
    uint32_t expected = 0;
    // Builds one object with each name of the table. expected is 0 until the first entry's bit is
    // added, so it also tells whether a comma is needed.
    for (const JsonMemberHandler &entry : s_jsonMemberTable) {
        all += std::string(expected ? "," : "") + "\"" + entry.name + "\": {}";
        expected |= entry.bit;
    }
    bits = 0;
    EXPECT_TRUE(getJsonDataType((all + "}").c_str(), &bits));
    EXPECT_EQ(bits, 0x3FFu);
    bits = 0;
    EXPECT_FALSE(getJsonDataType("{\"x\": 1}", &bits));
    EXPECT_FALSE(getJsonDataType(nullptr, &bits));
    EXPECT_EQ(bits, 0u);
}

namespace {

// Filled by the thread and read after pthread_join, so it needs no lock.
struct SmallStackRun {
    int deepResult = 0;
    int rulesResult = 0;
};

void *inputOnSmallStack(void *arg)
{
    auto *run = static_cast<SmallStackRun *>(arg);
    // The text itself lies on the heap, so the small stack is used by the calls and not by the
    // document.
    std::string deep(200000, '[');
    run->deepResult = input(deep);
    // Runs on the same thread after the refusal: a normal rule document must still get through
    // with the stack that is there.
    run->rulesResult = input(rulesDoc(rule("small", "CrossLineDetection", kLine)));
    return nullptr;
}

} // namespace

// Hosts may call from threads with small stacks: a deeply nested document is
// refused before the parser's recursion can run out of a 256 KiB stack.
TEST(JsonPipelineThreads, SmallHostStack)
{
    // This is a plain TEST without the fixture, so it has to open and close the port itself.
    ASSERT_EQ(DRAW_Open(kPort), 1);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    SmallStackRun run;
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, inputOnSmallStack, &run), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(run.deepResult, -1);
    EXPECT_EQ(run.rulesResult, 0);
    DRAW_Close(kPort);
}
