// The text layer: people-count lines of the statistics input (0..8191
// positions, slots 3 and 25) and the host's texts of DRAW_InputTextData
// (window pixels, at most 30, optional background).
#include "RecordingDrawer.h"

#include "Tessaline.h"
#include "TessalineRecords.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// An arbitrary non-null value: these tests only pass it on and never read through it.
void *const kHandle = reinterpret_cast<void *>(0x5678);

struct TextLayer : ::testing::Test {
    RecordedPort port{9517};
    CQELDataUnit *u = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
        port.rec.setWindowSize(800, 600);
    }
    // One statistics line at (x, y) in 0..8191: region 1 of a crowd input.
    void statLine(uint32_t x, uint32_t y, int red)
    {
        // Entry 0 belongs to the total line, so the first region is entry 1. Green and blue keep
        // the values the configuration was created with.
        u->setCrowdDistriRule(1, "R", QelPoint{int32_t(x), int32_t(y)});
        u->m_pCrowdDistriConfig->entries[1].red = red;
        u->m_pCrowdDistriConfig->entries[1].format = 2;
        // 12 bytes of head, 2 for one count, 4 for the grid size and 1 cell: 19 bytes. Width and
        // height therefore start at 14 and 16, and their high bytes stay zero.
        std::vector<uint8_t> b(12 + 2 + 4 + 1);
        b[0] = 40;
        b[10] = 1;                     // one region
        b[14] = b[16] = 1;             // a 1 x 1 grid
        ASSERT_EQ(DRAW_InputQELData(port.port(), 25, b.data(), int(b.size()), 1), 0);
    }
    std::vector<RecordingDrawer::Call> drawTexts()
    {
        // Forgets the calls of earlier frames, so the result holds only the texts of this one
        // draw.
        port.rec.clear();
        EXPECT_EQ(DRAW_DrawByRenderHandle(port.port(), kHandle, 1), 0);
        return port.rec.calls("drawMultiLineString");
    }
};

TEST_F(TextLayer, StatisticsLinesScaleFromTheFullSpace)
{
    // The middle of the space lands in the middle of the window: 4096 * 800 / 8192 = 400 and 4096
    // * 600 / 8192 = 300. Red 263 leaves 7 once 256 is taken off.
    statLine(4096, 4096, 256 + 7);
    auto calls = drawTexts();
    ASSERT_EQ(calls.size(), 2u); // the total line, then region 1
    const auto &line = calls[1];
    EXPECT_EQ(line.points[0], (std::pair<int, int>{400, 300})) << "the window centre";
    EXPECT_EQ(line.colours[0], RGB(7, 255, 255)) << "channels taken modulo 256";
    EXPECT_EQ(line.ints, (std::vector<long long>{2, 24})); // format, font size, no background
    EXPECT_EQ(line.handles[0], nullptr);
    EXPECT_EQ(calls[0].points[0], (std::pair<int, int>{0, 0}));
}

TEST_F(TextLayer, HostTextsInWindowPixelsWithTheirBackground)
{
    // Zeroed items have a null text. Item 1 stays that way between two filled ones, which shows
    // that a gap is skipped and does not end the list.
    TextDataItem items[3] = {};
    items[0].text = "plain";
    items[0].x = 100;
    items[0].y = 50;
    items[0].fontSize = 18;
    items[0].red = 1;
    items[0].green = 2;
    items[0].blue = 3;
    items[0].format = 4;
    items[2] = items[0];
    items[2].text = "boxed";
    items[2].bBackground = 1;
    const uint32_t bg[4] = {10, 20, 30, 40};
    std::memcpy(items[2].bgColor, bg, sizeof bg);
    DRAW_InputTextData(port.port(), items, 3); // item 1 has no text
    auto calls = drawTexts();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, "plain");
    EXPECT_EQ(calls[0].points[0], (std::pair<int, int>{100, 50}));
    EXPECT_EQ(calls[0].colours[0], RGB(1, 2, 3));
    EXPECT_EQ(calls[0].ints, (std::vector<long long>{4, 18}));
    EXPECT_EQ(calls[1].text, "boxed");
    // With bBackground set, the four bgColor values follow format and font size; without it the
    // call carries just those two.
    EXPECT_EQ(calls[1].ints, (std::vector<long long>{4, 18, 10, 20, 30, 40}));
}

TEST_F(TextLayer, Slot25HidesOnlyTheStatisticsLines)
{
    statLine(0, 0, 255);
    TextDataItem item = {};
    item.text = "host";
    DRAW_InputTextData(port.port(), &item, 1);
    ASSERT_EQ(drawTexts().size(), 3u);
    DRAW_SetEnable(port.port(), 25, 0);
    auto calls = drawTexts();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "host");
    DRAW_SetEnable(port.port(), 25, 1);
    DRAW_SetEnable(port.port(), 3, 0);
    // Either slot alone is enough to hide the statistics lines: 25 is on again here and 3 is off.
    EXPECT_EQ(drawTexts().size(), 1u);
}

TEST_F(TextLayer, AStoredCountAboveTheTableDrawsItsThirtySlots)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i)
        texts.push_back("t" + std::to_string(i));
    // The texts are all built before c_str() is taken, because a growing vector may move its
    // strings and leave earlier pointers dangling.
    std::vector<TextDataItem> items(40);
    for (int i = 0; i < 40; ++i)
        items[i].text = texts[i].c_str();
    DRAW_InputTextData(port.port(), items.data(), 40);
    auto calls = drawTexts();
    ASSERT_EQ(calls.size(), 30u);
    EXPECT_EQ(calls.back().text, "t29");
    // A later, smaller call only lowers the count.
    DRAW_InputTextData(port.port(), items.data(), 2);
    EXPECT_EQ(drawTexts().size(), 2u);
}

} // namespace
