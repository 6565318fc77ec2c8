// One port's calls from several host threads at once. The first windowed
// draw switches the port to GDI and replaces its drawer, extra drawer, flow
// panel and video object store while other threads hit-test, set regions,
// clean and feed objects into them; setters change plain settings and
// callbacks while frames draw. A unit that frees what another thread still
// uses fails here under ASan (or crashes), one that reads a setter's value
// unguarded fails under TSan, and a callback paired with another callback's
// user pointer fails everywhere.
#include "MemoryWindow.h"
#include "TrackRecords.h"

#include "Tessaline.h"
#include "TessalineRecords.h"
#include "lumacore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

// Spins until every thread of a round has arrived, so that the calls under
// test overlap instead of running one after the other.
struct StartLine {
    std::atomic<int> arrived{0};
    void wait(int threads)
    {
        arrived.fetch_add(1);
        while (arrived.load() < threads)
            std::this_thread::yield();
    }
};

int input(int port, const std::string &doc)
{
    return DRAW_InputJsonData(port, doc.c_str(), static_cast<int>(doc.size()), 1);
}

// What other threads do to a port while its first windowed draw runs: each
// reaches an object the switch replaces (drawer, video object store, flow
// panel) or a region the drawer keeps.
void besideTheSwitch(int port, int kind, int i)
{
    switch (kind) {
    case 0: {
        HitTestInfo hit = {};
        hit.x = 4096;
        hit.y = 4096;
        DRAW_Ioctl(port, i % 2 ? 6 : 8, &hit, sizeof hit);
        DRAW_SetViewProportion(port, 16, 9 + i % 3);
        break;
    }
    case 1: {
        const RECT rc = {10, 10, 200 + i % 50, 150};
        DRAW_SetQELDisplayRegion(port, &rc, i % 2 == 0);
        DRAW_SetQELEnlargeRegion(port, &rc, i % 3 == 0);
        break;
    }
    case 2: {
        input(port, "{\"ObjectList\": [{\"ObjectID\": " + std::to_string(1 + i % 7) + "}]}");
        DRAW_SetTime(port, i, 1 + i % 7);
        uint32_t value = uint32_t(i);
        DRAW_Ioctl(port, 3 + i % 2, &value, sizeof value);
        DRAW_Ioctl(port, 7, &value, sizeof value);
        break;
    }
    default:
        input(port, "{\"TrafficFlowStatInfo\": [{\"Lane\": 1, \"Vehicles\": " + std::to_string(i) + "}]}");
        DRAW_SetEnable(port, 13, i % 2);
        DRAW_Clean(port);
        break;
    }
}

TEST(GdiSwitchThreads, CallsBesideTheFirstWindowedDrawReachLiveObjects)
{
    MemoryWindow win(320, 180);
    ASSERT_NE(win.dc, nullptr);
    const LcHandle surface = LC_CreateSurface(320, 180);
    ASSERT_NE(surface, nullptr);
    const int kHelpers = 4;
    const int kCalls = 150;
    for (int round = 0; round < 12; ++round) {
        const int port = 9850 + round;
        ASSERT_EQ(DRAW_Open(port), 1);
        DRAW_DrawByRenderHandle(port, surface, 1);
        StartLine start;
        std::atomic<int> done{0};
        std::vector<std::thread> threads;
        for (int k = 0; k < kHelpers; ++k)
            threads.emplace_back([&, k] {
                start.wait(kHelpers + 1);
                for (int i = 0; i < kCalls; ++i) {
                    besideTheSwitch(port, k, i);
                    if (i == kCalls / 10)
                        done.fetch_add(1);
                }
            });
        threads.emplace_back([&] {
            start.wait(kHelpers + 1);
            // The switch runs while every helper is in its loop.
            while (done.load() < kHelpers)
                std::this_thread::yield();
            for (int frame = 2; frame < 6; ++frame)
                EXPECT_EQ(DRAW_Draw(port, win.dc, win.wnd, frame), 0);
        });
        for (std::thread &t : threads)
            t.join();
        EXPECT_EQ(DRAW_Close(port), 0);
    }
    LC_DestroySurface(surface);
}

// A callback record as the host sets it: each function must see the user
// pointer it was set with.
struct CallbackPair {
    std::atomic<int> calls{0};
    std::atomic<int> mismatched{0};
};
CallbackPair g_first, g_second;

int firstTrack(uint32_t, uint32_t, int32_t, int32_t, const void *, int32_t, void *user)
{
    g_first.calls.fetch_add(1);
    if (user != &g_first)
        g_first.mismatched.fetch_add(1);
    return 0;
}

int secondTrack(uint32_t, uint32_t, int32_t, int32_t, const void *, int32_t, void *user)
{
    g_second.calls.fetch_add(1);
    if (user != &g_second)
        g_second.mismatched.fetch_add(1);
    return 0;
}

// Frames draw tracks (each drawn track calls the draw-one-track callback)
// while setter threads swap the callback and change the plain settings the
// pass reads.
TEST(UnitSettingsThreads, SettersBesideDrawingFramesChangeWholeValues)
{
    const int port = 9870;
    ASSERT_EQ(DRAW_Open(port), 1);
    const LcHandle surface = LC_CreateSurface(320, 180);
    ASSERT_NE(surface, nullptr);
    std::vector<QelTrackInfo> batch;
    for (int id = 1; id <= 8; ++id)
        batch.push_back(trackRecord(3, id, 1, {{int16_t(60 * id), 300, 20, 20}}));
    DRAW_InputTrackData(port, 0, batch.data(), trackBytes(batch), 10);

    const int kFrames = 300;
    StartLine start;
    std::atomic<bool> drawing{true};
    std::thread drawer([&] {
        start.wait(3);
        // Frames 11..15: after the tracks' first frame, before they go stale.
        // A loaded machine can hold the setters in a hiding setting for all
        // kFrames; drawing on until a track was drawn keeps the checks below
        // from passing on no call at all.
        auto noCall = [] { return g_first.calls.load() + g_second.calls.load() == 0; };
        for (int frame = 1; frame <= kFrames || (noCall() && frame < 100 * kFrames); ++frame)
            DRAW_DrawByRenderHandle(port, surface, 11 + frame % 5);
        drawing = false;
    });
    std::thread callbacks([&] {
        start.wait(3);
        for (int i = 0; drawing.load() || i < 2; ++i) {
            if (i % 2)
                DRAW_SetDrawOneTrackCallback(port, secondTrack, &g_second);
            else
                DRAW_SetDrawOneTrackCallback(port, firstTrack, &g_first);
        }
    });
    std::thread settings([&] {
        start.wait(3);
        for (int i = 0; drawing.load(); ++i) {
            DRAW_SetShowType(port, i % 2 ? 7 : 5);
            DRAW_SetShowTrackType(port, i % 3);
            DRAW_SetFrameNum(port, i);
            DRAW_SetQELRegionDrawEnable(port, i % 2 == 0);
            DRAW_SetLifeCount(port, 2, i % 10);
            DRAW_SetEnable(port, 9, i % 2);
            DRAW_StopDrawTrackQel(port, false);
            DRAW_SetVideoFrameRate(port, 20 + i % 10);
            DRAW_Pause(port, i % 2 == 0);
            DRAW_SetTrackObjID(port, i % 5);
            DRAW_SetStringEncodeType(i % 2);
            const RECT rc = {0, 0, 100 + i % 100, 100};
            DRAW_SetQELDisplayRegion(port, &rc, i % 2 == 0);
        }
    });
    drawer.join();
    callbacks.join();
    settings.join();
    DRAW_SetStringEncodeType(0);
    EXPECT_GT(g_first.calls.load() + g_second.calls.load(), 0);
    EXPECT_EQ(g_first.mismatched.load(), 0);
    EXPECT_EQ(g_second.mismatched.load(), 0);
    EXPECT_EQ(DRAW_Close(port), 0);
    LC_DestroySurface(surface);
}

// Host numbers no drawer can scale: the font sizes are cut to what a surface
// can show, a size factor without a size is refused. On both back ends; the
// text calls must not overflow while they scale (UBSan).
TEST(HostNumbers, AbsurdFontSizesAndFactorsStayWithinRange)
{
    const int port = 9880;
    MemoryWindow win(320, 180);
    ASSERT_NE(win.dc, nullptr);
    const LcHandle surface = LC_CreateSurface(1024, 576); // sizes scale 1:1 at this width
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(DRAW_Open(port), 1);
    for (int gdi = 0; gdi < 2; ++gdi) {
        if (gdi)
            EXPECT_EQ(DRAW_Draw(port, win.dc, win.wnd, 2), 0);
        else
            EXPECT_EQ(DRAW_DrawByRenderHandle(port, surface, 1), 0);
        for (int size : {INT32_MAX, INT32_MIN, 1 << 30, -(1 << 30)}) {
            POINT pts[4] = {{10, 10}, {200, 10}, {200, 100}, {10, 100}};
            DRAW_ExtraText(port, "absurd", pts, RGB(255, 0, 0), size, 16, 0, true);
            float w = -1, h = -1;
            DRAW_ExtraGetTextWidthHeight(port, "absurd", size, &w, &h);
            EXPECT_TRUE(std::isfinite(w) && std::isfinite(h)) << size;
            ExtraStringInfo info = {};
            info.fontSize = size;
            info.sizeFactor = 1.0f;
            const POINT anchor = {20, 20};
            EXPECT_EQ(DRAW_ExtraString(port, "absurd", &info, &anchor, 0.0f), 0) << size;
            TextDataItem item = {};
            item.text = "absurd";
            item.x = item.y = 20;
            item.fontSize = size;
            EXPECT_EQ(DRAW_InputTextData(port, &item, 1), 0);
            EXPECT_EQ(gdi ? DRAW_Draw(port, win.dc, win.wnd, 3) : DRAW_DrawByRenderHandle(port, surface, 3), 0);
        }
        // The other numbers of the extra calls, at their limits.
        for (int v : {INT32_MAX, INT32_MIN}) {
            const int w = v == INT32_MAX ? INT32_MIN : INT32_MAX; // the other end
            POINT pts[4] = {{v, v}, {w, 10}, {200, v}, {10, 100}};
            DRAW_ExtraText(port, "absurd text that wraps", pts, RGB(255, 0, 0), 20, v, v, true);
            RECT rc = {v, v, w, w};
            DRAW_ExtraEllipse(port, &rc, RGB(0, 255, 0));
            DRAW_ExtraRectangle(port, &rc, RGB(0, 0, 255), 3);
            POINT line[2] = {{v, 0}, {0, v}};
            DRAW_ExtraPolyLine(port, line, 2, RGB(9, 9, 9), 3);
            const POINT anchor = {v, v};
            ExtraStringInfo info = {};
            info.fontSize = 20;
            info.sizeFactor = 1.0f;
            info.alignMode = 5;
            for (int i = 0; i < 4; ++i)
                info.margin[i] = info.offset[i] = v;
            info.borderWidth = v;
            info.bBackground = 1;
            EXPECT_EQ(DRAW_ExtraString(port, "absurd", &info, &anchor, 0.0f), 0);
        }
    }
    EXPECT_EQ(DRAW_Close(port), 0);
    LC_DestroySurface(surface);
}

} // namespace
