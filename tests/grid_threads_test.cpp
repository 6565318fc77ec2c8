// Grid, time-box, rule-statistics and smart-motion input on one thread while
// another draws and a third clears: every store is read and written under
// its lock (ThreadSanitizer runs this suite).
#include "RecordingDrawer.h"

#include "Tessaline.h"
#include "TessalineRecords.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

void *const kHandle = reinterpret_cast<void *>(0x5678);

// The counter is a plain int with no lock, which holds only while DRAW_DrawByRenderHandle is
// called from a single thread, as it is here.
int countReports(uint32_t, uint32_t, int32_t, int32_t, const void *, int32_t, void *user)
{
    ++*static_cast<int *>(user); // drawing thread only
    return 0;
}

TEST(GridThreads, InputDrawAndClearRunTogether)
{
    RecordedPort port(9603);
    ASSERT_TRUE(port.opened());
    const int p = port.port();
    port.rec.setWindowSize(640, 480);
    DRAW_SetEnable(p, 7, 1);
    int reports = 0;
    DRAW_SetDrawOneTrackCallback(p, countReports, &reports);

    // The buffer is 4 + 16 = 20 bytes, and everything after the first two bytes stays 0xFF. The
    // same bytes serve both the move-check call and code 36.
    std::vector<uint8_t> grid(4 + 16, 0xFF);
    grid[0] = 4;
    grid[1] = 4;
    std::vector<uint8_t> boxes(2 * sizeof(TimeBoxInfo));
    TimeBoxInfo t = {};
    t.box[0] = t.box[1] = 4096;
    t.box[2] = t.box[3] = 100;
    std::memcpy(boxes.data(), &t, sizeof t);
    std::memcpy(boxes.data() + sizeof t, &t, sizeof t);
    // The head points to the group and the group to the item, so the input call hands over
    // pointers rather than one flat block. All three must live until the input thread is joined.
    RuleStatItem item = {1, 1, 5, {}};
    RuleStatGroup group = {};
    group.pItems = &item;
    group.nItemNum = 1;
    RuleStatHead head = {};
    head.nGroupNum = 1;
    head.pGroups = &group;
    std::vector<uint8_t> motion(sizeof(MotionData) + sizeof(MotionObjData));
    motion[1] = 1;
    MotionObjData obj = {};
    obj.box[2] = obj.box[3] = 500;

    const int kRounds = 200;
    std::thread in([&] {
        for (int i = 0; i < kRounds; ++i) {
            DRAW_InputMoveCheckData(p, 0, grid.data(), static_cast<int>(grid.size()), i);
            DRAW_InputQELData(p, 36, grid.data(), static_cast<int>(grid.size()), i);
            DRAW_InputQELData(p, 16, boxes.data(), static_cast<int>(boxes.size()), i);
            DRAW_InputQELData(p, 22, &head, sizeof head, i);
            // The ids run through 0 to 6 again and again, so later rounds bring back ids that are
            // already known. Only this thread touches obj and motion.
            obj.nObjectID = static_cast<uint32_t>(i % 7);
            std::memcpy(motion.data() + sizeof(MotionData), &obj, sizeof obj);
            DRAW_InputQELData(p, 23, motion.data(), static_cast<int>(motion.size()), i);
        }
    });
    std::thread drawer([&] {
        for (int i = 0; i < kRounds; ++i)
            DRAW_DrawByRenderHandle(p, kHandle, i);
    });
    CQELDataUnit *u = port.unit();
    std::thread clearer([&] {
        // There are 20 rounds of clearing against 200 of input. The time boxes are not cleared
        // here, which is why their count can be checked exactly below.
        for (int i = 0; i < kRounds / 10; ++i) {
            u->clearAlarmMap();
            u->clearVideoOverlayList();
            u->clearSmartMotion();
            u->clearRuleStatData();
        }
    });
    // The checks read the unit's members without taking a lock, so all three threads must have
    // ended first.
    in.join();
    drawer.join();
    clearer.join();

    // A last clear may fall before or after the last input, so the cleared stores have only upper
    // limits: the rule statistics may hold 0 or 1 entries.
    EXPECT_LE(u->m_AlarmMap.size(), CQELDataUnit::kMaxGridNodes);
    EXPECT_LE(u->m_VideoOverlayList.size(), CQELDataUnit::kMaxGridNodes);
    EXPECT_EQ(u->m_timeBoxCount, 2);
    EXPECT_LE(u->m_ruleStatList.size(), 1u);
    EXPECT_EQ(port.rec.misuseCount(), 0);
}

} // namespace
