// The exported-call frame: result codes for open and closed ports, unit
// references held by calls, and the log line every call writes.
#include "LogCapture.h"
#include "Tessaline.h"
#include "qelData.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace {

// No test in this file opens this port, so calls on it take the path for a missing unit.
const int kClosedPort = 424242;

// Returns how many references others hold on the port's unit, or 0 when the port is closed.
// getUnit adds a reference of its own, which is given back here and left out of the result.
uint32_t unitRefs(int port)
{
    CQELDataUnit *unit = CQELData::instance()->getUnit(port);
    if (!unit)
        return 0;
    // The count is read before the release, since the unit must not be touched once our reference
    // is gone.
    uint32_t n = unit->refCount();
    unit->release();
    return n - 1; // without the reference taken here
}

// std::function lets lambdas with and without captures stand in one list.
struct ClosedPortCase {
    const char *call;
    std::function<int()> run;
    int expected;
};

// The arguments are otherwise plausible, so the result comes from the closed port. Two calls
// differ from the usual -1: SetTrackEX2Sharp gives 0 and SetKeyValue gives -2, and a caller that
// tests for -1 alone would miss them.
TEST(Registry, ClosedPortResults)
{
    // Some cases capture these by reference, so they must live until the loop below has run.
    unsigned char buf[8] = {};
    POINT pt = {0, 0};
    ExtraStringInfo info = {};
    const std::vector<ClosedPortCase> cases = {
        {"Close", [] { return DRAW_Close(kClosedPort); }, -1},
        {"Reset", [] { return DRAW_Reset(kClosedPort, 1); }, -1},
        {"InputJsonData", [&] { return DRAW_InputJsonData(kClosedPort, "{}", 2, 1); }, -1},
        {"InputRuleData", [&] { return DRAW_InputRuleData(kClosedPort, 0, buf, 8); }, -1},
        {"InputRuleDataEx", [&] { return DRAW_InputRuleDataEx(kClosedPort, 0, buf, 8); }, -1},
        {"InputEventInfo", [&] { return DRAW_InputEventInfo(kClosedPort, 0, buf, 8); }, -1},
        {"InputTrackData", [&] { return DRAW_InputTrackData(kClosedPort, 0, buf, 8, 1); }, -1},
        {"InputTrackDataEx2", [&] { return DRAW_InputTrackDataEx2(kClosedPort, 7, buf, 8, 1); }, -1},
        {"InputAlarmData", [&] { return DRAW_InputAlarmData(kClosedPort, 0, buf, 8); }, -1},
        {"InputAlarmDataEx", [&] { return DRAW_InputAlarmDataEx(kClosedPort, 0, buf, 8); }, -1},
        {"InputQELData", [&] { return DRAW_InputQELData(kClosedPort, 11, buf, 8, 1); }, -1},
        {"InputMoveCheckData", [&] { return DRAW_InputMoveCheckData(kClosedPort, 0, buf, 8, 1); }, -1},
        {"InputTextData", [] { TextDataItem t = {}; return DRAW_InputTextData(kClosedPort, &t, 1); }, -1},
        {"Draw", [] { return DRAW_Draw(kClosedPort, nullptr, nullptr, 1); }, -1},
        {"DrawByRenderHandle", [] { return DRAW_DrawByRenderHandle(kClosedPort, nullptr, 1); }, -1},
        {"Refresh", [] { return DRAW_Refresh(kClosedPort, 1); }, -1},
        {"SetRuleColor", [] { RuleColor c = {1, 0}; return DRAW_SetRuleColor(kClosedPort, &c, 1); }, -1},
        {"SetLifeCount", [] { return DRAW_SetLifeCount(kClosedPort, 1, 5); }, -1},
        {"SetEnable", [] { return DRAW_SetEnable(kClosedPort, 1, 1); }, -1},
        {"SetPen", [] { return DRAW_SetPen(kClosedPort, 1, 0, 1, 0); }, -1},
        {"Ioctl", [&] { return DRAW_Ioctl(kClosedPort, 0, buf, 4); }, -1},
        {"SetTime", [] { return DRAW_SetTime(kClosedPort, 1, 1); }, -1},
        {"SetTrackObjectColor", [] { return DRAW_SetTrackObjectColor(kClosedPort, 1, 2, 0, false, false); }, -1},
        {"SetTrackEX2Sharp", [] { return DRAW_SetTrackEX2Sharp(kClosedPort, true); }, 0},
        {"QELGeneralConfig", [&] { return DRAW_QELGeneralConfig(kClosedPort, 3, buf, 8); }, -1},
        {"SetKeyValue", [&] { return DRAW_SetKeyValue(kClosedPort, 1, buf, 8); }, -2},
        {"ExtraString", [&] { return DRAW_ExtraString(kClosedPort, "x", &info, &pt, 0.0f); }, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.call;
}

// These calls work on no unit: InputJpegData returns 0 even with a closed port number, and a null
// translation buffer is not reported as an error.
TEST(Registry, ProcessWideCallsNeedNoPort)
{
    EXPECT_EQ(DRAW_Startup(), 0);
    EXPECT_EQ(DRAW_GetLastError(), 0);
    EXPECT_EQ(DRAW_InputJpegData(kClosedPort, "x", 1), 0);
    EXPECT_EQ(DRAW_SetTranslateString(nullptr), 0);
    DRAW_Cleanup();
}

// Opening is not counted. The first open gives 1, a second gives 0 and adds nothing, so a single
// close shuts the port and the next one finds it closed.
TEST(Registry, OpenTwiceThenCloseTwice)
{
    const int port = 100;
    EXPECT_EQ(DRAW_Open(port), 1);
    EXPECT_EQ(DRAW_Open(port), 0);
    EXPECT_EQ(DRAW_Close(port), 0);
    EXPECT_EQ(DRAW_Close(port), -1);
    EXPECT_EQ(DRAW_Open(port), 1) << "a closed port opens again";
    EXPECT_EQ(DRAW_Close(port), 0);
}

TEST(Registry, AnyPortNumberIsAccepted)
{
    // The lowest int is written as a subtraction because the literal 2147483648 does not fit in an
    // int.
    for (int port : {-2147483647 - 1, -1, 0, 2147483647}) {
        EXPECT_EQ(DRAW_Open(port), 1) << port;
        EXPECT_EQ(DRAW_Close(port), 0) << port;
    }
}

// Holds the results of an open port against those of a closed one. Bad arguments, such as a null
// text or a size of 0, give the same -1 as a closed port, so the code alone does not tell a caller
// which of the two happened.
TEST(Registry, OpenPortResults)
{
    const int port = 101;
    ASSERT_EQ(DRAW_Open(port), 1);
    EXPECT_EQ(DRAW_Reset(port, 100), 0);
    EXPECT_EQ(DRAW_Reset(port, 46), 0);
    EXPECT_EQ(DRAW_Reset(port, 1), 1);
    EXPECT_EQ(DRAW_SetTrackEX2Sharp(port, true), 1);
    EXPECT_EQ(DRAW_SetKeyValue(port, 1, "ab", 2), 0);
    EXPECT_EQ(DRAW_QELGeneralConfig(port, 999, "x", 1), 0) << "the unit's refusal is not passed on";
    EXPECT_EQ(DRAW_Refresh(port, 3), 0);
    EXPECT_EQ(DRAW_InputJsonData(port, nullptr, 10, 1), -1);
    EXPECT_EQ(DRAW_InputRuleData(port, 0, "x", 0), -1);
    EXPECT_EQ(DRAW_InputTextData(port, nullptr, 1), -1);
    EXPECT_EQ(DRAW_Close(port), 0);
}

// Mixes calls that succeed with calls that are refused, because an early return is where a
// reference is most easily left behind. One lost reference would raise the count above 1 and keep
// the unit alive after the close.
TEST(Registry, EveryCallReleasesItsReference)
{
    const int port = 102;
    ASSERT_EQ(DRAW_Open(port), 1);
    POINT anchor = {10, 10};
    ExtraStringInfo info = {};
    EXPECT_EQ(DRAW_SetTrackObjectColor(port, 1, 0, RGB(1, 2, 3), false, false), -1);
    // The angle may be from -90 to 90 with both ends included: 90.0 is drawn and 90.5 refused.
    EXPECT_EQ(DRAW_ExtraString(port, "text", &info, &anchor, 90.0f), 0);
    EXPECT_EQ(DRAW_ExtraString(port, "text", &info, &anchor, 90.5f), -1);
    EXPECT_EQ(DRAW_ExtraString(port, "text", &info, nullptr, 0.0f), -1);
    EXPECT_EQ(DRAW_ExtraString(port, nullptr, &info, &anchor, 0.0f), -1);
    DRAW_SetShowType(port, 3);
    DRAW_SetFrameNum(port, 9);
    EXPECT_EQ(unitRefs(port), 1u) << "only the registry's reference is left";
    EXPECT_EQ(DRAW_Close(port), 0);
}

TEST(Registry, ExtraStringRefusalLogs)
{
    const int port = 103;
    ASSERT_EQ(DRAW_Open(port), 1);
    POINT anchor = {1, 2};
    ExtraStringInfo info = {};
    LogCapture cap;
    EXPECT_EQ(DRAW_ExtraString(port, "t", &info, &anchor, -90.5f), -1);
    EXPECT_TRUE(cap.contains("ERROR TESSALINE Tessaline.cpp"));
    EXPECT_TRUE(cap.contains("DRAW_ExtraString invalid paras\n"));
    // The arguments are checked before the entry line is written, so a refused call leaves the
    // error and no "Enter" line.
    EXPECT_FALSE(cap.contains("Enter DRAW_ExtraString"));
    // A capture of its own, so that nothing logged by the refused call can satisfy the check
    // below.
    LogCapture ok;
    EXPECT_EQ(DRAW_ExtraString(port, "t", &info, &anchor, -90.0f), 0);
    EXPECT_TRUE(ok.contains("anchor:(1,2), angle:(-90.00)"));
    // A size factor without a size, or one that scales any font past every
    // surface, is refused the same way; ordinary ones are drawn.
    struct Factor {
        float value;
        int result;
    };
    // The size of the factor is what counts, not its sign: -2.0 is accepted, while 1e9 and -1e9
    // are both refused.
    const Factor factors[] = {{std::nanf(""), -1}, {INFINITY, -1}, {-INFINITY, -1}, {1e9f, -1},
                              {-1e9f, -1},         {0.0f, 0},      {1.5f, 0},       {-2.0f, 0}};
    for (const Factor &f : factors) {
        info.sizeFactor = f.value;
        LogCapture log;
        EXPECT_EQ(DRAW_ExtraString(port, "t", &info, &anchor, 0.0f), f.result) << f.value;
        // Checked both ways: a refusal must log the error and an accepted factor must not.
        EXPECT_EQ(log.contains("DRAW_ExtraString invalid paras\n"), f.result == -1) << f.value;
    }
    DRAW_Close(port);
}

TEST(Registry, PlainSettersStoreTheirValues)
{
    const int port = 104;
    ASSERT_EQ(DRAW_Open(port), 1);
    DRAW_SetShowType(port, 5);
    DRAW_SetShowTrackType(port, 2);
    DRAW_SetFrameNum(port, 77);
    DRAW_StopDrawTrackQel(port, true);
    DRAW_SetTrackObjID(port, 12);
    DRAW_SetVideoFrameRate(port, 50);
    DRAW_Pause(port, true);
    DRAW_SetQELRegionDrawEnable(port, true);
    // Used for its address, which must come back unchanged as the user pointer.
    int user = 0;
    // A lambda without captures converts to the plain function pointer that the callback parameter
    // needs.
    auto cb = [](const char *, int32_t, char *, int32_t *, void *) { return 0; };
    DRAW_SetTranslateCallback(port, cb, &user);
    CQELDataUnit *unit = CQELData::instance()->getUnit(port);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->m_nShowType, 5);
    EXPECT_EQ(unit->m_nShowTrackType, 2);
    EXPECT_EQ(unit->m_nFrameNum, 77);
    EXPECT_EQ(unit->m_bStopDraw, 1);
    EXPECT_EQ(unit->m_nFollowObjId, 12);
    EXPECT_EQ(unit->m_nVideoFrameRate, 50);
    EXPECT_EQ(unit->m_bPause, 1);
    EXPECT_EQ(unit->m_bRegionDrawEnable, 1);
    EXPECT_EQ(unit->translateCB.load().user, &user);
    EXPECT_NE(unit->translateCB.load().func, nullptr);
    // Gives back the reference taken by getUnit above. Without this the unit would outlive
    // DRAW_Close.
    unit->release();
    DRAW_Close(port);
}

// line is a piece of the log text, not a whole line. The number after "Tessaline.cpp:" changes
// with the source, so the level and file in front of it and the message after it are checked by
// separate entries.
struct LogLineCase {
    const char *what;
    std::function<void()> run;
    const char *line;
};

// The port is open beforehand, so the "Open" entries are repeated opens, which still log. Colours
// are logged as one decimal number: RGB(0, 0, 255) has blue in the third byte, 255 * 65536 =
// 16711680.
TEST(Registry, CallsLogTheirLine)
{
    const int port = 105;
    ASSERT_EQ(DRAW_Open(port), 1);
    const std::vector<LogLineCase> cases = {
        {"Open", [] { DRAW_Open(105); }, "DEBUG TESSALINE Tessaline.cpp:"},
        {"Open text", [] { DRAW_Open(105); }, "DRAW_Open nPort:105\n"},
        {"Reset", [] { DRAW_Reset(105, 7); }, "DRAW_Reset nPort:105, nType:7\n"},
        {"KeyValue", [] { DRAW_SetKeyValue(105, 3, "v", 1); }, "TRACE TESSALINE"},
        {"Startup", [] { DRAW_Startup(); }, "INFO TESSALINE Tessaline.cpp"},
        {"Startup text", [] { DRAW_Startup(); }, "Tessaline Version: 2.0.0.49402845-20260203\n"},
        {"SurfaceParam", [] { DRAW_SetDrawSurfaceParam(105, nullptr); }, "Interface invalid on this platform!\n"},
        {"DisplayScale", [] { DRAW_SetDisplayScale(105, nullptr); }, "INFO TESSALINE"},
        {"Ex2", [] { DRAW_InputTrackDataEx2(105, 25, "x", 1, 4); },
         "DRAW_InputTrackDataEx2 nPort:105, nType:25, nFrameSeq:4\n"},
        {"Region", [] { RECT rc = {1, 2, 3, 4}; DRAW_SetQELDisplayRegion(105, &rc, true); },
         "rectRegion:left:1,top:2,right:3,bottom:4\n"},
        {"PolyLine", [] { DRAW_ExtraPolyLine(105, nullptr, 0, RGB(0, 0, 255), 1); }, "color: 16711680\n"},
        {"ShowTrackType", [] { DRAW_SetShowTrackType(105, 3); }, "setShowTrackType 0x"},
        {"Encode", [] { DRAW_SetStringEncodeType(0); }, "DRAW_SetStringEncodeType, nStringEncodeType:0\n"},
        {"TranslateNull", [] { DRAW_SetTranslateString(nullptr); }, "DRAW_SetTranslateString languageBuffer Invalid\n"},
        {"Close", [] { DRAW_Close(424243); }, "DRAW_QELGeneralConfig nPort:424243, nQELType:40"},
    };
    for (const auto &c : cases) {
        LogCapture cap;
        c.run();
        EXPECT_TRUE(cap.contains(c.line)) << c.what << " logged:\n" << cap.text();
    }
    // Each lambda has a type of its own. The unary plus turns them into function pointers of one
    // type, which the braced list needs.
    for (auto silent : {+[] { DRAW_Cleanup(); }, +[] { DRAW_GetLastError(); }, +[] { DRAW_InputJpegData(105, "x", 1); }}) {
        LogCapture cap;
        silent();
        EXPECT_EQ(cap.text(), "");
    }
    DRAW_Close(port);
}

// Plays a call that is still running while another thread closes the port. The close removes the
// unit from the registry and drops the registry's reference, but the memory must stay until the
// last holder releases it.
TEST(RegistryThreads, UnitOutlivesCloseWhileACallHoldsIt)
{
    const int port = 200;
    ASSERT_EQ(DRAW_Open(port), 1);
    CQELDataUnit *held = CQELData::instance()->getUnit(port); // a running call's reference
    ASSERT_NE(held, nullptr);
    std::thread closer([] { EXPECT_EQ(DRAW_Close(200), 0); });
    // Joining first makes sure that the close has finished before the state is checked.
    closer.join();
    EXPECT_EQ(CQELData::instance()->getUnit(port), nullptr);
    EXPECT_EQ(held->refCount(), 1u);
    held->m_nShowType = 1; // still alive: ASan would report a freed unit
    // The pointer in held must not be used after this line.
    EXPECT_EQ(held->release(), 0u) << "the last release destroys it";
}

// Eight threads work on the same four ports with no order between them, so a call may find its
// port open, closed or closing. Single results are not checked. The test is that nothing crashes,
// which tells most under a sanitizer, and that no port stays registered at the end.
TEST(RegistryThreads, ConcurrentOpenCloseAndCalls)
{
    std::atomic<int> opened{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &opened] {
            for (int i = 0; i < 300; ++i) {
                // The port repeats every 4 steps and the call below every 5, so each thread runs
                // through all 20 pairings every 20 steps, 15 times in 300.
                int port = 300 + (i + t) % 4;
                switch ((i * 7 + t) % 5) {
                // Adds 1 for an open that created a unit and 0 for one that found the port open.
                case 0: opened += DRAW_Open(port); break;
                case 1: DRAW_Close(port); break;
                // The remainder keeps the type between 0 and 45.
                case 2: DRAW_SetPen(port, i % 46, 0, 1, RGB(i, 0, 0)); break;
                case 3: DRAW_Reset(port, i % 50); break;
                default: DRAW_SetKeyValue(port, i, "v", 1); break;
                }
            }
        });
    }
    for (auto &th : threads)
        th.join();
    // The threads may leave any of the ports open. Closing one that is already closed returns -1,
    // which does not matter here.
    for (int port = 300; port < 304; ++port)
        DRAW_Close(port);
    EXPECT_GT(opened.load(), 0);
    for (int port = 300; port < 304; ++port)
        EXPECT_EQ(CQELData::instance()->getUnit(port), nullptr);
}

} // namespace
