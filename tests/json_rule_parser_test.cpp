// "VideoAnalyseRule" documents into rule records: headers, region lists,
// ordinary Config keys, module defaults, limits and extension blocks.
#include "DataParser/VideoAnalyseRuleParser.h"

#include "DataParser/NameCodeTables.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// One parsed document: the list and the parser's result; frees the blocks
// that the records own.
struct Parsed {
    // calloc zeroes the whole list, so places that no rule takes read as zero and their block
    // pointers are null.
    explicit Parsed(const std::string &text) : list(static_cast<QelRuleList *>(std::calloc(1, sizeof(QelRuleList))))
    {
        result = ParserVideoAnalyseRule(text.c_str(), list);
    }
    ~Parsed()
    {
        // Walks all the places and not just count of them, so a block is released wherever it
        // hangs.
        for (QelRuleInfo &r : list->rules)
            freeRuleExt(r.pExtData);
        std::free(list);
    }
    // The destructor frees the list, so a copy would free it a second time.
    Parsed(const Parsed &) = delete;
    Parsed &operator=(const Parsed &) = delete;

    // Not checked against count, so a test can also look at the places behind the last record.
    const QelRuleInfo &operator[](int i) const { return list->rules[i]; }
    uint32_t count() const { return list->count; }

    QelRuleList *list;
    int32_t result;
};

std::string doc(const std::string &rules) { return "{\"VideoAnalyseRule\": [" + rules + "]}"; }

// A rule with the given type and Config members (a JSON object body).
std::string rule(const std::string &name, const std::string &type, const std::string &config,
                 const std::string &extra = "")
{
    // extra goes between Type and Config and must bring its own leading comma, such as ",\"Id\":
    // 5". Nothing is escaped.
    return "{\"Name\": \"" + name + "\", \"Enable\": true, \"Type\": \"" + type + "\"" + extra + ", \"Config\": {" +
           config + "}}";
}

// Point i is (base + i, base + 2 * i): points(3, 100) gives [[100,100],[101,102],[102,104]]. The
// first x is the base, which tells later which list a record was filled from.
std::string points(int n, int base = 0)
{
    std::string s = "[";
    for (int i = 0; i < n; ++i)
        s += (i ? ",[" : "[") + std::to_string(base + i) + "," + std::to_string(base + 2 * i) + "]";
    return s + "]";
}

// Joins n copies with commas and without one at the end, so the result fits straight into a JSON
// list.
std::string repeat(const std::string &item, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i ? "," : "") + item;
    return s;
}

// Bounded by 128 because a name of that length or more fills its field without a terminator.
std::string name0(const QelRuleInfo &r) { return std::string(r.sRuleName[0], strnlen(r.sRuleName[0], 128)); }

const std::string kLine = "\"DetectLine\": [[1,2],[3,4]]";

} // namespace

TEST(JsonRuleParser, DocumentLevelResults)
{
    struct Case {
        const char *text;
        int32_t result;
        const char *log;
    };
    // The three results differ: -1 when the text does not parse, 0 when it parses but holds no
    // list with elements, and 1 when there is a list, even if none of its elements gives a record.
    // A list that is an object counts as no list.
    const Case cases[] = {
        {"{\"VideoAnalyseRule\": [", -1, "rule json parse failed!"},
        {"", -1, "rule json parse failed!"},
        {"{}", 0, "VideoAnalyse Rule is null!"},
        {"{\"VideoAnalyseRule\": []}", 0, "VideoAnalyse Rule is null!"},
        {"{\"VideoAnalyseRule\": {\"Name\": \"a\"}}", 0, "VideoAnalyse Rule is null!"},
        {"{\"VideoAnalyseRule\": null}", 0, "VideoAnalyse Rule is null!"},
        {"[1, 2]", 0, "VideoAnalyse Rule is null!"},
        {"{\"VideoAnalyseRule\": [1, \"x\", null]}", 1, nullptr},
    };
    for (const Case &c : cases) {
        LogCapture cap;
        Parsed p(c.text);
        EXPECT_EQ(p.result, c.result) << c.text;
        EXPECT_EQ(p.count(), 0u) << c.text;
        if (c.log) {
            EXPECT_TRUE(cap.contains(c.log)) << c.text << "\n" << cap.text();
        }
    }
    // Null arguments give -1 as well, the same result as a text that does not parse.
    EXPECT_EQ(ParserVideoAnalyseRule(nullptr, nullptr), -1);
}

TEST(JsonRuleParser, HeaderFields)
{
    std::string longName(200, 'n');
    // The six elements vary one header field each: an integer id, a real id with an unknown type,
    // a text as Enable, a 0 as Enable, a false, and a name of 200 letters with an AreaID. All have
    // a line, so none is dropped for lack of geometry.
    Parsed p(doc(repeat(rule("a", "CrossLineDetection", kLine, ",\"Id\": 5"), 1) + "," +
                 rule("b", "NoSuchDetection", kLine, ",\"Id\": 3.0") + "," +
                 "{\"Name\": \"c\", \"Enable\": \"false\", \"Type\": 2, \"Config\": {" + kLine + "}}," +
                 "{\"Name\": \"d\", \"Enable\": 0, \"Type\": \"CrossLineDetection\", \"Config\": {" + kLine + "}}," +
                 "{\"Name\": \"e\", \"Enable\": false, \"Type\": \"CrossLineDetection\", \"Config\": {" + kLine +
                 "}}," + rule(longName, "TrafficU-Turn", kLine + ", \"AreaID\": 9", ",\"Id\": 4")));
    ASSERT_EQ(p.count(), 6u);
    EXPECT_EQ(name0(p[0]), "a");
    EXPECT_EQ(p[0].nRuleType, 2u);
    EXPECT_EQ(p[0].ids[0], 5);
    EXPECT_EQ(p[0].bEnable, 1u);
    EXPECT_EQ(p[0].nSelfSize, sizeof(QelRuleInfo));
    // Without a Direction key the field is -1 and not 0, because 0 is a valid direction.
    EXPECT_EQ(p[0].nDirection, -1);
    // A type text that is not known still takes a place. SkippedAndEmptyRulesTakeNoPlace shows
    // that a rule without any Type member does not.
    EXPECT_EQ(p[1].nRuleType, QEL_UNKNOWN_EVENT_TYPE);
    EXPECT_EQ(p[1].ids[0], 0);                         // a real is no id
    EXPECT_EQ(p[2].nRuleType, QEL_UNKNOWN_EVENT_TYPE); // a number reads as the empty text
    EXPECT_EQ(p[2].bEnable, 1u);                       // a non-empty text is true
    EXPECT_EQ(p[3].bEnable, 0u);
    EXPECT_EQ(p[4].bEnable, 0u);
    EXPECT_EQ(std::string(p[5].sRuleName[0], 128), longName.substr(0, 128)); // no terminator
    // The names lie next to each other, so a 0 here shows that the 200 letters did not run on into
    // the second slot.
    EXPECT_EQ(p[5].sRuleName[1][0], 0);
    EXPECT_EQ(p[5].ids[0], 9); // AreaID replaces Id
    EXPECT_EQ(p[5].nRuleType, 261u);
}

TEST(JsonRuleParser, UnknownTypeIsLogged)
{
    LogCapture cap;
    Parsed p(doc(rule("a", "Mystery", kLine)));
    EXPECT_EQ(p[0].nRuleType, QEL_UNKNOWN_EVENT_TYPE);
    EXPECT_TRUE(cap.contains("ParserRuleHeader: default RuleType:Mystery!")) << cap.text();
}

TEST(JsonRuleParser, SkippedAndEmptyRulesTakeNoPlace)
{
    // Four elements are dropped for different reasons: one has settings but no geometry, one has a
    // type that yields no record although it has a line, one has no Type, and one has neither name
    // nor Config.
    Parsed p(doc(rule("geometryless", "CrossLineDetection", "\"AreaID\": 7, \"BlinkDetectLineEnable\": false") + "," +
                 rule("graph", "GenerateGraphDetection", kLine) + "," +
                 "{\"Name\": \"untyped\", \"Enable\": true, \"Config\": {" + kLine + "}}," +
                 "{\"Enable\": true, \"Type\": \"CrossLineDetection\"}," + rule("kept", "CrossLineDetection", kLine)));
    ASSERT_EQ(p.count(), 1u);
    EXPECT_EQ(name0(p[0]), "kept");
    // Nothing of the rule that left its place empty stays in it.
    EXPECT_EQ(p[0].ids[0], 0);
    EXPECT_EQ(p[0].bBlinkOff, 0);
    // Place 1 lies behind the only record and must be as empty as at the start.
    EXPECT_EQ(name0(p[1]), "");
}

TEST(JsonRuleParser, AtMost32Records)
{
    Parsed forty(doc(repeat(rule("r", "CrossLineDetection", kLine), 40)));
    EXPECT_EQ(forty.result, 1);
    // The result is still 1: rules past the limit are dropped without making the document fail.
    EXPECT_EQ(forty.count(), 32u);

    // A region list met with 30 records filled gives only 2 more.
    std::string regions =
        "\"CrowdPixelRatioRegion\": [" + repeat("{\"Name\": \"z\", \"Region\": " + points(3) + "}", 5) + "]";
    // 30 rules and the first two of five regions make 32. The remaining regions and the rule
    // "late" find no place, so the last record is a "z".
    Parsed cut(doc(repeat(rule("r", "CrossLineDetection", kLine), 30) + "," + rule("crowd", "CrowdDistriMap", regions) +
                   "," + rule("late", "CrossLineDetection", kLine)));
    EXPECT_EQ(cut.count(), 32u);
    EXPECT_EQ(name0(cut[31]), "z");
}

TEST(JsonRuleParser, RegionListRules)
{
    auto region = [](const char *name, int n) {
        return std::string("{\"Name\": \"") + name + "\", \"Region\": " + points(n, 100) + "}";
    };
    std::string crowd =
        "\"CrowdPixelRatioRegion\": [" + region("c0", 3) + "," + region("c1", 4) + "," + region("c2", 5) + "]";
    std::string people = "\"PeopleStatRegions\": [" + region("p0", 6) + "," + region("p1", 40) + "]";

    Parsed both(doc(rule("crowd", "CrowdDistriMap", crowd + "," + people + "," + kLine, ",\"Id\": 8")));
    // Each region becomes a record of its own: three from the first list, then two from the
    // second. The rule's own name "crowd" appears in none of them.
    ASSERT_EQ(both.count(), 5u);
    const char *names[] = {"c0", "c1", "c2", "p0", "p1"};
    // The last region offers 40 points and is cut to 32.
    const int pointCounts[] = {3, 4, 5, 6, 32};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(name0(both[i]), names[i]);
        EXPECT_EQ(both[i].nRuleType, 556u);
        EXPECT_EQ(both[i].bEnable, 1u);
        EXPECT_EQ(both[i].nDirection, -1);
        EXPECT_EQ(both[i].nRuleRegionNum, 1);
        EXPECT_EQ(both[i].ruleRegions[0].nPointNum, pointCounts[i]);
        EXPECT_EQ(both[i].nDetectLinePointNum, 0); // ordinary keys are not read
    }
    // Just the first record gets the rule's Id 8; the ones after it keep 0.
    EXPECT_EQ(both[0].ids[0], 8);
    EXPECT_EQ(both[1].ids[0], 0);

    // Switching CrowdPixelRatioAlarmEnable off drops the regions of that list but not the people
    // regions, so "p0" moves to the first place.
    Parsed peopleOnly(
        doc(rule("crowd", "CrowdDistriMap", crowd + "," + people + ", \"CrowdPixelRatioAlarmEnable\": false")));
    ASSERT_EQ(peopleOnly.count(), 2u);
    EXPECT_EQ(name0(peopleOnly[0]), "p0");

    // With an empty region list there is nothing to make a record from. The DetectLine does not
    // help, as this type does not read it.
    Parsed none(doc(rule("crowd", "CrowdDistriMap", "\"CrowdPixelRatioRegion\": [], " + kLine)));
    EXPECT_EQ(none.count(), 0u);
}

TEST(JsonRuleParser, FullFrameTypes)
{
    // The first rule brings a region and a line of its own, the second has an empty Config. Both
    // must end up with the same single region.
    Parsed p(doc(
        rule("v", "VideoAbnormalDetection", "\"HumanDetectRegion\": " + points(3) + ", \"StopLine\": " + points(2)) +
        "," + rule("a", "AudioAbnormalDetection", "")));
    ASSERT_EQ(p.count(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(p[i].nRuleRegionNum, 1);
        const QelRegion &r = p[i].ruleRegions[0];
        ASSERT_EQ(r.nPointNum, 4);
        // These two corners show that the region reaches 8191 in both directions.
        EXPECT_EQ(r.points[1].y, 8191);
        EXPECT_EQ(r.points[2].x, 8191);
        // The second place stays empty, so the rule's own HumanDetectRegion and StopLine were not
        // added behind the full-frame region.
        EXPECT_EQ(p[i].ruleRegions[1].nPointNum, 0);
    }
}

TEST(JsonRuleParser, GeometryKeys)
{
    Parsed p(doc(
        rule("lines", "CrossLineDetection", "\"DetectLine\": " + points(3) + ", \"GuideLine\": " + points(2, 50)) +
        "," + rule("region40", "CrossRegionDetection", "\"DetectRegion\": " + points(40)) + "," +
        rule("objdet", "CrossRegionDetection", "\"DetectRegion\": {\"value\": " + points(5) + "}",
             ",\"Class\": \"ObjectDetect\"") +
        "," +
        rule("lists", "CrossRegionDetection",
             "\"ExcludeRegion\": [" + repeat(points(3), 12) + "], \"DetectRegions\": [" + repeat(points(2), 25) + "]") +
        "," + rule("textregions", "CrossRegionDetection", "\"DetectRegions\": \"none\", " + kLine) + "," +
        rule("broken", "CrossLineDetection", "\"DetectLine\": [[10, 20], [30], [40, 50]]") + "," +
        rule("outside", "CrossLineDetection", "\"DetectLine\": [[-5, 9000], [3.5, \"7\"], [1,2,3]]") + "," +
        rule("info", "CrossRegionDetection",
             "\"RegionInfo\": [{\"DetectRegion\": " + points(50) +
                 "}, {}], \"Info\": [{\"DetectRegion\": " + points(2) + "}]") +
        "," +
        rule("open", "CrossLineDetection",
             "\"DetectLine\": " + points(5) + ", \"RuleConfig\": {\"DetectLine\": " + points(2) + "}",
             ",\"Class\": \"OpenIntelli\"") +
        "," + rule("stairs", "NumberStat", "\"UpstairsLine\": " + points(2) + ", \"DownstairsLine\": " + points(3))));
    ASSERT_EQ(p.count(), 10u);
    // DetectLine and GuideLine share one field and the later one wins: the three points give way
    // to two that start at x 50.
    EXPECT_EQ(p[0].nDetectLinePointNum, 2);
    EXPECT_EQ(p[0].detectLine[0].x, 50);
    EXPECT_EQ(p[1].nRuleRegionNum, 1);
    EXPECT_EQ(p[1].ruleRegions[0].nPointNum, 32);
    // With Class ObjectDetect the points are taken from under "value" and go to the detect
    // regions, not to the rule regions.
    EXPECT_EQ(p[2].nDetectRegionNum, 1);
    EXPECT_EQ(p[2].detectRegions[0].nPointNum, 5);
    EXPECT_EQ(p[2].nRuleRegionNum, 0);
    // The two lists have limits of their own: 12 exclude regions are cut to 10 and 25 detect
    // regions to 20.
    EXPECT_EQ(p[3].nExcludeRegionNum, 10);
    EXPECT_EQ(p[3].nDetectRegionNum, 20);
    EXPECT_EQ(p[3].detectRegions[19].nPointNum, 2);
    // A text in place of the list gives no regions. The rule keeps its place through its
    // DetectLine.
    EXPECT_EQ(p[4].nDetectRegionNum, 0);
    // The second point has no y, so reading stops there. The complete point after it is not picked
    // up, and the first one stays.
    EXPECT_EQ(p[5].nDetectLinePointNum, 1);
    EXPECT_EQ(p[5].detectLine[0].x, 10);
    EXPECT_EQ(p[5].detectLine[0].y, 20);
    // Coordinates are kept as given; reals and texts read as 0.
    ASSERT_EQ(p[6].nDetectLinePointNum, 3);
    // Nothing is clamped: -5 and 9000 come through unchanged. In the third point the extra value
    // is ignored.
    EXPECT_EQ(p[6].detectLine[0].x, -5);
    EXPECT_EQ(p[6].detectLine[0].y, 9000);
    EXPECT_EQ(p[6].detectLine[1].x, 0);
    EXPECT_EQ(p[6].detectLine[1].y, 0);
    // RegionInfo and Info fill the same list. The first region is cut from 50 points to 32, the
    // empty object adds none, and Info's two points make the second region.
    EXPECT_EQ(p[7].nRuleRegionNum, 2);
    EXPECT_EQ(p[7].ruleRegions[0].nPointNum, 32);
    EXPECT_EQ(p[7].ruleRegions[1].nPointNum, 2);
    // With Class OpenIntelli the two-point line inside RuleConfig is used instead of the
    // five-point one beside it.
    EXPECT_EQ(p[8].nDetectLinePointNum, 2);
    // The two stair keys go to different places: UpstairsLine fills the detect line,
    // DownstairsLine becomes a rule region.
    EXPECT_EQ(p[9].nDetectLinePointNum, 2);
    EXPECT_EQ(p[9].nRuleRegionNum, 1);
    EXPECT_EQ(p[9].ruleRegions[0].nPointNum, 3);
}

// A Config key counts only under its exact name and when not null.
TEST(JsonRuleParser, ConfigKeysMatchExactly)
{
    Parsed p(doc(rule("exact", "CrossRegionDetection",
                      "\"DetectLine\": null, \"detectline\": " + points(3) + ", \"GuideLin\": " + points(2) +
                          ", \"Action\": null, \"AreaID\": null, \"Info\": [{\"DetectRegion\": " + points(4) +
                          "}]",
                      ", \"Id\": 6")));
    // The Info region is what keeps this rule; the other keys are null or have names that do not
    // match.
    ASSERT_EQ(p.count(), 1u);
    EXPECT_EQ(p[0].nDetectLinePointNum, 0);
    EXPECT_EQ(p[0].actions[0], 0);
    // A null AreaID counts as absent, so it does not replace the Id 6 from the header.
    EXPECT_EQ(p[0].ids[0], 6);
    ASSERT_EQ(p[0].nRuleRegionNum, 1);
    EXPECT_EQ(p[0].ruleRegions[0].nPointNum, 4);
}

TEST(JsonRuleParser, RuleRegionsStopAt100)
{
    std::string keys = "\"RegionInfo\": [" + repeat("{\"DetectRegion\": " + points(2) + "}", 120) + "]";
    // The keys offer 120 regions and a stop line; the record keeps 100, the size the count must
    // not pass.
    Parsed p(doc(rule("many", "CrossRegionDetection", keys + ", \"StopLine\": " + points(2))));
    EXPECT_EQ(p[0].nRuleRegionNum, 100);
}

TEST(JsonRuleParser, ActionsAndDirection)
{
    Parsed p(doc(rule("leave", "CrossLineDetection", "\"Direction\": \"Leave\"") + "," +
                 rule("cross3", "CrossRegionDetection", "\"Direction\": \"Leave\"") + "," +
                 rule("cross3c", "CrossRegionDetection",
                      "\"Action\": [\"Cross\", \"Jump\"], \"Direction\": [[1, 2], [3, 4], [5, 6]]") +
                 "," + rule("count", "NumberStat", "\"Direction\": [[0, 0], [0, 0]]") + "," +
                 rule("count2", "NumberStat", "\"Direction\": [[0, 0], [7, 0]]") + "," +
                 rule("weird", "CrossLineDetection", "\"Direction\": 5") + "," +
                 rule("actions", "CrossRegionDetection",
                      "\"Action\": [\"Appear\", \"Disappear\", \"Inside\", \"Cross\", \"Appear\"]") +
                 "," + rule("noaction", "CrossLineDetection", kLine)));
    // All eight take a place, even those whose Config holds nothing but a Direction or an Action
    // list.
    ASSERT_EQ(p.count(), 8u);
    EXPECT_EQ(p[0].nDirection, 1);
    EXPECT_EQ(p[1].nDirection, -1); // type 3 without a Cross action
    // Once an Action list is given, slots without an action hold 0xFF. "Jump" is not known and
    // leaves no code of its own.
    const uint8_t crossSlots[4] = {3, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(p[2].actions, crossSlots, 4), 0);
    // A list as Direction is read as a line of two points: [3, 4] is the second, and [5, 6] is
    // left out.
    EXPECT_EQ(p[2].directionLine[1].x, 3);
    // For this rule type a direction line of zeros gives direction 0, while one with a non-zero
    // coordinate, as in the next rule, leaves -1.
    EXPECT_EQ(p[3].nDirection, 0);
    EXPECT_EQ(p[4].nDirection, -1);
    EXPECT_EQ(p[5].nDirection, -1);
    // Appear, Disappear, Inside and Cross have the codes 0 to 3. The fifth entry finds no free
    // slot and is dropped.
    const uint8_t allSlots[4] = {0, 1, 2, 3};
    EXPECT_EQ(std::memcmp(p[6].actions, allSlots, 4), 0);
    // Without an Action key the slots stay 0 and not 0xFF, and 0 is also the code of Appear.
    const uint8_t zeroSlots[4] = {0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(p[7].actions, zeroSlots, 4), 0);
}

TEST(JsonRuleParser, ParkingGroups)
{
    // The id goes into the name, the ID and the first x of the region, so the loop below can tell
    // if one of them landed in the wrong slot.
    auto space = [](int id) {
        return "{\"Name\": \"P" + std::to_string(id) + "\", \"ID\": " + std::to_string(id) +
               ", \"Region\": " + points(4, id) + "}";
    };
    std::string groups = "\"ParkingGroup\": [{\"ParkingArray\": [" + space(0) + "," + space(1) + "," + space(2) +
                         "]}, {\"ParkingArray\": [" + space(3) + "," + space(4) + "," + space(5) + "]}]";
    Parsed p(
        doc(rule("lot", "ParkingStatusChangeDetection", groups) + "," + rule("lot2", "CrossRegionDetection", groups)));
    ASSERT_EQ(p.count(), 1u); // the second rule's type reads no groups
    // The slots run on across groups: the second group's spaces take 3 to 5. Name, id and region
    // of a space share one index.
    EXPECT_EQ(p[0].nRuleRegionNum, 6);
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(std::string(p[0].sRuleName[s]), "P" + std::to_string(s));
        EXPECT_EQ(p[0].ids[s], s);
        EXPECT_EQ(p[0].ruleRegions[s].points[0].x, s);
    }

    // 130 spaces in a single group are cut to 100.
    std::string many = "\"ParkingGroup\": [{\"ParkingArray\": [" + repeat(space(1), 130) + "]}]";
    Parsed full(doc(rule("lot", "ParkingLotStatusDetection", many)));
    EXPECT_EQ(full[0].nRuleRegionNum, 100);
}

TEST(JsonRuleParser, ExtensionBlocks)
{
    Parsed p(doc(
        rule("level", "NoRulerWaterLevelDetection",
             "\"HighLevel\": 3.5, \"LowLevel\": 1, \"RealRuler\": [1.5, 2.5, 3.5], \"VirtualRuler\": " + points(2) +
                 ", \"LevelPoints\": " + points(40) + ", \"AlertLineLeft\": " + points(2)) +
        "," +
        rule("alert", "ElevatorAbnormal", "\"AlertLineLeft\": " + points(3) + ", \"AlertLineRight\": " + points(4)) +
        "," + rule("belt", "ConveyerBeltDetection", "\"RuleType\": \"RunOff\", " + kLine) + "," +
        rule("level2", "NoRulerWaterLevelDetection", "")));
    ASSERT_EQ(p.count(), 4u);
    ASSERT_NE(p[0].pExtData, nullptr);
    // The size tells which of the two block types is attached, and it must be known before
    // pExtData is cast.
    EXPECT_EQ(p[0].nExtDataSize, sizeof(QelRuleLevelBlock));
    const auto *level = static_cast<const QelRuleLevelBlock *>(p[0].pExtData);
    EXPECT_FLOAT_EQ(level->fHighLevel, 3.5f);
    EXPECT_FLOAT_EQ(level->fLowLevel, 1.0f);
    EXPECT_FLOAT_EQ(level->fRealRuler[0], 1.5f);
    EXPECT_FLOAT_EQ(level->fRealRuler[1], 2.5f);
    EXPECT_EQ(level->virtualRuler.nPointNum, 2u);
    // The level points stop at 32 of the 40 given, like the regions in the record itself.
    EXPECT_EQ(level->levelPoints.nPointNum, 32u);
    // The block holds the rule's name a second time, next to the one in the record.
    EXPECT_STREQ(level->sRuleName, "level");

    ASSERT_NE(p[1].pExtData, nullptr);
    // An alert line makes a statistics block here. The level rule above has one too, yet keeps its
    // level block.
    EXPECT_EQ(p[1].nExtDataSize, sizeof(QelRuleStatBlock));
    const auto *stat = static_cast<const QelRuleStatBlock *>(p[1].pExtData);
    EXPECT_EQ(stat->alertLineLeft.nPointNum, 3u);
    EXPECT_EQ(stat->alertLineRight.nPointNum, 4u);
    EXPECT_EQ(stat->values[0], 0);

    // RuleType "RunOff" sets a subtype and needs no block, so the pointer stays null.
    EXPECT_EQ(p[2].nSubType, 798u);
    EXPECT_EQ(p[2].pExtData, nullptr);
    EXPECT_NE(p[3].pExtData, nullptr); // a level rule always has its block
}

TEST(JsonRuleParser, ModuleDefaults)
{
    std::string modules = "\"VideoAnalyseModule\": [{\"DetectRegion\": " + points(4) + "}, {\"ExcludeRegion\": [" +
                          points(3) + "," + points(5) + "]}, {\"DetectRegion\": " + points(6) + "}]";
    // "first" has no geometry of its own and is kept through its module's exclude regions alone.
    std::string rules = "{\"Name\": \"untyped\", \"Enable\": 1}," + rule("first", "CrossLineDetection", "") + "," +
                        rule("second", "CrossRegionDetection", "\"DetectRegions\": [" + points(2) + "]");
    Parsed p("{" + modules + ", \"VideoAnalyseRule\": [" + rules + "]}");
    // Module i belongs to rule element i, whatever place the rule takes.
    ASSERT_EQ(p.count(), 2u);
    EXPECT_EQ(name0(p[0]), "first");
    // "untyped" is element 0 and is dropped, so "first" takes place 0 although it is element 1. It
    // gets the two exclude regions of module 1 and not the detect region of module 0.
    EXPECT_EQ(p[0].nDetectRegionNum, 0);
    EXPECT_EQ(p[0].nExcludeRegionNum, 2);
    EXPECT_EQ(p[0].excludeRegions[1].nPointNum, 5);
    EXPECT_EQ(p[1].nDetectRegionNum, 1);
    // Module 2 offers six points, but a default is not used where the rule has its own.
    EXPECT_EQ(p[1].detectRegions[0].nPointNum, 2); // its own region stays

    // A module given as a plain object instead of a list serves the first rule. "b" gets nothing
    // from it, has no geometry and is dropped, which leaves one record.
    Parsed single("{\"VideoAnalyseModule\": {\"DetectRegion\": " + points(3) + "}, \"VideoAnalyseRule\": [" +
                  rule("a", "CrossLineDetection", "") + "," + rule("b", "CrossLineDetection", "") + "]}");
    ASSERT_EQ(single.count(), 1u);
    EXPECT_EQ(single[0].detectRegions[0].nPointNum, 3);
}
