// The statistics input (DRAW_InputQELData type 25): people-count lines from
// the crowd-distribution configuration, heat images, region proportions and
// vehicle counts, their limits and refusals; and the configuration as the
// binary and JSON rule inputs fill it from type-556 rules.
#include "HostInputs.h"
#include "LogCapture.h"
#include "RecordingDrawer.h"
#include "WebRuleBuffer.h"

#include "Tessaline.h"
#include "TessalineRecords.h"
#include "Translate/Translate.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const int kStatType = 25;

struct StatisticsInput : ::testing::Test {
    RecordedPort port{9511};
    CQELDataUnit *u = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
    }
    // A negative len passes the true size of b; a test that needs a cut buffer gives a smaller
    // one, and the bytes behind it still exist.
    int input(const std::vector<uint8_t> &b, int frame = 1, int len = -1)
    {
        return DRAW_InputQELData(port.port(), kStatType, b.data(), len < 0 ? int(b.size()) : len, frame);
    }
    // Fills entries 1 to count - 1 and leaves entry 0 to the total line: configure(2) makes one
    // region, R1, at (100, 200).
    void configure(int count)
    {
        for (int k = 1; k < count; ++k) {
            const std::string name = "R" + std::to_string(k);
            u->setCrowdDistriRule(k, name.c_str(), QelPoint{100 * k, 200 * k});
        }
    }
    size_t images()
    {
        AX_Guard hold(u->m_statLock);
        return u->m_heatImageList.size();
    }
    // Copies the texts out under the lock, so that a comparison can run after it is released.
    std::vector<std::string> lines()
    {
        AX_Guard hold(u->m_statLock);
        std::vector<std::string> out;
        for (const StatTextItem &i : u->m_statTextItems)
            out.push_back(i.text.get());
        return out;
    }
};

TEST_F(StatisticsInput, ConfigurationStartsWithItsCreationValues)
{
    const CrowdDistriConfig *c = u->m_pCrowdDistriConfig.get();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->count, 0);
    for (const CrowdDistriEntry &e : c->entries) {
        EXPECT_EQ(e.x, 0u);
        EXPECT_EQ(e.fontSize, 24);
        EXPECT_EQ(e.red + e.green + e.blue, 3 * 255);
        EXPECT_EQ(e.format, 0);
    }
    for (const auto &name : c->names)
        EXPECT_EQ(name[0], '\0');
}

TEST_F(StatisticsInput, LinesFollowTheConfiguredRegions)
{
    configure(2); // the total line and region 1
    // Three counts arrive, but the two configured entries cover the total and region 1, so 6 and 7
    // get no line. The total is printed as sent: 12, not the sum 18.
    EXPECT_EQ(input(crowdBuffer(40, 12, {5, 6, 7}, 4, 2)), 0);
    const std::vector<std::string> want = {translate("com.TotalNumber") + " 12",
                                           "R1" + translate("com.PeopleNum") + " 5"};
    EXPECT_EQ(lines(), want);
    AX_Guard hold(u->m_statLock);
    EXPECT_EQ(u->m_statTextItems[1].x, 100u);
    EXPECT_EQ(u->m_statTextItems[1].y, 200u);
    EXPECT_EQ(u->m_statTextItems[1].fontSize, 24);
    ASSERT_EQ(u->m_heatImageList.size(), 1u);
    const CrowdDistriHeatImage &img = *u->m_heatImageList.front();
    EXPECT_EQ(img.frame, 1u);
    EXPECT_EQ(img.width, 4);
    EXPECT_EQ(img.height, 2);
    EXPECT_EQ(img.bmpSize, 58 + 4 * 4 * 2);
    EXPECT_NE(img.bitmap, nullptr);
}

TEST_F(StatisticsInput, RegionsBeyondTheConfigurationOrCountsGiveNoLine)
{
    // Five entries but only two counts: the lines stop at the total and regions 1 and 2. Together
    // with the test above, the smaller of the configured count and n + 1 decides.
    configure(5);
    EXPECT_EQ(input(crowdBuffer(61, 3, {1, 2}, 2, 2)), 0);
    EXPECT_EQ(lines().size(), 3u); // n + 1

    // A count of 0 drops even the total line, but the input still succeeds and its image is stored
    // as the second one.
    u->m_pCrowdDistriConfig->count = 0;
    EXPECT_EQ(input(crowdBuffer(61, 3, {1, 2}, 2, 2), 2), 0);
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(images(), 2u);
}

TEST_F(StatisticsInput, WithoutConfigurationTheInputFailsWhileLinesAreOn)
{
    configure(2);
    ASSERT_EQ(input(crowdBuffer(40, 1, {1}, 2, 2)), 0);
    // With the lines on, a missing configuration ends the input after the old lines are cleared
    // and before an image is stored, so the image count stays 1. With slot 3 off the configuration
    // is not needed and the same buffer goes through.
    u->m_pCrowdDistriConfig.reset();
    EXPECT_EQ(input(crowdBuffer(40, 1, {1}, 2, 2)), -1);
    EXPECT_TRUE(lines().empty()) << "the old lines go first";
    EXPECT_EQ(images(), 1u);
    DRAW_SetEnable(port.port(), 3, 0);
    EXPECT_EQ(input(crowdBuffer(40, 1, {1}, 2, 2)), 0);
    EXPECT_EQ(images(), 2u);
}

TEST_F(StatisticsInput, Slot25OffStoresNoCrowdDataButStillTheRuleStatistics)
{
    DRAW_SetEnable(port.port(), 25, 0);
    EXPECT_EQ(input(crowdBuffer(40, 1, {1}, 2, 2)), 0);
    // Sub-type 99 also returns 0 here; with the slot on, RefusedBuffers gets -1 for the unknown
    // sub-type 41.
    EXPECT_EQ(input(crowdBuffer(99, 1, {1}, 2, 2)), 0);
    EXPECT_EQ(images(), 0u);
    // The filled fields are the entry's own size 12, rule id 4 and proportion 30.
    QelRegionProportionEntry e = {12, {}, 4, {}, 30, {}};
    EXPECT_EQ(input(proportionBuffer({e})), 0);
    EXPECT_EQ(input(vehicleBuffer({vehicle(3, 9)}), 5), 0);
    AX_Guard hold(u->m_statLock);
    EXPECT_EQ(u->m_flowStatList.size(), 1u);
    EXPECT_EQ(u->m_flowStatEntryMap.size(), 1u);
}

TEST_F(StatisticsInput, RefusedBuffers)
{
    // 12 bytes of head, 4 of counts, 4 of grid size and 9 cells make 29. The lengths 11, 17 and 28
    // stop short of the head (12), of counts plus grid size (20) and of the grid (29).
    std::vector<uint8_t> shortGrid = crowdBuffer(40, 1, {1, 2}, 3, 3);
    struct Case {
        const char *what;
        std::vector<uint8_t> buffer;
        int len;
        const char *log; // null: nothing logged
    } cases[] = {
        {"unknown sub-type", crowdBuffer(41, 1, {1}, 2, 2), -1, nullptr},
        {"empty grid width", crowdBuffer(40, 1, {1}, 0, 2), -1, nullptr},
        {"empty grid height", crowdBuffer(61, 1, {1}, 2, 0), -1, nullptr},
        {"header cut", shortGrid, 11, "inputStatisticsData buffer too short. nBufferLen:11"},
        {"counts cut", shortGrid, 17, "inputStatisticsData buffer too short. nBufferLen:17"},
        {"grid cut", shortGrid, int(shortGrid.size()) - 1, "inputStatisticsData buffer too short."},
        {"one byte", shortGrid, 1, nullptr},
    };
    for (const Case &c : cases) {
        // A fresh capture for each case keeps one case's message from satisfying the next.
        LogCapture cap;
        EXPECT_EQ(input(c.buffer, 1, c.len), -1) << c.what;
        if (c.log) {
            EXPECT_TRUE(cap.contains(c.log)) << c.what;
        } else {
            EXPECT_FALSE(cap.contains("inputStatisticsData")) << c.what;
        }
    }
    EXPECT_EQ(images(), 0u);
    EXPECT_EQ(u->inputStatisticsData(nullptr, 10, 1), -1);
}

TEST_F(StatisticsInput, TheFiftiethImageClearsTheGroupAtTheNextInput)
{
    configure(2);
    // All 50 images are still there after the fiftieth input; the clearing waits for the next one,
    // whose image then stands alone with frame 77.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(input(crowdBuffer(40, 1, {1}, 1, 1), i), 0);
    EXPECT_EQ(images(), 50u);
    EXPECT_EQ(input(crowdBuffer(40, 1, {1}, 1, 1), 77), 0);
    AX_Guard hold(u->m_statLock);
    ASSERT_EQ(u->m_heatImageList.size(), 1u);
    EXPECT_EQ(u->m_heatImageList.front()->frame, 77u);
}

TEST_F(StatisticsInput, VehicleCountsKeepSixFrames)
{
    for (int f = 1; f <= 6; ++f)
        ASSERT_EQ(input(vehicleBuffer({vehicle(1, uint16_t(f))}), f * 10), 0);
    {
        AX_Guard hold(u->m_statLock);
        EXPECT_EQ(u->m_flowStatEntryMap.size(), 6u);
    }
    // The seventh drops the smallest frame before storing.
    ASSERT_EQ(input(vehicleBuffer({vehicle(1, 7), vehicle(2, 8), vehicle(3, 9, 12), vehicle(4, 10)}), 5), 0);
    AX_Guard hold(u->m_statLock);
    ASSERT_EQ(u->m_flowStatEntryMap.size(), 6u);
    EXPECT_EQ(u->m_flowStatEntryMap.count(10), 0u);
    const auto &entries = u->m_flowStatEntryMap.at(5);
    ASSERT_EQ(entries.size(), 2u) << "the entry of size 12 ends the walk";
    EXPECT_EQ(entries[1].nRuleId, 2);
    EXPECT_EQ(entries[1].nVehicleNum, 8);
}

TEST_F(StatisticsInput, RegionProportionsAreReplacedAndWalkedByTheirSizes)
{
    QelRegionProportionEntry a = {12, {}, 4, {}, 30, {}};
    QelRegionProportionEntry b = {12, {}, 5, {}, 60, {}};
    ASSERT_EQ(input(proportionBuffer({a, b})), 0);
    ASSERT_EQ(input(proportionBuffer({b})), 0);
    {
        AX_Guard hold(u->m_statLock);
        ASSERT_EQ(u->m_flowStatList.size(), 1u);
        EXPECT_EQ(u->m_flowStatList.front()->nProportion, 60);
    }
    // A size field of 0 cannot be stepped over: the walk ends after it.
    QelRegionProportionEntry stuck = {0, {}, 6, {}, 10, {}};
    // The entry with size 0 is itself stored, as rule 6, but a behind it is not reached.
    ASSERT_EQ(input(proportionBuffer({stuck, a})), 0);
    {
        AX_Guard hold(u->m_statLock);
        ASSERT_EQ(u->m_flowStatList.size(), 1u);
        EXPECT_EQ(u->m_flowStatList.front()->nRuleId, 6);
    }
    // A total length beyond the buffer is refused; the stored list stays.
    std::vector<uint8_t> lying = proportionBuffer({a, b});
    LogCapture cap;
    // The head states 8 + 2 * 12 = 32 bytes while only 28 are passed.
    EXPECT_EQ(input(lying, 1, int(lying.size()) - 4), -1);
    EXPECT_TRUE(cap.contains("inputFlowStatList nTotalLen:32 exceeds nBufferLen:28"));
    AX_Guard hold(u->m_statLock);
    EXPECT_EQ(u->m_flowStatList.size(), 1u);
}

// ---- the configuration as the rule inputs fill it ----

TEST_F(StatisticsInput, BinaryCrowdRulesFillEntriesOneToEight)
{
    std::vector<QelWebRule> rules;
    for (int i = 0; i < 9; ++i) {
        QelWebRule r = makeWebRule(556, "crowd" + std::to_string(i + 1), i + 1);
        r.nRuleRegionNum = 1;
        r.ruleRegions[0].nPointNum = 3;
        // The region's first point becomes the position of the line: the second rule puts (20, 40)
        // into entry 2.
        r.ruleRegions[0].points[0] = {10 * (i + 1), 20 * (i + 1)};
        rules.push_back(r);
    }
    // A rule of another type in second place must not use up an entry: crowd2 still lands in entry
    // 2, so entries count the type-556 rules and not positions in the list.
    rules.insert(rules.begin() + 1, makeWebRule(3, "other", 50));
    WebRuleBuffer buffer(rules);
    ASSERT_EQ(DRAW_InputRuleData(port.port(), 0, buffer.data(), buffer.len()), 0);
    // This reference is read again after the second input, so the unit must refill the same
    // configuration object and not replace it.
    const CrowdDistriConfig &c = *u->m_pCrowdDistriConfig;
    // The count is one past the last filled entry: eight rules in 1 to 8 give 9.
    EXPECT_EQ(c.count, 9) << "the ninth crowd rule changes nothing";
    EXPECT_STREQ(c.names[0], "");
    EXPECT_STREQ(c.names[1], "crowd1");
    EXPECT_STREQ(c.names[2], "crowd2");
    EXPECT_STREQ(c.names[8], "crowd8");
    EXPECT_EQ(c.entries[2].x, 20u);
    EXPECT_EQ(c.entries[2].y, 40u);
    EXPECT_EQ(c.entries[8].x, 80u);
    EXPECT_EQ(c.entries[0].x, 0u);

    // A new list restarts at 1 and leaves the higher entries as they were.
    WebRuleBuffer one(std::vector<QelWebRuleEx>{makeWebRuleEx(556, "again", 1)});
    ASSERT_EQ(DRAW_InputRuleDataEx(port.port(), 0, one.data(), one.len()), 0);
    EXPECT_EQ(c.count, 2);
    EXPECT_STREQ(c.names[1], "again");
    EXPECT_STREQ(c.names[2], "crowd2");
}

TEST_F(StatisticsInput, JsonCrowdRulesFillTheConfigurationToo)
{
    // One rule with two regions fills two entries, each from its region's name and first point;
    // with the total line that makes a count of 3.
    const std::string doc = R"({"VideoAnalyseRule": [{"Name": "Hall", "Enable": true, "Type": "CrowdDistriMap",
        "Config": {"CrowdPixelRatioRegion": [{"Name": "Hall", "Region": [[300, 400], [4000, 0], [4000, 4000]]},
                                             {"Name": "Door", "Region": [[500, 600], [6000, 5000], [6000, 6000]]}]}}]})";
    // The length counts the terminating zero.
    ASSERT_EQ(DRAW_InputJsonData(port.port(), doc.c_str(), int(doc.size()) + 1, 3), 0);
    const CrowdDistriConfig &c = *u->m_pCrowdDistriConfig;
    EXPECT_EQ(c.count, 3);
    EXPECT_STREQ(c.names[1], "Hall");
    EXPECT_STREQ(c.names[2], "Door");
    EXPECT_EQ(c.entries[1].x, 300u);
    EXPECT_EQ(c.entries[2].y, 600u);
}

} // namespace
