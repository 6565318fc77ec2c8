// The video object store through the port: object lists queued for the frame
// of DRAW_SetFrameNum, made current by the draw pass, timed by DRAW_SetTime.
#include "LogCapture.h"
#include "RecordingDrawer.h"
#include "Tessaline.h"
#include "TessalineRecords.h"
#include "VideoObject.h"
#include "qelDataUnit.h"
#include "winlayer/host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

void *const kHandle = reinterpret_cast<void *>(0x5181);

// One list element: id, optional action and a confidence that tells records apart.
std::string element(int id, int confidence, const char *action = nullptr)
{
    std::string e = "{\"ObjectID\": " + std::to_string(id) + ", \"Confidence\": " + std::to_string(confidence);
    if (action)
        e += std::string(", \"Action\": \"") + action + "\"";
    return e + "}";
}

std::string list(const std::vector<std::string> &elements)
{
    std::string doc = "{\"ObjectList\": [";
    for (size_t i = 0; i < elements.size(); ++i)
        doc += (i ? ", " : "") + elements[i];
    return doc + "]}";
}

struct VideoObjectStore : ::testing::Test {
    RecordedPort port{9420};
    CQELDataUnit *u = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
        ASSERT_NE(u->m_pVideoObject.load(), nullptr);
        port.rec.setWindowSize(1920, 1080);
    }
    CVideoObject &store() { return *u->m_pVideoObject.load(); }
    // Queues the list for frame.
    void input(uint32_t frame, const std::vector<std::string> &elements)
    {
        DRAW_SetFrameNum(port.port(), int(frame));
        const std::string doc = list(elements);
        ASSERT_EQ(DRAW_InputJsonData(port.port(), doc.data(), int(doc.size()), 0), 0);
    }
    void draw(uint32_t frame) { ASSERT_EQ(DRAW_DrawByRenderHandle(port.port(), kHandle, int(frame)), 0); }
    VideoObjectEntry entry(int32_t id)
    {
        VideoObjectEntry e;
        EXPECT_TRUE(store().entry(id, &e)) << "object " << id;
        return e;
    }
};

TEST_F(VideoObjectStore, InputSizesAreWholeRecords)
{
    std::vector<QelObjectInfo> records(2);
    std::memset(records.data(), 0, records.size() * sizeof(QelObjectInfo));
    records[0].nObjectID = 1;
    records[1].nObjectID = 2;
    const struct {
        const void *data;
        int bytes;
        int result;
    } cases[] = {
        {records.data(), 1000, -1}, {records.data(), 0, -1}, {records.data(), -692, -1},
        {nullptr, 692, -1},         {records.data(), 1384, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(store().inputData(c.data, c.bytes, 5), c.result) << c.bytes;
    EXPECT_EQ(store().objectCount(), 2u);
}

TEST_F(VideoObjectStore, RecordBecomesCurrentAtItsFrame)
{
    input(100, {element(7, 60)});
    EXPECT_EQ(DRAW_SetTime(port.port(), 40, 7), 0); // stored, not yet current
    EXPECT_TRUE(store().hasTime(7));

    LogCapture cap;
    draw(99);
    EXPECT_EQ(entry(7).currentFrame, -1);
    EXPECT_FALSE(cap.contains("objectId::7"));
    draw(100);
    const VideoObjectEntry e = entry(7);
    EXPECT_EQ(e.currentFrame, 100);
    EXPECT_EQ(e.current.nConfidence, 60);
    EXPECT_TRUE(cap.contains("hwnd,unit.lastObject objectId::7 CVideoObject::refresh:100 object frame:100\n"));
    EXPECT_EQ(port.rec.count("drawPolyline") + port.rec.count("drawRect") + port.rec.count("drawString"), 0u);
}

TEST_F(VideoObjectStore, SameFrameAppliesNothingButStillLogs)
{
    input(10, {element(3, 1)});
    draw(10);
    input(10, {element(3, 2)});
    LogCapture cap;
    draw(10);
    EXPECT_EQ(entry(3).current.nConfidence, 1);
    EXPECT_EQ(cap.count("objectId::3 CVideoObject::refresh:10"), 1u);
    draw(11);
    EXPECT_EQ(entry(3).current.nConfidence, 2);
}

TEST_F(VideoObjectStore, LaterDueRecordsOverwriteEarlierAndStaleOnesAge)
{
    input(5, {element(4, 1)});
    input(6, {element(4, 2)});
    input(50, {element(4, 3)});
    draw(20);
    VideoObjectEntry e = entry(4);
    EXPECT_EQ(e.current.nConfidence, 2);
    EXPECT_EQ(e.currentFrame, 6);
    EXPECT_EQ(e.queue.size(), 2u); // one stale record goes per refresh
    draw(21);
    e = entry(4);
    EXPECT_EQ(e.queue.size(), 2u); // the remaining oldest is the current one, not below it
    EXPECT_EQ(e.queue.front().frame, 6u);
    draw(50);
    EXPECT_EQ(entry(4).current.nConfidence, 3);
}

TEST_F(VideoObjectStore, FrameZeroRecordIsReplacedByTheNext)
{
    input(0, {element(8, 1)});
    input(0, {element(8, 2)});
    input(0, {element(8, 3)});
    EXPECT_EQ(entry(8).queue.size(), 1u);
    EXPECT_EQ(entry(8).queue.back().info.nConfidence, 3);
}

TEST_F(VideoObjectStore, DueDisappearRemovesObjectAndTime)
{
    input(10, {element(7, 1), element(9, 1)});
    ASSERT_EQ(DRAW_SetTime(port.port(), 5, 7), 0);
    input(20, {element(7, 2, "Disappear")});
    draw(19);
    EXPECT_EQ(store().objectCount(), 2u);
    draw(20);
    EXPECT_EQ(store().objectCount(), 1u);
    EXPECT_FALSE(store().hasTime(7));
    EXPECT_EQ(DRAW_SetTime(port.port(), 5, 7), -3);
    EXPECT_EQ(DRAW_SetTime(port.port(), 5, 9), 0);
}

TEST_F(VideoObjectStore, ObjectIdZeroEmptiesTheStoreAndEndsTheList)
{
    input(1, {element(1, 1), element(2, 1)});
    input(2, {element(3, 1), element(0, 1), element(4, 1)});
    EXPECT_EQ(store().objectCount(), 0u);
    EXPECT_EQ(DRAW_SetTime(port.port(), 1, 4), -3);
}

TEST_F(VideoObjectStore, SetTimeResults)
{
    input(1, {element(6, 1)});
    EXPECT_EQ(DRAW_SetTime(port.port(), -1, 6), -2);
    EXPECT_EQ(DRAW_SetTime(port.port(), 0, 99), -3);
    EXPECT_EQ(DRAW_SetTime(port.port(), 0, 6), 0);
    EXPECT_EQ(DRAW_SetTime(port.port(), 9, 6), 0); // replaced
    EXPECT_EQ(DRAW_SetTime(9421, 0, 6), -1);       // no such port
}

TEST_F(VideoObjectStore, ResetAndCleanClearTheStore)
{
    input(1, {element(6, 1), element(7, 1)});
    draw(1);
    ASSERT_EQ(DRAW_SetTime(port.port(), 3, 6), 0);
    LogCapture cap;
    DRAW_Reset(port.port(), 3);
    EXPECT_EQ(store().objectCount(), 0u);
    EXPECT_FALSE(store().hasTime(6));
    EXPECT_TRUE(cap.contains("object clear id:6\n"));
    EXPECT_TRUE(cap.contains("object clear id:7\n"));

    input(2, {element(8, 1)}); // queued, never current: cleared without a line
    DRAW_Clean(port.port());
    EXPECT_EQ(store().objectCount(), 0u);
    EXPECT_FALSE(cap.contains("object clear id:8"));
}

TEST_F(VideoObjectStore, PortWithoutStoreTouchesNothing)
{
    u->m_pVideoObject.store(nullptr);
    const std::string doc = list({element(1, 1)});
    EXPECT_EQ(DRAW_InputJsonData(port.port(), doc.data(), int(doc.size()), 0), 0);
    EXPECT_EQ(DRAW_SetTime(port.port(), 1, 1), -3);
    draw(1);
}

TEST(VideoObjectSwitch, GdiSwitchStartsAnEmptyStore)
{
    RecordedPort port(9422);
    ASSERT_TRUE(port.opened());
    RECT outer = {0, 0, 320, 240};
    RECT client = {0, 0, 320, 240};
    HWND wnd = WinlayerCreateMemoryWindow(&outer, &client);
    ASSERT_NE(wnd, nullptr);
    HDC dc = WinlayerGetDC(wnd);
    ASSERT_NE(dc, nullptr);
    const std::string doc = list({element(5, 1)});
    ASSERT_EQ(DRAW_InputJsonData(port.port(), doc.data(), int(doc.size()), 0), 0);
    ASSERT_EQ(port.unit()->m_pVideoObject.load()->objectCount(), 1u);

    DRAW_Draw(port.port(), dc, wnd, 1);
    CQELDataUnit *u = port.unit();
    EXPECT_EQ(u->m_nDrawerType, 0);
    ASSERT_NE(u->m_pVideoObject.load(), nullptr);
    EXPECT_EQ(u->m_pVideoObject.load()->objectCount(), 0u);
    EXPECT_EQ(u->m_pVideoObject.load()->drawer(), u->m_pDrawer);
    EXPECT_EQ(DRAW_SetTime(port.port(), 1, 5), -3);
    WinlayerReleaseDC(wnd, dc);
    WinlayerDestroyWindow(wnd);
}

// A host thread queues lists and another times objects while the drawing
// thread refreshes. (One input thread: the input call's frame stamp is a
// plain member.)
TEST(VideoObjectThreads, InputBesideRefresh)
{
    RecordedPort port(9423);
    ASSERT_TRUE(port.opened());
    port.rec.setWindowSize(640, 480);
    const int p = port.port();
    DRAW_SetFrameNum(p, 3);
    std::thread drawing([p] {
        for (int frame = 1; frame <= 300; ++frame)
            DRAW_DrawByRenderHandle(p, kHandle, frame);
    });
    std::thread input([p] {
        for (int i = 0; i < 300; ++i) {
            const int id = 1 + i % 20;
            const std::string doc = list({element(id, i, i % 7 == 6 ? "Disappear" : nullptr), element(id + 20, i)});
            DRAW_InputJsonData(p, doc.data(), int(doc.size()), 0);
        }
    });
    std::thread timing([p] {
        for (int i = 0; i < 300; ++i)
            DRAW_SetTime(p, i, 1 + i % 40);
    });
    input.join();
    timing.join();
    drawing.join();
    EXPECT_LE(port.unit()->m_pVideoObject.load()->objectCount(), 40u);
    EXPECT_GE(port.unit()->m_pVideoObject.load()->objectCount(), 20u); // ids 21..40 never disappear
}

} // namespace
