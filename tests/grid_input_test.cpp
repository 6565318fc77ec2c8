// The grid, time-box, rule-statistics and smart-motion inputs through
// DRAW_InputMoveCheckData, DRAW_InputQELData and DRAW_InputTrackDataEx2:
// which buffers each refuses and with what result, what it stores, the
// frame stamps, the store limits and the clears.
#include "HostInputs.h"
#include "LogCapture.h"
#include "RecordingDrawer.h"

#include "Tessaline.h"
#include "TessalineRecords.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct GridInput : ::testing::Test {
    RecordedPort port{9601};
    CQELDataUnit *u = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
        DRAW_SetEnable(port.port(), 7, 1); // move-check grids are off by default
    }

    int qel(int type, const Bytes &b, int frame = 0)
    {
        return DRAW_InputQELData(port.port(), type, b.data(), static_cast<int>(b.size()), frame);
    }
};

TEST_F(GridInput, RefusalsAndResultsPerInput)
{
    struct Case {
        const char *name;
        int type;
        Bytes buffer;
        int result;
        const char *log; // error line expected, or null
    };
    // Refused grids, time boxes and statistics give 0, smart motion gives -1 with a log line. The
    // motion count in byte 1 is checked against the bytes behind the head, so a count of 2 with
    // one object is refused as a whole.
    const Case cases[] = {
        {"grid of 4 bytes", 7, gridBuffer(2, 2, 0), 0, nullptr},
        {"overlay of 4 bytes", 36, gridBuffer(2, 2, 0), 0, nullptr},
        {"time boxes of 50 bytes", 16, Bytes(50), 0, nullptr},
        {"time boxes of 23 bytes", 16, Bytes(23), 0, nullptr},
        {"rule statistics of 25 bytes", 22, Bytes(25), 0, nullptr},
        {"motion of 7 bytes", 23, Bytes(7), -1, "parserSmartMotion: MotionData invalid!\n"},
        {"motion count 1 in 27 bytes", 23, [] { Bytes b(27); b[1] = 1; return b; }(), -1,
         "parserSmartMotion: MotionObjData invalid!\n"},
        {"motion count 2 with one object", 23, motionBuffer({{5, {1, 2, 3, 4}, 1}}, 2), -1,
         "parserSmartMotion: MotionObjData invalid!\n"},
    };
    for (const Case &c : cases) {
        LogCapture cap;
        EXPECT_EQ(qel(c.type, c.buffer, 3), c.result) << c.name;
        if (c.log) {
            EXPECT_TRUE(cap.contains(c.log)) << c.name;
        }
    }
    // An accepted grid gives 0 as well, so it takes the empty lists to show that these were
    // refused.
    EXPECT_TRUE(u->m_AlarmMap.empty());
    EXPECT_TRUE(u->m_VideoOverlayList.empty());
    EXPECT_EQ(u->m_timeBoxCount, 0);
    EXPECT_TRUE(u->m_ruleStatList.empty());
    EXPECT_TRUE(u->m_smartMotionMap.empty());
}

TEST_F(GridInput, GridPayloadIsCopiedAndCut)
{
    // Five bytes are the head and one cell byte. The buffer is a temporary that dies with this
    // statement, so the checks below also need the grid to hold a copy of it.
    EXPECT_EQ(DRAW_InputMoveCheckData(port.port(), 0, gridBuffer(3, 4, 1, 0x7F).data(), 5, 11), 0);
    Bytes big = gridBuffer(200, 9, 20000 - 4);
    for (size_t i = 4; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(qel(36, big, 12), 0);

    ASSERT_EQ(u->m_AlarmMap.size(), 1u);
    const auto &small = u->m_AlarmMap.front();
    EXPECT_EQ(small.frame, 11u);
    EXPECT_EQ(small.columns, 3);
    EXPECT_EQ(small.rows, 4);
    EXPECT_EQ(small.cells[0], 0x7F);
    EXPECT_EQ(small.cells[1], 0) << "bytes the input did not fill are zero";
    EXPECT_EQ(small.cells[CQELDataUnit::kGridCellBytes - 1], 0);

    ASSERT_EQ(u->m_VideoOverlayList.size(), 1u);
    const auto &overlay = u->m_VideoOverlayList.front();
    EXPECT_EQ(overlay.frame, 12u);
    EXPECT_EQ(overlay.columns, 200) << "stored as the host's byte";
    EXPECT_EQ(overlay.cells[0], 4);
    // The payload is cut at 12288 bytes. Buffer byte i holds the low 8 bits of i and the cells
    // start at byte 4, so the last one kept is 12291 mod 256 = 3.
    EXPECT_EQ(overlay.cells[CQELDataUnit::kGridCellBytes - 1], static_cast<uint8_t>(4 + 12287));
}

TEST_F(GridInput, GridListsDropNewGridsWhenFullOrDisabled)
{
    const Bytes g = gridBuffer(1, 1, 1);
    for (int i = 0; i < 101; ++i) {
        qel(7, g, i);
        qel(36, g, i);
    }
    ASSERT_EQ(u->m_AlarmMap.size(), 100u);
    EXPECT_EQ(u->m_AlarmMap.back().frame, 99u) << "the 101st grid is dropped";
    EXPECT_EQ(u->m_VideoOverlayList.size(), 100u);

    u->clearAlarmMap();
    u->clearVideoOverlayList();
    // A disabled slot drops the input itself and not merely its drawing, so grids sent meanwhile
    // do not appear once the slot is enabled again.
    DRAW_SetEnable(port.port(), 7, 0);
    DRAW_SetEnable(port.port(), 36, 0);
    qel(7, g, 1);
    qel(36, g, 1);
    EXPECT_TRUE(u->m_AlarmMap.empty());
    EXPECT_TRUE(u->m_VideoOverlayList.empty());
}

TEST_F(GridInput, TimeBoxesReplaceTheTableWithTheirTimeTexts)
{
    const uint32_t t = (11u << 12) | (11u << 6) | 23u;
    // 0xFFFFFFFF shows the widths: five bits of hours give 31, six bits each of minutes and
    // seconds give 63, and the bits above are ignored.
    EXPECT_EQ(qel(16, timeBoxes({timeBox(1, 2, 3, 4, t), timeBox(5, 6, 7, 8, 0xFFFFFFFF)})), 1);
    ASSERT_EQ(u->m_timeBoxCount, 2);
    EXPECT_STREQ(u->m_timeBoxes[0].text, "11:11:23");
    EXPECT_STREQ(u->m_timeBoxes[1].text, "31:63:63") << "each field is cut to its bits";
    EXPECT_EQ(u->m_timeBoxes[1].box[3], 8);

    EXPECT_EQ(qel(16, timeBoxes({timeBox(9, 9, 9, 9, 0)})), 1);
    EXPECT_EQ(u->m_timeBoxCount, 1);
    EXPECT_STREQ(u->m_timeBoxes[0].text, "00:00:00");

    // More records than the table holds: the first 255 are kept.
    std::vector<TimeBoxInfo> many(300);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = timeBox(static_cast<int16_t>(i), 0, 0, 0, 0);
    // A block too long for the table still gives 1, so the result does not tell the caller that 45
    // records were left out.
    EXPECT_EQ(qel(16, timeBoxes(many)), 1);
    EXPECT_EQ(u->m_timeBoxCount, 255);
    EXPECT_EQ(u->m_timeBoxes[254].box[0], 254);
}

TEST_F(GridInput, RuleStatisticsReplaceEarlierNodes)
{
    // The numbers differ from node to node so that a mixed-up group or item shows: group 1, item 2
    // gives rule 12, index 3 and value 102, the last node checked below.
    RuleStatItem items[2][3] = {};
    for (int g = 0; g < 2; ++g)
        for (int i = 0; i < 3; ++i)
            items[g][i] = RuleStatItem{static_cast<uint16_t>(10 * g + i), static_cast<uint16_t>(i + 1),
                                       static_cast<uint32_t>(100 * g + i), {}};
    RuleStatGroup groups[2] = {};
    for (int g = 0; g < 2; ++g) {
        groups[g].nGroupWord = static_cast<uint16_t>(0x100 + g);
        groups[g].nRuleType = static_cast<uint16_t>(16 + g);
        groups[g].pItems = items[g];
        groups[g].nItemNum = 3;
    }
    RuleStatHead head = {};
    head.nGroupNum = 2;
    // The buffer carries addresses and not the records themselves, so groups and items must stay
    // alive until the call returns.
    head.pGroups = groups;
    Bytes b(sizeof head);
    std::memcpy(b.data(), &head, sizeof head);

    // Planted so that a list which is added to rather than replaced would end with seven nodes.
    u->m_ruleStatList.push_back(CQELDataUnit::RuleStatNode{});
    EXPECT_EQ(qel(22, b), 1);
    ASSERT_EQ(u->m_ruleStatList.size(), 6u) << "earlier nodes are gone";
    const auto &last = u->m_ruleStatList.back();
    EXPECT_EQ(last.groupWord, 0x101);
    EXPECT_EQ(last.ruleType, 17);
    EXPECT_EQ(last.ruleId, 12);
    EXPECT_EQ(last.statIndex, 3);
    EXPECT_EQ(last.value, 102u);

    // A refused length keeps what is stored; a head whose groups have no
    // address stores nothing and is refused.
    EXPECT_EQ(qel(22, Bytes(30)), 0);
    // The length is checked before the list is emptied, so the six nodes survive. The null group
    // address does not stop the emptying, so the next refusal loses them although it gives the
    // same 0.
    EXPECT_EQ(u->m_ruleStatList.size(), 6u);
    head.pGroups = nullptr;
    std::memcpy(b.data(), &head, sizeof head);
    EXPECT_EQ(qel(22, b), 0);
    EXPECT_TRUE(u->m_ruleStatList.empty());

    // A group without an item address adds nothing, the others do.
    groups[0].pItems = nullptr;
    head.pGroups = groups;
    std::memcpy(b.data(), &head, sizeof head);
    EXPECT_EQ(qel(22, b), 1);
    EXPECT_EQ(u->m_ruleStatList.size(), 3u);
}

TEST_F(GridInput, SmartMotionEntriesAccumulatePerObject)
{
    EXPECT_EQ(qel(23, motionBuffer({}), 4), 0) << "a count of 0 is accepted";
    EXPECT_TRUE(u->m_smartMotionMap.empty());

    LogCapture cap;
    // 0xFF is read as a signed byte and becomes -1, while the box's 65535 stays positive. Object 7
    // comes first in the message, but the map puts 3 before it.
    EXPECT_EQ(qel(23, motionBuffer({{7, {10, 20, 8191, 65535}, 0xFF}, {3, {1, 2, 3, 4}, 2}}), 40), 0);
    // A second message for object 7 adds an entry behind the first, so an object's entries stay in
    // the order of arrival.
    EXPECT_EQ(qel(23, motionBuffer({{7, {11, 21, 31, 41}, 1}}), 41), 0);
    EXPECT_TRUE(cap.contains("parserSmartMotion objID:7, decFrameID:40\n"));
    EXPECT_TRUE(cap.contains("parserSmartMotion objID:7, decFrameID:41\n"));

    ASSERT_EQ(u->m_smartMotionMap.size(), 2u);
    EXPECT_EQ(u->m_smartMotionMap.begin()->first, 3u) << "ordered by id";
    const auto &seven = u->m_smartMotionMap[7];
    ASSERT_EQ(seven.size(), 2u);
    EXPECT_EQ(seven.front().frame, 40u);
    EXPECT_EQ(seven.front().bottom, 65535u) << "widened unsigned";
    EXPECT_EQ(seven.front().type, -1) << "signed type";
    EXPECT_EQ(seven.back().frame, 41u);
    EXPECT_EQ(seven.back().left, 11u);

    u->clearSmartMotion();
    EXPECT_TRUE(u->m_smartMotionMap.empty());
}

// DRAW_InputTrackDataEx2 maps its types onto these codes, and only the codes
// of grids and smart motion carry the caller's frame.
TEST_F(GridInput, Ex2TypesReachTheirCodesAndFrames)
{
    const uint32_t t = (1u << 12) | (2u << 6) | 3u;
    // With no groups announced, the null group address is accepted and gives 1; the same address
    // is refused when the head counts two groups.
    RuleStatHead head = {};
    Bytes stat(sizeof head);
    std::memcpy(stat.data(), &head, sizeof head);
    struct Case {
        int ex2Type;
        Bytes buffer;
        int result;
        int frameAfter; // m_nFrameSeq after the call
    };
    const Case cases[] = {
        {3, timeBoxes({timeBox(1, 1, 1, 1, t)}), 1, 500},
        {19, stat, 1, 500},
        {21, motionBuffer({{9, {1, 2, 3, 4}, 1}}), 0, 21},
        {25, gridBuffer(1, 1, 1), 0, 25},
    };
    for (const Case &c : cases) {
        // Sets the frame to 500 before each case. The call under test passes its own type number
        // as the frame, so afterwards 500 means the frame was left alone, and 21 or 25 that it was
        // taken.
        DRAW_InputMoveCheckData(port.port(), 0, gridBuffer(1, 1, 1).data(), 5, 500);
        EXPECT_EQ(DRAW_InputTrackDataEx2(port.port(), c.ex2Type, c.buffer.data(), static_cast<int>(c.buffer.size()),
                                         c.ex2Type),
                  c.result)
            << c.ex2Type;
        EXPECT_EQ(u->m_nFrameSeq, c.frameAfter) << c.ex2Type;
    }
    EXPECT_STREQ(u->m_timeBoxes[0].text, "01:02:03");
    EXPECT_EQ(u->m_smartMotionMap.count(9), 1u);
    // The move-check grids sent to set the frame go to m_AlarmMap, so the one grid here is from
    // type 25.
    ASSERT_EQ(u->m_VideoOverlayList.size(), 1u);
    EXPECT_EQ(u->m_VideoOverlayList.front().frame, 25u);
}

TEST_F(GridInput, ClearsLogEvenWhenEmpty)
{
    LogCapture cap;
    // The clears give 0 and write their line with nothing stored, so the line in a log is no sign
    // that grids were dropped.
    EXPECT_EQ(u->clearAlarmMap(), 0);
    EXPECT_EQ(u->clearVideoOverlayList(), 0);
    EXPECT_TRUE(cap.contains("m_AlarmMap clear\n"));
    EXPECT_TRUE(cap.contains("m_VideoOverlayList clear\n"));
}

} // namespace
