// The crowd heat map: the colour ramp, the bitmap built from a density grid,
// which stored image a frame draws, and the pixels on both back ends
// (translucent over the picture on the rendering library, opaque with the
// empty cells keyed out on GDI).
#include "HostInputs.h"
#include "LumacoreProbe.h"
#include "RecordingDrawer.h"
#include "WebRuleBuffer.h"

#include "Tessaline.h"
#include "TessalineRecords.h"
#include "qelDataUnit.h"

#include <gtest/gtest.h>
#include <winlayer/host.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

void *const kHandle = reinterpret_cast<void *>(0x5678);

// Copies the bytes out instead of casting the pointer, because header fields sit at offsets such
// as 2 and 10 that are not aligned for a 32-bit read.
template <typename T> T at(const uint8_t *p, size_t offset)
{
    T v;
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}

TEST(HeatRamp, RunsBlackBlueCyanGreenYellowRed)
{
    // The cases sit on both sides of each bend in the ramp. Values up to 5 are black and 6 jumps
    // straight to (0, 30, 255); from there green gains 5 a step, so 51 gives 30 + 45 * 5 = 255.
    // Blue then falls by 5 a step to 0 at 102, and red rises by 5 a step to 255 at 153.
    struct Case {
        int v, r, g, b;
    } cases[] = {{0, 0, 0, 0},       {5, 0, 0, 0},       {6, 0, 30, 255},   {51, 0, 255, 255}, {52, 0, 255, 250},
                 {102, 0, 255, 0},   {103, 5, 255, 0},   {153, 255, 255, 0}, {154, 255, 251, 0}, {155, 255, 249, 0},
                 {214, 255, 101, 0}, {215, 255, 100, 0}, {216, 255, 96, 0},  {254, 255, 1, 0},  {255, 255, 0, 0}};
    for (const Case &c : cases) {
        const HeatRampColour &got = s_heatColorRamp[c.v];
        EXPECT_EQ(got.red, c.r) << c.v;
        EXPECT_EQ(got.green, c.g) << c.v;
        EXPECT_EQ(got.blue, c.b) << c.v;
    }
}

TEST(HeatImage, BitmapHeadFlippedRowsAndAlpha)
{
    // The caller fills in the dimensions, the size and both buffers before buildHeatImage runs.
    // The size is 58 bytes of head plus 4 bytes for each of 3 * 2 pixels, 82 in all; rows of
    // 4-byte pixels need no padding.
    CrowdDistriHeatImage img;
    img.width = 3;
    img.height = 2;
    img.bmpSize = 58 + 4 * 3 * 2;
    const uint8_t grid[6] = {0, 6, 255, 5, 51, 153}; // top row, then bottom row
    img.grid.reset(new uint8_t[6]);
    std::memcpy(img.grid.get(), grid, 6);
    // The trailing () zeroes the buffer, so head bytes that the builder leaves alone read as 0 in
    // the check of offsets 30 to 57.
    img.bmp.reset(new uint8_t[size_t(img.bmpSize)]());
    ASSERT_TRUE(CCrowdDistriHeat::buildHeatImage(img));
    const uint8_t *b = img.bmp.get();
    EXPECT_EQ(at<uint16_t>(b, 0), 0x4D42);
    EXPECT_EQ(at<uint32_t>(b, 2), 82u);
    // The file header takes 14 bytes and the info header 40, which ends at 54. The pixels start at
    // 58, so four more bytes lie between, and they must be zero as well.
    EXPECT_EQ(at<uint32_t>(b, 10), 58u);
    EXPECT_EQ(at<uint32_t>(b, 14), 40u);
    EXPECT_EQ(at<int32_t>(b, 18), 3);
    // A positive height marks a bitmap stored bottom row first, which is why the pixel rows have
    // to be flipped against the grid.
    EXPECT_EQ(at<int32_t>(b, 22), 2);
    EXPECT_EQ(at<uint16_t>(b, 26), 1);
    EXPECT_EQ(at<uint16_t>(b, 28), 32);
    for (size_t o = 30; o < 58; ++o)
        EXPECT_EQ(b[o], 0) << o;
    // Pixels bottom row first: the grid's second row comes first.
    const uint8_t want[6][4] = {{255, 255, 255, 0}, {255, 255, 0, 128}, {0, 255, 255, 128},  // 5, 51, 153
                                {255, 255, 255, 0}, {255, 30, 0, 128},  {0, 0, 255, 128}};   // 0, 6, 255
    // The bytes run blue, green, red, alpha. Density 6 has the ramp colour (0, 30, 255) and so
    // becomes 255, 30, 0 with alpha 128. Densities 0 and 5 come out as white with alpha 0, not as
    // the ramp's black.
    for (int p = 0; p < 6; ++p)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(b[58 + 4 * p + c], want[p][c]) << "pixel " << p << " byte " << c;
    ASSERT_NE(img.bitmap, nullptr);
}

TEST(HeatImage, StepsRefuseMissingInput)
{
    // 16 bytes are enough for a whole 2 x 2 image, so a step that wrongly went ahead with these
    // dimensions would still write inside the buffer.
    uint8_t out[16] = {};
    const uint8_t grid[4] = {};
    EXPECT_FALSE(CCrowdDistriHeat::heatToBgra(nullptr, 2, 2, out));
    EXPECT_FALSE(CCrowdDistriHeat::heatToBgra(grid, 2, 2, nullptr));
    EXPECT_FALSE(CCrowdDistriHeat::heatToBgra(grid, 0, 2, out));
    EXPECT_FALSE(CCrowdDistriHeat::grayToBgraFlipped(out, grid, 2, 0));
    EXPECT_FALSE(CCrowdDistriHeat::applyColorRamp(nullptr, grid, 2, 2));
    HBITMAP bm = nullptr;
    EXPECT_FALSE(CCrowdDistriHeat::createHeatBitmap(nullptr, &bm));
}

// Opens a recorded port with a 640 x 480 window for each test, so that a draw can be checked by
// the calls it makes instead of by pixels.
struct HeatMapLayer : ::testing::Test {
    RecordedPort port{9512};
    CQELDataUnit *u = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(port.opened());
        u = port.unit();
        port.rec.setWindowSize(640, 480);
    }
    // Stores one 2 x 1 density grid through code 25, stamped with the given frame. Successive
    // calls differ only in that frame, so the frame is what tells the stored images apart.
    void input(int frame)
    {
        const std::vector<uint8_t> b = heatBuffer(2, 1, {200, 0});
        ASSERT_EQ(DRAW_InputQELData(port.port(), 25, b.data(), int(b.size()), frame), 0);
    }
    // Copies the frame numbers while holding the statistics lock, so callers can compare the
    // result after the lock is released.
    std::vector<uint32_t> storedFrames()
    {
        AX_Guard hold(u->m_statLock);
        std::vector<uint32_t> out;
        for (const auto &img : u->m_heatImageList)
            out.push_back(img->frame);
        return out;
    }
    void draw(int frame) { ASSERT_EQ(DRAW_DrawByRenderHandle(port.port(), kHandle, frame), 0); }
};

TEST_F(HeatMapLayer, DrawsTheFirstImageAtOrAfterTheFrameAndKeepsTheNewest)
{
    input(10);
    input(20);
    input(30);
    const void *bmp30;
    {
        // The pointer is kept only to be compared with the one the drawer receives; it shows that
        // the stored image itself is drawn and not a copy.
        AX_Guard hold(u->m_statLock);
        bmp30 = u->m_heatImageList.back()->bmp.get();
    }
    // Frames 10 and 20 lie before 25 and are dropped, and 30 is the first one at or after it. Only
    // 30 is left in the list and only its bitmap is drawn.
    draw(25);
    EXPECT_EQ(storedFrames(), (std::vector<uint32_t>{30}));
    auto calls = port.rec.calls("drawBitmap");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].handles[0], bmp30);
    EXPECT_EQ(calls[0].ints, (std::vector<long long>{2, 1, 0, 0}));
    EXPECT_EQ(calls[0].rects[0], (std::array<int, 4>{0, 0, 640, 480}));

    // No image is at or after frame 40, yet the newest one stays stored and is drawn again, so the
    // last heat map remains visible while no new input comes.
    draw(40);
    EXPECT_EQ(storedFrames(), (std::vector<uint32_t>{30}));
    EXPECT_EQ(port.rec.count("drawBitmap"), 2u);
}

TEST_F(HeatMapLayer, NothingStoredOrSlotOffDrawsNothing)
{
    draw(1);
    EXPECT_EQ(port.rec.count("drawBitmap"), 0u);
    input(1);
    DRAW_SetEnable(port.port(), 25, 0);
    draw(1);
    EXPECT_EQ(port.rec.count("drawBitmap"), 0u);
    // With the slot off, the call returns 0 before the null argument matters. With the slot on,
    // the same arguments give -1.
    EXPECT_EQ(u->blitHeatMap(nullptr, 2, 1), 0);
    DRAW_SetEnable(port.port(), 25, 1);
    EXPECT_EQ(u->blitHeatMap(nullptr, 2, 1), -1);
}

TEST_F(HeatMapLayer, ClearedImagesAndLinesAreNotDrawnAgain)
{
    // The rule makes the frame draw a statistics line as well as the image, so the test can show
    // that one clear removes both.
    u->setCrowdDistriRule(1, "R", QelPoint{10, 10});
    input(1);
    draw(1);
    // Both kinds of output have to appear before the clear, or their absence afterwards would
    // prove nothing.
    ASSERT_EQ(port.rec.count("drawBitmap"), 1u);
    ASSERT_EQ(port.rec.count("drawMultiLineString"), 1u); // the total line
    EXPECT_EQ(u->clearHeatMapData(), 0);
    // Empties the recorder, so the counts below belong to the second draw alone.
    port.rec.clear();
    draw(2);
    EXPECT_EQ(port.rec.count("drawBitmap"), 0u);
    EXPECT_EQ(port.rec.count("drawMultiLineString"), 0u);
}

TEST(HeatMapPixels, TranslucentOnTheRenderingLibrary)
{
    const int port = 9513;
    ASSERT_EQ(DRAW_Open(port), 1);
    LcTestSurface s(200, 100); // white
    // A 2 x 2 grid: red at the top left, nothing elsewhere.
    const std::vector<uint8_t> b = heatBuffer(2, 2, {255, 0, 0, 0});
    ASSERT_EQ(DRAW_InputQELData(port, 25, b.data(), int(b.size()), 1), 0);
    ASSERT_EQ(DRAW_DrawByRenderHandle(port, s.handle(), 1), 0);
    // Each cell covers 100 x 50 pixels, so this point lies in the top left one. Red at alpha 128
    // keeps red at 255 and leaves 255 * 127 / 255 = 127 of the white in green and blue. An image
    // drawn upside down would put the red at (40, 80).
    EXPECT_TRUE(s.near(40, 20, {255, 127, 127}, 8)) << "red at alpha 128 over white";
    EXPECT_TRUE(s.near(150, 20, {255, 255, 255}, 2));
    EXPECT_TRUE(s.near(40, 80, {255, 255, 255}, 2));
    EXPECT_TRUE(s.near(150, 80, {255, 255, 255}, 2));
    EXPECT_EQ(DRAW_Close(port), 0);
}

TEST(HeatMapPixels, OpaqueAndKeyedOnGdi)
{
    const int port = 9514;
    RECT outer = {0, 0, 200, 100}, client = {0, 0, 200, 100};
    HWND wnd = WinlayerCreateMemoryWindow(&outer, &client);
    HDC dc = WinlayerGetDC(wnd);
    ASSERT_NE(dc, nullptr);
    // Counted after the window's DC was fetched and before the port opens. The DC is released only
    // after the second count, so any difference between the two comes from the port.
    const int liveBefore = WinlayerLiveGdiObjects();
    ASSERT_EQ(DRAW_Open(port), 1);
    ASSERT_EQ(DRAW_Draw(port, dc, wnd, 1), 0); // switches the port to GDI
    const std::vector<uint8_t> b = heatBuffer(2, 2, {0, 0, 0, 6});
    ASSERT_EQ(DRAW_InputQELData(port, 25, b.data(), int(b.size()), 2), 0);
    ASSERT_EQ(DRAW_Draw(port, dc, wnd, 2), 0);
    // The last of the four cells is the bottom right one. Its colour arrives at full strength,
    // without the half blend seen on the rendering library.
    EXPECT_EQ(WinlayerGetPixel(dc, 150, 80), RGB(0, 30, 255)) << "blue of density 6, opaque";
    EXPECT_EQ(WinlayerGetPixel(dc, 40, 20), RGB(0, 0, 0)) << "the black picture shows through";
    EXPECT_EQ(WinlayerGetPixel(dc, 150, 20), RGB(0, 0, 0));
    EXPECT_EQ(WinlayerGetPixel(dc, 40, 80), RGB(0, 0, 0));
    EXPECT_EQ(DRAW_Close(port), 0);
    EXPECT_EQ(WinlayerLiveGdiObjects(), liveBefore) << "the port's images and DCs are freed";
    WinlayerReleaseDC(wnd, dc);
    WinlayerDestroyWindow(wnd);
}

// Heat images, statistics lines and crowd rules arrive on input threads
// while frames draw: the statistics lock keeps the layers from reading a
// list or the configuration while it changes.
TEST(StatisticsThreads, InputsBesideDrawing)
{
    RecordedPort port(9518);
    ASSERT_TRUE(port.opened());
    CQELDataUnit *u = port.unit();
    port.rec.setWindowSize(320, 240);
    const int p = port.port();
    std::vector<uint8_t> crowd = heatBuffer(4, 4, std::vector<uint8_t>(16, 120));
    // Each count takes two bytes, low byte first, so these four bytes are 3 and 4. They go in at
    // offset 12, which leaves the byte at offset 10 in place to be set to 2.
    crowd.insert(crowd.begin() + 12, {3, 0, 4, 0}); // two region counts
    crowd[10] = 2;
    QelWebRule r = makeWebRule(556, "crowd", 1);
    r.ruleRegions[0].points[0] = {4000, 4000};
    WebRuleBuffer rules(std::vector<QelWebRule>{r, makeWebRule(556, "crowd 2", 2)});

    std::thread drawer([&] {
        for (int frame = 1; frame <= 150; ++frame)
            DRAW_DrawByRenderHandle(p, kHandle, frame);
    });
    // One input thread: inputs of one port are not ordered against each other.
    std::thread input([&] {
        // This makes 150 image inputs and, on every third frame, 50 rule inputs, so the rule
        // configuration is replaced while statistics lines are being drawn.
        for (int frame = 1; frame <= 150; ++frame) {
            DRAW_InputQELData(p, 25, crowd.data(), int(crowd.size()), frame);
            if (frame % 3 == 0)
                DRAW_InputRuleData(p, 0, rules.data(), rules.len());
        }
    });
    drawer.join();
    input.join();
    // The threads may not have overlapped at all: one more frame after the
    // last input draws the image that input left.
    DRAW_DrawByRenderHandle(p, kHandle, 150);
    EXPECT_GT(port.rec.count("drawBitmap"), 0u);
    AX_Guard hold(u->m_statLock);
    EXPECT_LE(u->m_heatImageList.size(), CQELDataUnit::kMaxHeatImages);
    // The same two rules arrive 50 times and the count is still 3, so repeated rule inputs replace
    // the configuration and do not add to it.
    EXPECT_EQ(u->m_pCrowdDistriConfig->count, 3);
}

} // namespace
