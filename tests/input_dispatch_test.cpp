// Input dispatch: which code reaches which parser, frame stamping, result
// codes, the event-info block and the exception guard.
#include "LogCapture.h"
#include "Tessaline.h"
#include "WebRuleBuffer.h"
#include "qelData.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Opens one port for each test and keeps its unit, so that a test can call the exports and then
// look at the state they leave. Every test starts from a newly opened port, which is why
// m_nFrameSeq is expected to be 0 at first. The unit is released before the port is closed.
class InputDispatch : public ::testing::Test {
protected:
    static const int kPort = 720;
    void SetUp() override
    {
        ASSERT_EQ(DRAW_Open(kPort), 1);
        unit = CQELData::instance()->getUnit(kPort);
        ASSERT_NE(unit, nullptr);
    }
    void TearDown() override
    {
        unit->release();
        DRAW_Close(kPort);
    }
    CQELDataUnit *unit = nullptr;
};

TEST_F(InputDispatch, MissingBufferIsRefusedSilently)
{
    const char byte = 1;
    LogCapture cap;
    // A null buffer, a zero length and a negative length are each refused before anything is
    // logged. The frame 3 passed along must not be stamped either.
    EXPECT_EQ(DRAW_InputQELData(kPort, 11, nullptr, 16, 3), -1);
    EXPECT_EQ(DRAW_InputQELData(kPort, 11, &byte, 0, 3), -1);
    EXPECT_EQ(DRAW_InputQELData(kPort, 11, &byte, -5, 3), -1);
    EXPECT_FALSE(cap.contains("CQELDataUnit inputdata."));
    EXPECT_EQ(unit->m_nFrameSeq, 0);
}

TEST_F(InputDispatch, UnknownCodesAreRefusedAfterTheLogLine)
{
    const char byte = 1;
    // The log line is written before the code is looked up, so it shows frame 9 even though the
    // unit never takes that frame over.
    for (int code : {-1, 1, 3, 4, 8, 30, 38, 1000}) {
        LogCapture cap;
        EXPECT_EQ(DRAW_InputQELData(kPort, code, &byte, 1, 9), -1) << code;
        EXPECT_TRUE(cap.contains("CQELDataUnit inputdata. pBuffer:")) << code;
        EXPECT_TRUE(cap.contains("nBufferLen:1, nType:" + std::to_string(code) + ", nFrameSeq:9\n")) << code;
    }
    EXPECT_EQ(unit->m_nFrameSeq, 0) << "no frame is stamped for an unknown code";
}

// One row of the dispatch table under test. The refusal is kept for each code because the parsers
// do not share one failure value: for the same bad buffer some return -1, some 0 and some 1.
struct CodeCase {
    int code;
    bool stampsFrame;
    int refusal; // the result for a one-byte buffer
};

// A one-byte buffer is a bad buffer for every parser: each code gives its
// refusal, and the codes that carry a frame stamp it all the same.
TEST_F(InputDispatch, EveryCodeStampsAndRefusesAsItsParser)
{
    const std::vector<CodeCase> cases = {
        {0, true, -1},  {2, false, 0},  {5, false, 0},   {6, true, -1},  {7, true, 0},   {11, true, 1},
        {14, true, -1}, {16, false, 0}, {22, false, 0},  {23, true, -1}, {24, false, -1}, {25, true, -1},
        {28, true, -1}, {29, true, 1},  {36, true, 0},   {37, false, 1},
    };
    uint8_t byte[1] = {'x'};
    // The frame rises with every case, so a stamp cannot be mistaken for an older one. Code 0
    // stamps 101, codes 2 and 5 are sent with 102 and 103 and leave 101 in place, and code 6 then
    // stamps 104.
    int frame = 100;
    for (const CodeCase &c : cases) {
        const int before = unit->m_nFrameSeq;
        ++frame;
        EXPECT_EQ(DRAW_InputQELData(kPort, c.code, byte, 1, frame), c.refusal) << c.code;
        EXPECT_EQ(unit->m_nFrameSeq, c.stampsFrame ? frame : before) << c.code;
    }
}

TEST_F(InputDispatch, WaterLevelWhileSlot28IsDisabled)
{
    uint8_t buffer[8 + 64] = {2, 1};
    // Turning the slot off does not turn the input away: this 72-byte buffer is accepted with 0
    // and its frame is stamped.
    unit->m_elementSlots[28].enable = 0;
    EXPECT_EQ(DRAW_InputQELData(kPort, 28, buffer, sizeof buffer, 55), 0);
    EXPECT_EQ(unit->m_nFrameSeq, 55);
}

TEST_F(InputDispatch, ExportsPassTheirCodeAndFrame)
{
    uint8_t byte[1] = {0};
    // Ties an export to the code and frame it must pass on. Exports without a frame argument pass
    // 0, and the Ex2 export translates its type first, for example 3 to code 16 and 25 to code 36.
    struct ExportCase {
        const char *what;
        std::function<int()> call;
        int code;
        int frame;
    };
    const std::vector<ExportCase> cases = {
        {"RuleData", [&] { return DRAW_InputRuleData(kPort, 0, byte, 1); }, 11, 0},
        {"RuleDataEx", [&] { return DRAW_InputRuleDataEx(kPort, 0, byte, 1); }, 29, 0},
        {"EventInfo", [&] { return DRAW_InputEventInfo(kPort, 0, byte, 1); }, 37, 0},
        {"TrackData", [&] { return DRAW_InputTrackData(kPort, 0, byte, 1, 7); }, 6, 7},
        {"AlarmData", [&] { return DRAW_InputAlarmData(kPort, 0, byte, 1); }, 2, 0},
        {"AlarmDataEx", [&] { return DRAW_InputAlarmDataEx(kPort, 0, byte, 1); }, 5, 0},
        {"MoveCheckData", [&] { return DRAW_InputMoveCheckData(kPort, 0, byte, 1, 8); }, 7, 8},
        {"JsonData", [&] { return DRAW_InputJsonData(kPort, byte, 1, 9); }, 0, 9},
        {"Ex2 type 3", [&] { return DRAW_InputTrackDataEx2(kPort, 3, byte, 1, 4); }, 16, 4},
        {"Ex2 type 7", [&] { return DRAW_InputTrackDataEx2(kPort, 7, byte, 1, 4); }, 14, 4},
        {"Ex2 type 25", [&] { return DRAW_InputTrackDataEx2(kPort, 25, byte, 1, 4); }, 36, 4},
    };
    for (const ExportCase &c : cases) {
        LogCapture cap;
        // The result is ignored, since one byte is no valid input for these parsers and only the
        // log line counts. The comma after the code and the newline after the frame keep 2 from
        // matching 29, or 4 from matching 40.
        c.call();
        EXPECT_TRUE(cap.contains("nBufferLen:1, nType:" + std::to_string(c.code) +
                                 ", nFrameSeq:" + std::to_string(c.frame) + "\n"))
            << c.what << "\n" << cap.text();
    }
}

TEST_F(InputDispatch, EventInfoBlockTakesAtMost3740Bytes)
{
    // Set by hand because the export passes frame 0: if code 37 stamped its frame, the 12 would
    // turn into 0 and the last check would fail.
    unit->m_nFrameSeq = 12;
    std::vector<uint8_t> big(5000);
    // The values run from 1 to 251 and are never zero, so any byte of this block left behind by
    // the shorter one would show up in the check for zeros.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i % 251 + 1);
    EXPECT_EQ(DRAW_InputEventInfo(kPort, 0, big.data(), static_cast<int>(big.size())), 1);
    EXPECT_EQ(std::memcmp(unit->m_eventInfo, big.data(), CQELDataUnit::kEventInfoSize), 0);

    const uint8_t small[10] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 9};
    EXPECT_EQ(DRAW_InputEventInfo(kPort, 0, small, sizeof small), 1);
    EXPECT_EQ(std::memcmp(unit->m_eventInfo, small, sizeof small), 0);
    const std::vector<uint8_t> zeros(CQELDataUnit::kEventInfoSize - sizeof small, 0);
    EXPECT_EQ(std::memcmp(unit->m_eventInfo + sizeof small, zeros.data(), zeros.size()), 0)
        << "a shorter block leaves the rest zero";
    EXPECT_EQ(unit->m_nFrameSeq, 12);
}

// A document nested too deep makes the JSON reader throw; the guard logs it
// and the call reports failure, with the frame already stamped.
TEST_F(InputDispatch, ExceptionsStopAtTheGuard)
{
    // The brackets are balanced, so the depth of 500 is the only thing wrong with the text.
    const std::string deep = std::string(500, '[') + std::string(500, ']');
    LogCapture cap;
    EXPECT_EQ(DRAW_InputJsonData(kPort, deep.c_str(), static_cast<int>(deep.size()), 31), -1);
    EXPECT_TRUE(cap.contains("CQELDataUnit::inputdata throw exception: ")) << cap.text();
    EXPECT_EQ(unit->m_nFrameSeq, 31);
}

TEST_F(InputDispatch, RuleCountZeroRemovesEveryRule)
{
    WebRuleBuffer lanes(std::vector<QelWebRule>{makeWebRule(QEL_RULE_TYPE_LANE_SET, "lanes"), makeWebRule(2, "a")});
    ASSERT_EQ(DRAW_InputRuleData(kPort, 0, lanes.data(), lanes.len()), 0);
    // Gives the last rule a running alarm count, to show that an empty rule message removes even
    // such a rule.
    unit->m_ruleList.back()->nAlarmCount = 9;
    WebRuleBuffer empty(std::vector<QelWebRule>{});
    // A message without rules is only its 16-byte head. It is a valid input that returns 0 and
    // stamps its frame, unlike the one-byte buffer that code 11 answers with 1.
    ASSERT_EQ(empty.len(), 16);
    LogCapture cap;
    EXPECT_EQ(DRAW_InputQELData(kPort, 11, empty.data(), empty.len(), 6), 0);
    EXPECT_TRUE(unit->m_ruleList.empty()) << "lane rules and rules in alarm go too";
    EXPECT_TRUE(cap.contains("clearRule all\n"));
    EXPECT_EQ(unit->m_nFrameSeq, 6);
}

} // namespace
