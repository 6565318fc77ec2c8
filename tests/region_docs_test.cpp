// Named-region, image-summary and subtitle documents through
// DRAW_InputJsonData: the fields each stores, the store limits, texts cut to
// their fields, and members of the wrong kind.
#include "RecordingDrawer.h"

#include "DataParser/RegionDocumentParser.h"
#include "Tessaline.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each test gets its own open port. The unit in u is borrowed from that port, so the tests read
// its stores directly and do not release it.
struct RegionDocs : ::testing::Test {
    RecordedPort port{9451};
    CQELDataUnit *u = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
    }
    int input(const std::string &text) { return DRAW_InputJsonData(port.port(), text.c_str(), int(text.size()), 1); }
    // Reads a fixed-width text field. A text that fills its field has no terminator, so the search
    // for the end stops at width.
    static std::string field(const char *f, size_t width) { return std::string(f, strnlen(f, width)); }
    // Joins n copies of element with commas and adds no brackets, so the caller writes the "[" and
    // "]" around the result. With n of 0 the result is empty.
    static std::string repeat(int n, const std::string &element)
    {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += (i ? "," : "") + element;
        return s;
    }
};

TEST_F(RegionDocs, FloorBoxesFillSlotZeroAndLeaveTheOthersZero)
{
    ASSERT_EQ(input(R"({"FloorIdentification": [{"BoxEnable": true, "BoxNameEnable": true, "BoxName": "Hall",
                        "coordinate": [[10, 20], [30, 40], [50, 60]]}]})"),
              0);
    // The count is the size of the whole table, not the number of boxes in the document: one
    // element was sent and 512 slots are reported.
    EXPECT_EQ(u->m_floorBoxCount, 512);
    const FloorBoxInfo &b = u->m_floorBoxes[0];
    EXPECT_EQ(b.bBoxEnable, 1u);
    EXPECT_EQ(b.bBoxNameEnable, 1u);
    EXPECT_EQ(field(b.sBoxName, 128), "Hall");
    ASSERT_EQ(b.nPointNum, 3u);
    EXPECT_EQ(b.points[2].x, 50);
    EXPECT_EQ(b.points[2].y, 60);
    // Comparing whole records byte by byte catches a stray write to any field of the unused slots.
    // The slot index is printed on a failure.
    const FloorBoxInfo zero = {};
    for (int i = 1; i < 512; ++i)
        ASSERT_EQ(std::memcmp(&u->m_floorBoxes[i], &zero, sizeof zero), 0) << i;
}

TEST_F(RegionDocs, OnlyTheValueTrueEnablesABoxAndLimitsCutWhatIsRead)
{
    // Both inputs go past their limits: 200 characters for a name field of 128, and 40 points for
    // a box that holds 32.
    const std::string name(200, 'n');
    const std::string points = repeat(40, "[1, 2]");
    // The number 1 and the string "true" are both legal JSON but neither is the JSON value true,
    // so both flags must come out as 0.
    ASSERT_EQ(input(R"({"FloorIdentification": [{"BoxEnable": 1, "BoxNameEnable": "true", "BoxName": ")" + name +
                    R"(", "coordinate": [)" + points + "]}]}"),
              0);
    const FloorBoxInfo &b = u->m_floorBoxes[0];
    EXPECT_EQ(b.bBoxEnable, 0u);
    EXPECT_EQ(b.bBoxNameEnable, 0u);
    EXPECT_EQ(std::string(b.sBoxName, 128), name.substr(0, 128)); // fills the field, no terminator
    EXPECT_EQ(b.nPointNum, 32u);

    // 600 elements: the 512th is read, the rest are not.
    ASSERT_EQ(input(R"({"FloorIdentification": [)" + repeat(600, R"({"BoxEnable": true})") + "]}"), 0);
    EXPECT_EQ(u->m_floorBoxCount, 512);
    EXPECT_EQ(u->m_floorBoxes[511].bBoxEnable, 1u);
}

TEST_F(RegionDocs, AnEmptyListClearsTheRegionsAndAnObjectChangesNothing)
{
    ASSERT_EQ(input(R"({"FloorIdentification": [{"BoxEnable": true}]})"), 0);
    EXPECT_EQ(input(R"({"FloorIdentification": {}})"), 0); // true from the parser, nothing handed on
    EXPECT_EQ(u->m_floorBoxes[0].bBoxEnable, 1u);
    // An empty array does replace the table: slot 0, enabled two inputs earlier, is zero again.
    // The count stays at 512, so it cannot be used to tell whether any region is set.
    EXPECT_EQ(input(R"({"FloorIdentification": []})"), 0);
    EXPECT_EQ(u->m_floorBoxCount, 512);
    EXPECT_EQ(u->m_floorBoxes[0].bBoxEnable, 0u);
}

TEST_F(RegionDocs, ImageSummaryItemsAndTheirFields)
{
    const std::string view(150, 'v');
    // The first element has no "Show", which makes the parser pass over its other members. In the
    // second, "Move" is the number 1 and still counts as set, unlike the box flags above, which
    // need the value true.
    ASSERT_EQ(input(R"({"ImageSummary": {"ID": 7, "Channel": 2, "Move": true, "RelativeImages": [
                   {"ID": 3},
                   {"ID": 4, "Channel": 5, "Move": 1, "Region": [[1, 2], [3, 4], [5, 6]],
                    "Show": {"Board": {"Color": [255, 0, 0, 300], "Type": 258}, "ViewName": ")" +
                    view + R"("}}]}})"),
              0);
    const ImageSummaryBlock &s = u->m_imageSummary;
    EXPECT_EQ(s.nSummaryId, 7u);
    EXPECT_EQ(s.nChannel, 2u);
    EXPECT_EQ(s.bMove, 1);
    // The element without "Show" still takes a slot, so the second element stays at index 1 and
    // items keep their place in the list.
    ASSERT_EQ(s.nItemNum, 2);
    EXPECT_EQ(s.items[0].bShown, 0); // no "Show": nothing else read
    EXPECT_EQ(s.items[0].nId, 0u);
    const ImageSummaryItem &it = s.items[1];
    EXPECT_EQ(it.bShown, 1);
    EXPECT_EQ(it.nId, 4u);
    EXPECT_EQ(it.nChannel, 5u);
    EXPECT_EQ(it.bMove, 1);
    EXPECT_EQ(it.nRegionPointNum, 3u);
    EXPECT_EQ(it.region[2].y, 6);
    EXPECT_EQ(it.boardColor[0], 255);
    EXPECT_EQ(it.boardColor[3], 44); // 300 kept in 8 bits
    // Kept in 8 bits like the colour: 258 - 256 = 2.
    EXPECT_EQ(it.nBoardType, 2);
    EXPECT_EQ(std::string(it.sViewName, 128), view.substr(0, 128));
}

TEST_F(RegionDocs, ImageSummaryLimitsAndMalformedMembers)
{
    // An empty "Show" object is enough for the other members to be read. Both lists are over their
    // limits: 40 items are cut to 32 and 70 points to 64.
    ASSERT_EQ(input(R"({"ImageSummary": {"RelativeImages": [)" +
                    repeat(40, R"({"Show": {}, "Region": [)" + repeat(70, "[1, 1]") + "]}") + "]}}"),
              0);
    EXPECT_EQ(u->m_imageSummary.nItemNum, 32);
    EXPECT_EQ(u->m_imageSummary.items[31].nRegionPointNum, 64u);

    // A region or colour that is not an array is not read; "RelativeImages"
    // that is not an array gives no item.
    ASSERT_EQ(input(R"({"ImageSummary": {"RelativeImages": [{"Show": {"Board": {"Color": "red"}}, "Region": {}}]}})"), 0);
    // Item 0 held 64 points after the input before this one. The 0 shows that a new document
    // replaces the block and is not merged into it.
    EXPECT_EQ(u->m_imageSummary.items[0].nRegionPointNum, 0u);
    EXPECT_EQ(u->m_imageSummary.items[0].bShown, 1);
    // A malformed list does not spoil the rest of the summary: "ID" is still stored, and the item
    // count drops from 1 to 0.
    ASSERT_EQ(input(R"({"ImageSummary": {"ID": 9, "RelativeImages": {"a": 1}}})"), 0);
    EXPECT_EQ(u->m_imageSummary.nSummaryId, 9u);
    EXPECT_EQ(u->m_imageSummary.nItemNum, 0);

    // null is absent: the parser fails and the block stays.
    EXPECT_EQ(input(R"({"ImageSummary": null})"), -1);
    EXPECT_EQ(u->m_imageSummary.nSummaryId, 9u);
}

TEST_F(RegionDocs, SubTitlesKeepTheFirstSixteenLinesCutToTheirFields)
{
    // The key is 8 characters longer than its field of 32, and the value is 88 longer than its
    // field of 512.
    const std::string key(40, 'k');
    const std::string value(600, 'v');
    // Twenty lines are sent and sixteen kept. In the colour, 258 is kept in 8 bits as 2, and the
    // fraction of 3.7 is dropped to give 3.
    ASSERT_EQ(input(R"({"SubTitles": [)" +
                    repeat(20, R"({"module": "m", "info": [{"key": ")" + key + R"(", "value": ")" + value +
                                   R"(", "color": {"r": 1, "g": 258, "b": 3.7}}]})") +
                    "]}"),
              0);
    EXPECT_EQ(u->m_subTitleCount, 16);
    const SubTitleInfo &l = u->m_subTitles[15];
    EXPECT_EQ(field(l.sModule, 128), "m");
    EXPECT_EQ(std::string(l.sKey, 32), key.substr(0, 32));
    EXPECT_EQ(std::string(l.sValue, 512), value.substr(0, 512));
    EXPECT_EQ(l.red, 1);
    EXPECT_EQ(l.green, 2);
    EXPECT_EQ(l.blue, 3);

    // Here an empty array brings the count to 0, while the floor boxes keep reporting their full
    // table.
    EXPECT_EQ(input(R"({"SubTitles": []})"), 0);
    EXPECT_EQ(u->m_subTitleCount, 0);
}

TEST_F(RegionDocs, SubTitleLinesWithPartialOrMalformedInfo)
{
    // Three incomplete lines: a colour with no "b", an "info" that is a string and not an array,
    // and no "info" at all. Each still takes a slot, which gives the count of 3.
    ASSERT_EQ(input(R"({"SubTitles": [
                   {"info": [{"key": "a", "value": "b", "color": {"r": 9, "g": 9}}]},
                   {"module": "only", "info": "text"},
                   {"module": "none"}]})"),
              0);
    ASSERT_EQ(u->m_subTitleCount, 3);
    const SubTitleInfo &a = u->m_subTitles[0];
    EXPECT_EQ(field(a.sKey, 32), "a");
    EXPECT_EQ(field(a.sValue, 512), "b");
    EXPECT_EQ(a.red + a.green + a.blue, 0); // no "b": the colour is not read
    EXPECT_EQ(field(u->m_subTitles[1].sModule, 128), "only");
    EXPECT_EQ(u->m_subTitles[1].sKey[0], 0);

    // "SubTitles" that is not an array fails and keeps the stored lines;
    // DRAW_Clean empties them.
    EXPECT_EQ(input(R"({"SubTitles": {"a": 1}})"), -1);
    EXPECT_EQ(u->m_subTitleCount, 3);
    // Clearing resets the count and the texts too, so a slot read past the count holds no old
    // line.
    u->clearSubTitles();
    EXPECT_EQ(u->m_subTitleCount, 0);
    EXPECT_EQ(u->m_subTitles[0].sKey[0], 0);
}

// The null unit is part of the check: a parser that touched the unit before it had a valid text
// would crash here.
TEST(RegionDocParsers, NoTextIsRefused)
{
    EXPECT_FALSE(ParserFloorIdentification(nullptr, nullptr));
    EXPECT_FALSE(ParserImageSummary(nullptr, nullptr));
    EXPECT_FALSE(ParserSubTitles(nullptr, nullptr));
    // A text that does not parse: true from the region parser only, and
    // nothing is handed on (the unit is never touched).
    EXPECT_TRUE(ParserFloorIdentification("{", nullptr));
    EXPECT_FALSE(ParserImageSummary("{", nullptr));
    EXPECT_FALSE(ParserSubTitles("{", nullptr));
}

// Hands raw blocks straight to the stores, without the parsers. The size is in bytes, and the
// number of records follows from how many whole records fit in it.
TEST(RegionDocStores, BlocksAreTakenAsWholeRecordsWithinTheStore)
{
    RecordedPort port{9452};
    CQELDataUnit *u = port.unit();
    ASSERT_NE(u, nullptr);
    std::vector<SubTitleInfo> lines(20);
    lines[0].red = 5;
    u->inputSubTitles(lines.data(), uint32_t(20 * sizeof(SubTitleInfo)));
    EXPECT_EQ(u->m_subTitleCount, 16);
    // One byte short of two records, so one whole record is taken and the incomplete second is
    // dropped.
    u->inputSubTitles(lines.data(), uint32_t(2 * sizeof(SubTitleInfo) - 1));
    EXPECT_EQ(u->m_subTitleCount, 1);
    EXPECT_EQ(u->m_subTitles[0].red, 5);
    std::vector<FloorBoxInfo> boxes(600);
    u->inputFloorIdentification(boxes.data(), uint32_t(600 * sizeof(FloorBoxInfo)));
    EXPECT_EQ(u->m_floorBoxCount, 512);
    // A null block empties the store even though the size is not 0, and here the count does go to
    // 0.
    u->inputFloorIdentification(nullptr, 4096);
    EXPECT_EQ(u->m_floorBoxCount, 0);
    // A short summary block is taken zero-filled.
    u->m_imageSummary.items[0].nId = 9;
    // Twelve bytes are far less than a block. The first byte gives a summary ID of 1 on a
    // little-endian machine, and the 9 planted in item 0 must be gone, because the part that was
    // not sent becomes zero and does not keep its old value.
    uint8_t head[12] = {1};
    u->inputImageSummary(head, sizeof head);
    EXPECT_EQ(u->m_imageSummary.nSummaryId, 1u);
    EXPECT_EQ(u->m_imageSummary.items[0].nId, 0u);
}

} // namespace
