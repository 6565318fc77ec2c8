// The water-level input (DRAW_InputTrackDataEx2 type 18, code 28): the
// buffer checks with their log lines, the fields kept of each gauge, and the
// store that holds only the newest record; and the event-info block layout.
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

const int kWaterLevelType = 18; // DRAW_InputTrackDataEx2's type for code 28

// Each test works on a freshly opened port. u is a plain pointer borrowed from that port, so it is
// set only after opened() has been asserted.
struct WaterLevelInput : ::testing::Test {
    RecordedPort port{9515};
    CQELDataUnit *u = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
    }
    // A negative len announces the whole buffer. Any other value is passed on as it is, so a case
    // can announce fewer bytes than the vector holds, as 7 and 135 do below.
    int input(const std::vector<uint8_t> &b, int frame, int len = -1)
    {
        return DRAW_InputTrackDataEx2(port.port(), kWaterLevelType, b.data(), len < 0 ? int(b.size()) : len, frame);
    }
    // Copies the list under its lock, so the checks run on the copy without holding it. The tests
    // call this before they take the same lock themselves.
    std::vector<WaterLevelInfo> stored()
    {
        AX_Guard hold(u->m_waterLevelLock);
        return {u->m_binaryDataParser.m_waterLevelList.begin(), u->m_binaryDataParser.m_waterLevelList.end()};
    }
};

TEST_F(WaterLevelInput, BufferChecks)
{
    // The expected lengths fit an 8-byte header and integer division by the gauge count: (138 - 8)
    // / 2 = 65 and (135 - 8) / 2 = 63 are refused, while 136 and 137 both give 64 and pass. With
    // no gauge nothing is divided, 72 - 8 = 64, and the input is still refused. Version 200 is
    // logged as a signed byte, 200 - 256 = -56.
    struct Case {
        const char *what;
        std::vector<uint8_t> buffer;
        int len;
        int result;
        // Null for accepted inputs, where only the result is checked.
        const char *log;
    } cases[] = {
        {"short", waterBuffer(2, 1), 7, -1, "parseWaterLevel info is illegal. nBufferLen:7\n"},
        {"version 1", waterBuffer(1, 1), -1, -1, "WaterGauge Version illegal,nVersion:1 \n"},
        {"version 4", waterBuffer(4, 1), -1, -1, "WaterGauge Version illegal,nVersion:4 \n"},
        {"version 200", waterBuffer(200, 1), -1, -1, "WaterGauge Version illegal,nVersion:-56 \n"},
        {"17 gauges", waterBuffer(3, 17), -1, -1, "WaterGaugeNum is out of range,nWaterGaugeNum:17 \n"},
        {"no gauge", waterBuffer(3, 0, 72), -1, -1, "WaterGauge InfoLen illegal, InfoLen:64 \n"},
        {"2 gauges, 136 bytes", waterBuffer(2, 2, 136), -1, 0, nullptr},
        {"2 gauges, 137 bytes", waterBuffer(2, 2, 137), -1, 0, nullptr},
        {"2 gauges, 138 bytes", waterBuffer(2, 2, 138), -1, -1, "WaterGauge InfoLen illegal, InfoLen:65 \n"},
        {"2 gauges, 135 bytes", waterBuffer(2, 2, 136), 135, -1, "WaterGauge InfoLen illegal, InfoLen:63 \n"},
        {"16 gauges", waterBuffer(3, 16), -1, 0, nullptr},
    };
    for (const Case &c : cases) {
        LogCapture cap;
        EXPECT_EQ(input(c.buffer, 1, c.len), c.result) << c.what;
        if (c.log) {
            EXPECT_TRUE(cap.contains(c.log)) << c.what;
        }
    }
}

TEST_F(WaterLevelInput, KeepsOnlyTheNewestRecordWithTheReadFields)
{
    ASSERT_EQ(input(waterBuffer(2, 1), 5), 0);
    // Frame, version and gauge count all differ from the first input, so 6, 3 and 2 below can only
    // come from this one.
    ASSERT_EQ(input(waterBuffer(3, 2), 6), 0);
    std::vector<WaterLevelInfo> list = stored();
    // Must be an ASSERT: list[0] on an empty vector would be undefined.
    ASSERT_EQ(list.size(), 1u);
    const WaterLevelInfo &r = list[0];
    EXPECT_EQ(r.frame, 6u);
    EXPECT_EQ(r.version, 3);
    EXPECT_EQ(r.gaugeNum, 2);
    // The second gauge is read, so a wrong step from one gauge to the next would show.
    const WaterGaugeInfo &g = r.gauges[1];
    EXPECT_EQ(g.rulerPoint1[0], 101);
    EXPECT_EQ(g.rulerPoint2[1], -1);
    EXPECT_EQ(g.nShowSeconds, 11u);
    EXPECT_EQ(g.nWaterStatus, 2);
    EXPECT_EQ(g.nColorKind, 1);
    EXPECT_EQ(g.nInfoKind, 1);
    EXPECT_FLOAT_EQ(g.fRulerValue2, 4.5f);
    EXPECT_EQ(g.textPoint[1], 60);
    EXPECT_FLOAT_EQ(g.fSectionSpeed, -1.0f);
    EXPECT_FLOAT_EQ(g.fTotalFlow, 4.0f);
    EXPECT_EQ(g.reserved1, 0) << "bytes not read stay zero";
    for (uint8_t byte : g.reserved2)
        EXPECT_EQ(byte, 0);
    const WaterGaugeInfo zero = {};
    // With two gauges, index 2 is the first unused slot, and it must hold nothing but zero bytes.
    EXPECT_EQ(std::memcmp(&r.gauges[2], &zero, sizeof zero), 0);
    AX_Guard hold(u->m_waterLevelLock);
    EXPECT_EQ(u->m_waterLevelShowSeconds, 10u) << "the first gauge's display time";
}

TEST_F(WaterLevelInput, RefusedOrSwitchedOffInputsKeepTheStoredRecord)
{
    ASSERT_EQ(input(waterBuffer(2, 1), 5), 0);
    {
        // The inner scope gives the lock back before the next inputs and before stored() takes it.
        // 1234 is a mark that an ignored input must leave alone.
        AX_Guard hold(u->m_waterLevelLock);
        u->m_waterLevelShownMs = 1234;
    }
    EXPECT_EQ(input(waterBuffer(7, 1), 6), -1);
    DRAW_SetEnable(port.port(), 28, 0);
    // A switched-off input still reports success, unlike the refused version 7 before it.
    EXPECT_EQ(input(waterBuffer(2, 3), 8), 0);
    EXPECT_EQ(u->m_nFrameSeq, 8) << "the frame is stamped all the same";
    std::vector<WaterLevelInfo> list = stored();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].frame, 5u);
    AX_Guard hold(u->m_waterLevelLock);
    EXPECT_EQ(u->m_waterLevelShownMs, 1234u);
}

TEST_F(WaterLevelInput, ClearEmptiesTheListAndTheCounters)
{
    ASSERT_EQ(input(waterBuffer(2, 1), 5), 0);
    {
        AX_Guard hold(u->m_waterLevelLock);
        // Marks other than zero, so the zeros after the clear cannot be mere starting values.
        u->m_waterLevelShownMs = 99;
        u->m_waterLevelLastTick = 7;
    }
    EXPECT_EQ(u->clearWaterLevelData(), 0);
    EXPECT_TRUE(stored().empty());
    AX_Guard hold(u->m_waterLevelLock);
    EXPECT_EQ(u->m_waterLevelShownMs, 0u);
    EXPECT_EQ(u->m_waterLevelLastTick, 0u);
}

TEST(EventInfoInput, BlockIsStoredAtItsLayout)
{
    RecordedPort port(9516);
    ASSERT_TRUE(port.opened());
    EventInfoBlock block = {};
    std::strcpy(block.sText, "gate");
    block.nDirection = 2;
    block.lines[1].nPointNum = 2;
    block.lines[1].points[1] = {70, 80};
    block.nObjectNum = 1;
    block.objects[0].box[2] = 900;
    // Success is 1 here, where the water-level input answers 0.
    EXPECT_EQ(DRAW_InputEventInfo(port.port(), 0, &block, int(sizeof block)), 1);
    EventInfoBlock got;
    // Equal sizes let the memcpy below fill got completely without reading past the stored block.
    static_assert(sizeof got == CQELDataUnit::kEventInfoSize, "the stored block");
    {
        AX_Guard hold(port.unit()->m_eventInfoLock);
        std::memcpy(&got, port.unit()->m_eventInfo, sizeof got);
    }
    EXPECT_STREQ(got.sText, "gate");
    EXPECT_EQ(got.lines[1].points[1].y, 80);
    EXPECT_EQ(got.objects[0].box[2], 900);
}

} // namespace
